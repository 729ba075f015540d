/*
 * Keeps, per playlist, the favourites, the last and previous channels, the list's group and its
 * page in the user settings, and turns those remembered channel keys back into indices of the
 * catalogue in use. load resets the object, picks the playlist's section and reads it, or marks
 * the memory unwritable when the file cannot be read or has a higher version; save then writes
 * nothing. Channels are stored as "address\tname" text and found again by FindChannels, by address
 * first, then by name.
 */
#include "catalogue/playlist_memory.h"

#include "catalogue/catalogue.h"
#include "system/user_folders.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace catalogue {

namespace {

// The settings this version writes; a later one may write more than it knows.
constexpr int MemoryVersion = 1;
// Outside every playlist's section: one version for the whole file.
const QString VersionKey = QStringLiteral("memory/version");

// "address\tname": neither holds a tab (names have no control characters).
QString Joined(const ChannelKey& key) {
    return key.address + QLatin1Char('\t') + key.name;
}
ChannelKey Parted(const QString& text) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // Text without a tab is all address, with an empty name; an empty stored value gives
    // ChannelKey{}.
    return tab < 0 ? ChannelKey{text, QString()} : ChannelKey{text.left(tab), text.mid(tab + 1)};
}

}  // namespace

ChannelKey KeyOf(int index) {
    return {Address(index), Name(index)};
}

std::vector<int> FindChannels(const std::vector<ChannelKey>& keys) {
    // Every key empty, as for a fresh memory: each answer is 0 and no table is built.
    if (std::all_of(keys.begin(), keys.end(), [](const ChannelKey& key) { return key == ChannelKey{}; }))
        return std::vector<int>(keys.size(), 0);  // nothing to look for: no table of a big list made
    QHash<QString, int> byAddress, byName;        // the first channel of each
    // Walking from the end lets the lowest index overwrite later ones: a name at 7 and at 3 keeps
    // 3.
    for (int i = Count(); i >= 1; --i) {
        byAddress.insert(Address(i), i);
        byName.insert(Name(i), i);
    }
    std::vector<int> found;
    found.reserve(keys.size());
    for (const ChannelKey& key : keys)
        found.push_back(byAddress.value(key.address, key.name.isEmpty() ? 0 : byName.value(key.name, 0)));
    return found;
}

void PlaylistMemory::load(const QString& source) {
    *this = PlaylistMemory();
    key_ = QStringLiteral("playlists/") +
           QString::fromLatin1(QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const QSettings settings = os::UserSettings();
    if (settings.status() != QSettings::NoError) {
        std::fprintf(stderr, "livetv: the settings file %s cannot be read; it is left as it is\n",
                     qPrintable(settings.fileName()));
        writable_ = false;
        return;
    }
    // A file without a version counts as this one.
    if (settings.value(VersionKey, MemoryVersion).toInt() > MemoryVersion) {
        std::fprintf(stderr, "livetv: the settings file %s comes from a later version; it is left as it is\n",
                     qPrintable(settings.fileName()));
        writable_ = false;
        return;
    }
    for (const QString& favourite : settings.value(key_ + QStringLiteral("/favourites")).toStringList())
        favourites.push_back(Parted(favourite));
    lastChannel = Parted(settings.value(key_ + QStringLiteral("/last")).toString());
    previousChannel = Parted(settings.value(key_ + QStringLiteral("/previous")).toString());
    group = settings.value(key_ + QStringLiteral("/group")).toString();
    // A stored page below 1 becomes 1.
    page = std::max(1, settings.value(key_ + QStringLiteral("/page"), 1).toInt());
}

void PlaylistMemory::save() const {
    // key_ is empty until load has run.
    if (!writable_ || key_.isEmpty())
        return;
    QSettings settings = os::UserSettings();
    QStringList kept;
    for (const ChannelKey& favourite : favourites)
        kept << Joined(favourite);
    settings.setValue(VersionKey, MemoryVersion);
    settings.setValue(key_ + QStringLiteral("/favourites"), kept);
    settings.setValue(key_ + QStringLiteral("/last"), Joined(lastChannel));
    settings.setValue(key_ + QStringLiteral("/previous"), Joined(previousChannel));
    settings.setValue(key_ + QStringLiteral("/group"), group);
    settings.setValue(key_ + QStringLiteral("/page"), page);
    // sync writes the file now rather than later.
    settings.sync();
}

}  // namespace catalogue
