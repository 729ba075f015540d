#pragma once
// Telling from an answer's Content-Type and its first bytes whether it is a
// stream, an HLS playlist, or something else (a web page, an error text) --
// without decoding anything: the type's family, then the leading bytes of the
// containers live television comes in (MPEG-TS, ASF and its MMS-over-HTTP
// framing, MP4 fragments, FLV, Matroska, Ogg, raw AAC and MP3).
#include <QByteArray>
#include <QUrl>

namespace health {

enum class Look {
    Stream,     // alive
    Playlist,   // an HLS playlist: its segments decide
    NotStream,  // a page, a text, bytes of no stream format
    NeedMore,   // the bytes so far could still begin a stream or a playlist
};

// How an answer with Content-Type `contentType` (as sent, parameters and case
// included; empty when absent) whose body begins with `firstBytes` looks.
// `complete`: no more bytes will come, so NeedMore is never the answer.
Look LookOf(const QByteArray& contentType, const QByteArray& firstBytes, bool complete);

// Whether the type is an HTML page.
bool IsHtml(const QByteArray& contentType);
// Whether the type is that of an HLS playlist.
bool IsHlsType(const QByteArray& contentType);
// Whether the address's path ends in ".m3u8" (any case): the engine takes it for HLS.
bool IsHlsPath(const QUrl& url);
// Whether the type or the first bytes are the MMS-over-HTTP stream header
// (a "$H" chunk, an ASF header, or the header's own types).
bool IsMmsHeader(const QByteArray& contentType, const QByteArray& firstBytes);

}  // namespace health
