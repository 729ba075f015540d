// The leading bytes and the Content-Types that mark a stream. Servers label
// streams loosely (a transport stream as text/plain, a playlist as
// octet-stream), so a type that does not settle it leaves the bytes to.
#include "health/stream_look.h"

#include <array>
#include <string_view>

namespace health {

namespace {

using namespace std::string_view_literals;  // the magic numbers hold zero bytes

constexpr qsizetype TsPacket = 188;

// The type without parameters, in lower case.
QByteArray MediaType(const QByteArray& contentType) {
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

bool IsMmsType(const QByteArray& type) {
    return type == "application/vnd.ms.wms-hdr.asfv1" || type == "application/x-mms-framed";
}

// Types that name a stream outright.
bool IsStreamType(const QByteArray& type) {
    return type.startsWith("video/") || type.startsWith("audio/") || IsMmsType(type) || type == "application/ogg" ||
           type == "application/x-flv" || type == "application/mp4";
}

// Whether `bytes` begins with `magic` (Yes), cannot (No), or is too short to tell (Maybe).
enum class Match { Yes, No, Maybe };
Match Begins(const QByteArray& bytes, std::string_view magic, qsizetype offset = 0) {
    if (bytes.size() <= offset)
        return Match::Maybe;
    const QByteArray have = bytes.mid(offset, qsizetype(magic.size()));
    if (!magic.starts_with(std::string_view(have.constData(), size_t(have.size()))))
        return Match::No;
    return size_t(have.size()) == magic.size() ? Match::Yes : Match::Maybe;
}

// How many leading bytes a playlist's "#EXTM3U" may follow: a byte order mark.
qsizetype PlaylistStart(const QByteArray& bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

Match LooksLikePlaylist(const QByteArray& bytes) {
    if (Begins(bytes, "\xEF\xBB\xBF"sv) == Match::Maybe)
        return Match::Maybe;
    return Begins(bytes, "#EXTM3U"sv, PlaylistStart(bytes));
}

Match LooksLikeStream(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return Match::Maybe;
    const auto byte = [&](qsizetype i) { return uchar(bytes[i]); };
    // MPEG-TS: a sync byte at each packet start; one packet's worth must show the second.
    if (byte(0) == 0x47)
        return bytes.size() <= TsPacket ? Match::Maybe : (byte(TsPacket) == 0x47 ? Match::Yes : Match::No);
    // Raw AAC (ADTS) and MP3 frames: an 11-bit frame sync.
    if (byte(0) == 0xFF)
        return bytes.size() < 2 ? Match::Maybe : ((byte(1) & 0xE0) == 0xE0 ? Match::Yes : Match::No);
    static constexpr std::array Leading = {
        "ID3"sv,                               // audio with a tag first (HLS audio segments)
        "$H"sv,                                // MMS over HTTP: the stream header chunk
        "\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv,  // ASF header object
        "FLV\x01"sv,
        "\x1A\x45\xDF\xA3"sv,  // Matroska, WebM
        "OggS"sv,
        "\x00\x00\x01\xBA"sv,  // MPEG program stream
        "\x00\x00\x00\x01"sv,  // H.264/H.265 elementary stream
    };
    // MP4 and its fragments: a box size, then the box type.
    static constexpr std::array Boxes = {"ftyp"sv, "styp"sv, "moof"sv, "moov"sv, "sidx"sv};
    bool maybe = false;
    const auto test = [&](std::string_view magic, qsizetype offset) {
        const Match m = Begins(bytes, magic, offset);
        maybe = maybe || m == Match::Maybe;
        return m == Match::Yes;
    };
    for (std::string_view magic : Leading)
        if (test(magic, 0))
            return Match::Yes;
    for (std::string_view box : Boxes)
        if (test(box, 4))
            return Match::Yes;
    return maybe ? Match::Maybe : Match::No;
}

}  // namespace

bool IsHtml(const QByteArray& contentType) {
    const QByteArray type = MediaType(contentType);
    return type == "text/html" || type == "application/xhtml+xml";
}

bool IsHlsType(const QByteArray& contentType) {
    const QByteArray type = MediaType(contentType);
    return type == "application/vnd.apple.mpegurl" || type == "application/x-mpegurl" ||
           type == "application/mpegurl" || type == "audio/mpegurl" || type == "audio/x-mpegurl";
}

bool IsHlsPath(const QUrl& url) {
    return url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
}

bool IsMmsHeader(const QByteArray& contentType, const QByteArray& firstBytes) {
    return IsMmsType(MediaType(contentType)) || firstBytes.startsWith("$H") ||
           firstBytes.startsWith("\x30\x26\xB2\x75\x8E\x66\xCF\x11");
}

Look LookOf(const QByteArray& contentType, const QByteArray& firstBytes, bool complete) {
    const QByteArray type = MediaType(contentType);
    if (IsHtml(type))
        return Look::NotStream;
    if (IsHlsType(type))
        return Look::Playlist;
    if (IsStreamType(type))
        return Look::Stream;
    const Match playlist = LooksLikePlaylist(firstBytes);
    if (playlist == Match::Yes)
        return Look::Playlist;
    // A stream labelled as bytes is a stream, unless the bytes are a playlist.
    if (type == "application/octet-stream" || type == "binary/octet-stream")
        return playlist == Match::Maybe && !complete ? Look::NeedMore : Look::Stream;
    const Match stream = LooksLikeStream(firstBytes);
    if (stream == Match::Yes)
        return Look::Stream;
    // An answer that ends before its format shows is no stream: a short text may well begin
    // with a byte that is also a stream's first ("G", the transport stream's sync byte).
    return !complete && (playlist == Match::Maybe || stream == Match::Maybe) ? Look::NeedMore : Look::NotStream;
}

}  // namespace health
