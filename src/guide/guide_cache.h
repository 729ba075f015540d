#pragma once
// The guide read last for a playlist, kept in a file so that the next start
// shows it at once: one file per playlist and its guides in a folder the caller
// gives ($XDG_CACHE_HOME/livetv for the player). The file is QDataStream
// data behind a magic number and a version, tied to the playlist's channels
// (their ids, names and shifts) so that a guide is never shown against
// channels it was not read for. A damaged, foreign or outdated file is
// refused with an error, never trusted.
#include "guide/guide.h"
#include "guide/lineup.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace guide {

// The cache file of the guide read from `guideSources` for playlist
// `playlistSource` (paths or addresses).
QString CachePath(const QString& folder, const QString& playlistSource, const QStringList& guideSources);

// Writes `guide` (read for `lineup`) to `path`, replacing the file whole.
bool SaveCache(const QString& path, const Guide& guide, const Lineup& lineup, QString* error);

// The guide in `path`, when it is one written for `lineup`.
std::optional<Guide> LoadCache(const QString& path, const Lineup& lineup, QString* error);

}  // namespace guide
