// The cache file's place, from Qt's standard paths (which follow XDG_CACHE_HOME).
#include "health/cache_place.h"

#include <QStandardPaths>

namespace health {

QString CacheFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/livetv/channel-health.json");
}

}  // namespace health
