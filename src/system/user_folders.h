#pragma once
// Where the program keeps what it remembers for the user: its settings file
// ($XDG_CONFIG_HOME/livetv/livetv.conf, ~/.config/livetv/livetv.conf by
// default) and its cache folder ($XDG_CACHE_HOME/livetv).
#include <QSettings>
#include <QString>

namespace os {

// The settings file; what is written to it is kept for the next run.
QSettings UserSettings();

// The cache folder, made when missing; empty when it cannot be made.
QString CacheFolder();

}  // namespace os
