/*
 * Keeps the settings in QSettings' native user-scope file and the cache under the generic cache
 * location, making the folder on each call.
 */
#include "system/user_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace os {

QSettings UserSettings() {
    // organisation and application "livetv": $XDG_CONFIG_HOME/livetv/livetv.conf
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("livetv"), QStringLiteral("livetv"));
}

QString CacheFolder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/livetv");
    return QDir().mkpath(folder) ? folder : QString();
}

}  // namespace os
