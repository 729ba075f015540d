#pragma once
// What the engine reads of an HLS playlist itself, as pure functions: whether
// an address names one, and where a master playlist (a list of variants of one
// channel at several bit rates) starts playing.
//
// The engine's demuxer, handed a master playlist, fetches every variant's
// playlist and first segments one after another before it shows anything; the
// engine fetches the master itself instead and hands the demuxer the one
// variant it starts on.
#include "media/stream_engine.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace media {

// An http(s) address whose path ends in ".m3u8" (any case; a query may follow).
bool IsHlsAddress(const QString& address);
// The kind of stream at `address`: HLS for such an address, otherwise any other.
StreamKind KindOf(const QString& address);

// The largest playlist the engine reads itself; a master playlist is a few
// hundred bytes to a few kilobytes.
constexpr qint64 MaxMasterPlaylistBytes = 256 * 1024;

// The address of the variant that a master playlist `playlist`, fetched from
// `base`, starts on: the first listed, as the playlist's author put first the
// variant to start on (players that start on the first entry made that the
// custom), rather than guessing from bandwidths whose link is not known yet.
// Only http(s) variants count. Empty when `playlist` is no master playlist
// (a media playlist, or not a playlist), when it lists no such variant, or when
// the variant's sound or picture comes from a rendition of its own (#EXT-X-MEDIA
// with a URI): the demuxer then needs the master to play it whole.
QUrl StartVariant(const QByteArray& playlist, const QUrl& base);

}  // namespace media
