#pragma once
// The catalogue room: the built-in entries (mMMS), reading playlists (a pure
// parser), fetching them (playlist_source.h) and putting them in use, and the
// catalogue in use itself. One catalogue is in use at a time: the built-in
// entries (the default) or the channels of a playlist. The list, the pointer,
// the clicks, the preroll, the channel keys and the channel start ask it for a
// channel's record by index (from 1) and never learn where the channels came from.
#include "catalogue/channel.h"
#include "media/media_player.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace catalogue {

int Count();
// Channel `index` (from 1) of the catalogue in use; a built-in entry's record
// holds its name (the text before its first space) and its address. Raises
// SubscriptError outside 1..Count().
Channel At(int index);
// The name the list shows and the address a start plays, of channel `index`.
QString Name(int index);
QString Address(int index);

// The text recorded as the chosen channel (mMMS::SelectedChannel): the
// built-in entry itself, a playlist channel's address.
QString Entry(int index);

// Request settings of the channels that have any, by address, for the player.
media::RequestTable Requests();

// What a playlist's header and its reading say of it as a whole.
struct PlaylistHeader {
    QString source;                  // where it was read from: a path or an address
    QStringList guideSources;        // the programme guides it names
    std::optional<double> tvgShift;  // hours, for every channel without its own
};

// Whether a playlist is in use, and its header (empty for the built-in entries).
bool IsPlaylist();
const PlaylistHeader& Header();

// Puts a playlist's channels in use (at least one), or the built-in entries back.
void UsePlaylist(std::vector<Channel> channels, PlaylistHeader header = {});
void UseBuiltIn();

}  // namespace catalogue
