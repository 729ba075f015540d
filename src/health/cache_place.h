#pragma once
// Where the verdicts are kept between sessions: the user's cache folder
// ($XDG_CACHE_HOME, by default ~/.cache), in livetv/channel-health.json.
#include <QString>

namespace health {

QString CacheFile();

}  // namespace health
