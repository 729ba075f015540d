#pragma once
// From a fetched playlist to the catalogue in use: the bytes are read as a
// playlist and, when they name at least one channel, put in use.
#include "catalogue/playlist_source.h"

#include <QString>
#include <QStringList>

namespace catalogue {

struct OpenedPlaylist {
    QString error;         // why the playlist is not in use (English); empty when it is
    QString reason;        // the same in the interface's words
    QStringList warnings;  // what was left out of it
    int channels = 0;
};

// Puts the fetched playlist in use, or leaves the catalogue in use as it was
// and says why: the fetch failed, the bytes are not a playlist, or no entry
// of it can be played.
OpenedPlaylist UseFetchedPlaylist(const catalogue::PlaylistBytes& fetched);

// The status caption when the playlist remembered from the last run cannot be
// opened at start, `reason` in the interface's words.
QString RememberedPlaylistFailed(const QString& reason);

}  // namespace catalogue
