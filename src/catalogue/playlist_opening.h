#pragma once
// From a fetched playlist to the catalogue in use: the bytes are read as a
// playlist (on any thread) and, when they name at least one channel, put in
// use.
#include "catalogue/catalogue.h"
#include "catalogue/playlist_source.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace catalogue {

struct OpenedPlaylist {
    QString error;         // why the playlist is not in use (English); empty when it is
    QString reason;        // the same in the interface's words
    QStringList warnings;  // what was left out of it
    int channels = 0;
};

// A fetched playlist read: its channels, or why there are none to use (the
// fetch failed, the bytes are not a playlist, or no entry of it can be
// played). Reading is the long part of opening a big list; any thread may do it.
struct ReadPlaylist {
    OpenedPlaylist opened;
    std::vector<Channel> channels;
    PlaylistHeader header;
};
ReadPlaylist ReadFetchedPlaylist(const PlaylistBytes& fetched);

// Puts a playlist read in use (on the window's thread), or leaves the
// catalogue in use as it was; says which.
OpenedPlaylist UseReadPlaylist(ReadPlaylist read);

// Both at once: the fetched playlist read and put in use.
OpenedPlaylist UseFetchedPlaylist(const PlaylistBytes& fetched);

// The status caption when the playlist remembered from the last run cannot be
// opened at start, `reason` in the interface's words.
QString RememberedPlaylistFailed(const QString& reason);

}  // namespace catalogue
