#pragma once
// Reading a playlist: a pure function of its bytes and of where they came
// from, giving the channels it names and warnings about what was left out.
//
// Forms understood:
// - extended M3U: "#EXTINF:<duration> key="value" …,<name>" before each
//   address; the name is what follows the first comma outside quotes; the
//   attributes tvg-id, tvg-name, tvg-chno, tvg-shift and group-title are
//   kept (tvg-logo is read past: nothing shows logos), and the header's x-tvg-url (or url-tvg) and tvg-shift;
//   "#EXTGRP:<group>" and "#EXTVLCOPT:http-user-agent=…" / "http-referrer=…" apply to the next address; other "#" lines
//   are ignored;
// - plain lists of addresses, one a line, named by the address's last path piece;
// - an HLS playlist (master or media) given directly: one channel, whose
//   address is the playlist's own;
// - ASX: <entry><title>…</title><ref href="…"/></entry>, tags in any case.
// UTF-8 with or without a byte order mark, LF or CRLF line ends.
//
// A playlist is outside input: only network addresses become channels (and
// local files, named by absolute path or file://, when the playlist itself is
// local); every other address is left out and counted. Malformed entries are
// skipped and counted; nothing stops the load.
#include "catalogue/channel.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace catalogue {

// At most this many channels are kept (a list of 200 000 opens whole).
constexpr int MaxChannels = 1 << 20;
// Longer names are cut there (a name is shown in a cell of the list anyway);
// longer addresses are malformed.
constexpr int MaxNameLength = 1024;
constexpr int MaxAddressLength = 8192;

enum class Origin { Local, Network };

struct ParsedPlaylist {
    bool recognised = false;  // the bytes are a playlist at all (even one without channels)
    std::vector<Channel> channels;
    // From the #EXTM3U header: the programme guides it names (x-tvg-url or
    // url-tvg, several separated by commas) and the time shift of every channel.
    QStringList guideSources;
    std::optional<double> tvgShift;
    QStringList warnings;  // one line for each kind of entry left out, with the count
};

// Reads `bytes`. `ownAddress` is where the playlist was read from (a path or
// an address): an HLS playlist becomes one channel of that address.
ParsedPlaylist ParsePlaylist(QByteArrayView bytes, Origin origin, const QString& ownAddress);

// The address as a channel address, or an empty string when a playlist of
// `origin` may not name it: a network scheme (http, https, mms, mmsh, mmst,
// rtsp, rtmp, rtp, udp, srt; the scheme is written in lower case), or for a
// local playlist also an absolute path or a file:// address.
QString AcceptedAddress(const QString& text, Origin origin);

// A tvg-shift value in hours ("2", "-1.5", "+0.5"), or nothing when the text
// is not one or lies beyond a day either way.
std::optional<double> ParseShift(QStringView text);

// The guide addresses of an x-tvg-url (or url-tvg) value: separated by
// commas, trimmed, without empty ones, ones with control characters and
// repeats, in their order.
QStringList GuideAddresses(QStringView attribute);

// The name a channel without one gets: the address's last path piece, or its host.
QString NameFromAddress(const QString& address);

}  // namespace catalogue
