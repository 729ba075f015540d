#pragma once
// The catalogue in use: the built-in entries (mMMS, the default) or the
// channels of a playlist. The list drawing, the pointer, the clicks, the
// preroll and the channel start ask it for a channel's name and address by
// index (from 1) and never learn where the channels came from.
#include "catalogue/playlist_parser.h"
#include "media/media_player.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace catalogue {

int Count();
// The name the list shows: the built-in entry's text before its first space,
// a playlist channel's whole name.
QString Name(int16_t index);
QString Address(int16_t index);

// The text recorded as the chosen channel (mMMS::SelectedChannel): the
// built-in entry itself, a playlist channel's address.
QString Entry(int16_t index);
// The stream address of a chosen channel's text.
QString EntryAddress(const QString& entry);
// The name of a chosen channel's text (for a playlist, of its first channel at that address).
QString EntryName(const QString& entry);

// Request settings of the channels that have any, by address, for the player.
media::RequestTable Requests();

// Whether a playlist is in use.
bool IsPlaylist();

// Puts a playlist's channels in use (at least one), or the built-in entries back.
void UsePlaylist(std::vector<PlaylistChannel> channels);
void UseBuiltIn();

}  // namespace catalogue
