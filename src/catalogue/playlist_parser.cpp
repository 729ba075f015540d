// Reading M3U, HLS and ASX playlists into channels (see playlist_parser.h).
#include "catalogue/playlist_parser.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace catalogue {

namespace {

constexpr std::array NetworkSchemes = {"http", "https", "mms", "mmsh", "mmst", "rtsp", "rtmp", "rtp", "udp", "srt"};

// Tags that only an HLS playlist carries: a media playlist always has
// #EXT-X-TARGETDURATION, a master playlist #EXT-X-STREAM-INF. Channel lists
// never carry them (they may carry other #EXT-X- lines, which say nothing).
constexpr std::array HlsTags = {"#EXT-X-TARGETDURATION", "#EXT-X-STREAM-INF", "#EXT-X-I-FRAME-STREAM-INF",
                                "#EXT-X-MEDIA-SEQUENCE"};

bool hasControl(QStringView text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// An address must be whole: no control character, and no byte sequence that
// was not UTF-8 (read as U+FFFD).
bool isDamagedAddress(QStringView text) {
    return hasControl(text) || text.contains(QChar::ReplacementCharacter);
}

// A name as text to show: control characters become spaces (a tab or a line
// break in a name would break the channel listing), the ends trimmed, the
// length bounded.
QString cleanName(QStringView text) {
    QString name = text.left(MaxNameLength).toString();
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return name.trimmed();
}

QString entries(int count) {
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}

// What a playlist holds so far, with the counts of what it left out.
struct Collector {
    explicit Collector(Origin from) : origin(from) {}
    Origin origin;
    ParsedPlaylist result;
    int refused = 0, malformed = 0;
    bool full = false;
    QSet<QString> repeated;  // texts that several channels share

    // Adds a channel for `rawAddress`; false when the list is full.
    bool add(Channel channel, QStringView rawAddress) {
        if (rawAddress.size() > MaxAddressLength || isDamagedAddress(rawAddress) ||
            rawAddress.contains(QLatin1Char(' '))) {
            ++malformed;
            return true;
        }
        channel.address = AcceptedAddress(rawAddress.toString(), origin);
        if (channel.address.isEmpty()) {
            ++refused;
            return true;
        }
        if (int(result.channels.size()) == MaxChannels) {
            full = true;
            return false;
        }
        if (channel.name.isEmpty())
            channel.name = channel.tvgName.isEmpty() ? NameFromAddress(channel.address) : channel.tvgName;
        // Texts that repeat (a tvg-name equal to the name, the groups, the
        // request settings) are kept once: a list of 200 000 channels repeats
        // a few dozen groups.
        if (channel.tvgName == channel.name)
            channel.tvgName = channel.name;
        for (QString* text :
             {&channel.groupTitle, &channel.group, &channel.requests.userAgent, &channel.requests.referrer})
            if (!text->isEmpty())
                *text = *repeated.insert(*text);
        result.channels.push_back(std::move(channel));
        return true;
    }

    ParsedPlaylist finish() {
        result.channels.shrink_to_fit();  // the list is kept as long as it is in use
        if (full)
            result.warnings << QStringLiteral("the playlist has more than %1 channels: only the first %1 are shown")
                                   .arg(MaxChannels);
        if (refused > 0)
            result.warnings << QStringLiteral("%1 left out: %2 not a network stream%3")
                                   .arg(entries(refused), refused == 1 ? QStringLiteral("its address is")
                                                                       : QStringLiteral("their addresses are"))
                                   .arg(origin == Origin::Network ? QStringLiteral(" (a playlist from the network "
                                                                                   "may not name local files)")
                                                                  : QString());
        if (malformed > 0)
            result.warnings << QStringLiteral("%1 skipped: malformed").arg(entries(malformed));
        return std::move(result);
    }
};

// ---- extended M3U and plain lists ----

// Reads the attributes key="value" (or key=value) from `i` up to the first
// comma outside quotes, handing each to `take`; false when a quote is never closed.
bool readAttributes(QStringView info, qsizetype& i, const std::function<void(QStringView, QStringView)>& take) {
    const qsizetype n = info.size();
    while (i < n && info[i] != QLatin1Char(',')) {
        if (info[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype keyStart = i;
        while (i < n && info[i] != QLatin1Char('=') && info[i] != QLatin1Char(',') && !info[i].isSpace())
            ++i;
        const QStringView key = info.mid(keyStart, i - keyStart);
        if (i >= n || info[i] != QLatin1Char('='))
            continue;  // a word without a value
        ++i;
        QStringView value;
        if (i < n && info[i] == QLatin1Char('"')) {
            const qsizetype close = info.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                return false;
            value = info.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const qsizetype valueStart = i;
            while (i < n && info[i] != QLatin1Char(',') && !info[i].isSpace())
                ++i;
            value = info.mid(valueStart, i - valueStart);
        }
        take(key, value);
    }
    return true;
}

bool isKey(QStringView key, const char* name) {
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// "#EXTINF:<duration> key="value" …,<name>": the attributes and the name;
// nothing when a quote is never closed.
std::optional<Channel> parseExtInf(QStringView info) {
    Channel channel;
    qsizetype i = 0;
    const qsizetype n = info.size();
    // The duration: up to the first space or comma.
    while (i < n && info[i] != QLatin1Char(' ') && info[i] != QLatin1Char(',') && info[i] != QLatin1Char('\t'))
        ++i;
    const bool closed = readAttributes(info, i, [&](QStringView key, QStringView value) {
        if (isKey(key, "tvg-id"))
            channel.tvgId = cleanName(value);
        else if (isKey(key, "tvg-name"))
            channel.tvgName = cleanName(value);
        else if (isKey(key, "tvg-chno"))
            channel.tvgChno = cleanName(value);
        else if (isKey(key, "tvg-shift"))
            channel.tvgShift = ParseShift(value);
        else if (isKey(key, "group-title"))
            channel.groupTitle = cleanName(value);
    });
    if (!closed)
        return std::nullopt;
    if (i < n)
        channel.name = cleanName(info.mid(i + 1));
    return channel;
}

// "#EXTM3U key="value" …": the guides the playlist names and its time shift.
void parseHeader(QStringView header, ParsedPlaylist& playlist) {
    qsizetype i = 0;
    readAttributes(header, i, [&](QStringView key, QStringView value) {
        if (isKey(key, "x-tvg-url") || isKey(key, "url-tvg")) {
            playlist.guideSources << GuideAddresses(value);
            playlist.guideSources.removeDuplicates();  // both attributes may name the same guide
        } else if (isKey(key, "tvg-shift")) {
            playlist.tvgShift = ParseShift(value);
        }
    });
}

// The value of "#EXTVLCOPT:key=value" for one of `keys`, when it is one.
std::optional<QString> vlcOption(QStringView option, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QLatin1String k(key);
        if (option.size() > k.size() && option.startsWith(k, Qt::CaseInsensitive) && option[k.size()] == '=')
            return option.mid(k.size() + 1).trimmed().toString();
    }
    return std::nullopt;
}

bool startsWithTag(QStringView line, const char* tag) {
    return line.startsWith(QLatin1String(tag), Qt::CaseInsensitive);
}

ParsedPlaylist parseM3u(QStringView text, Origin origin) {
    Collector out(origin);
    std::optional<Channel> pending;  // what the # lines said of the next address
    bool pendingInfo = false;        // an #EXTINF waits for its address
    bool pendingMalformed = false;   // an #EXTINF that could not be read
    auto next = [&]() -> Channel& {
        if (!pending)
            pending.emplace();
        return *pending;
    };

    qsizetype start = 0;
    while (start <= text.size() && !out.full) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;

        if (line.startsWith(QLatin1Char('#'))) {
            if (startsWithTag(line, "#EXTM3U")) {
                parseHeader(line.mid(7), out.result);
            } else if (startsWithTag(line, "#EXTINF:")) {
                if (pendingInfo)
                    ++out.malformed;  // the earlier #EXTINF had no address
                const std::optional<Channel> info = parseExtInf(line.mid(8));
                pendingInfo = true;
                pendingMalformed = !info;
                Channel carried = pending ? std::move(*pending) : Channel{};
                pending.reset();
                if (info) {
                    // #EXTGRP and #EXTVLCOPT may come before #EXTINF.
                    Channel channel = *info;
                    channel.group = carried.group;
                    channel.requests = carried.requests;
                    pending = std::move(channel);
                }
            } else if (startsWithTag(line, "#EXTGRP:")) {
                next().group = cleanName(line.mid(8));
            } else if (startsWithTag(line, "#EXTVLCOPT:")) {
                const QStringView option = line.mid(11).trimmed();
                // A value with a control character could add lines to a request.
                if (auto agent = vlcOption(option, {"http-user-agent"}); agent && !hasControl(*agent))
                    next().requests.userAgent = *agent;
                else if (auto referrer = vlcOption(option, {"http-referrer", "http-referer"});
                         referrer && !hasControl(*referrer))
                    next().requests.referrer = *referrer;
            }
            continue;
        }

        const bool skip = pendingMalformed;
        pendingInfo = pendingMalformed = false;
        if (skip) {
            ++out.malformed;
            pending.reset();
            continue;
        }
        Channel channel = pending ? std::move(*pending) : Channel{};
        pending.reset();
        if (!out.add(std::move(channel), line))
            break;
    }
    if (pendingInfo && !out.full)
        ++out.malformed;  // an #EXTINF at the end, without an address
    out.result.recognised = true;
    return out.finish();
}

// ---- ASX ----

QString decodeEntities(QStringView text) {
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]{1,6}|#[0-9]{1,7}|amp|lt|gt|quot|apos);"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QStringView name = m.capturedView(1);
        if (name == QLatin1String("amp"))
            out += QLatin1Char('&');
        else if (name == QLatin1String("lt"))
            out += QLatin1Char('<');
        else if (name == QLatin1String("gt"))
            out += QLatin1Char('>');
        else if (name == QLatin1String("quot"))
            out += QLatin1Char('"');
        else if (name == QLatin1String("apos"))
            out += QLatin1Char('\'');
        else {
            const bool hex = name.startsWith(QLatin1String("#x"));
            const uint code = name.mid(hex ? 2 : 1).toUInt(nullptr, hex ? 16 : 10);
            if (code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
            }
        }
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

ParsedPlaylist parseAsx(QStringView text, Origin origin) {
    Collector out(origin);
    static const QRegularExpression entryForm(
        QStringLiteral("<entry\\b[^>]*>(.*?)</entry\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression titleForm(
        QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression refForm(QStringLiteral("<ref\\b[^>]*?\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"),
                                            QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator entries = entryForm.globalMatch(text);
    while (entries.hasNext() && !out.full) {
        const QStringView entry = entries.next().capturedView(1);
        const QRegularExpressionMatch ref = refForm.match(entry);
        if (!ref.hasMatch()) {
            ++out.malformed;
            continue;
        }
        Channel channel;
        if (const QRegularExpressionMatch title = titleForm.match(entry); title.hasMatch())
            channel.name = cleanName(decodeEntities(title.capturedView(1)));
        const QString href = decodeEntities(ref.capturedView(ref.lastCapturedIndex())).trimmed();
        if (!out.add(std::move(channel), href))
            break;
    }
    out.result.recognised = true;
    return out.finish();
}

// ---- what kind of playlist ----

bool isHls(QStringView text) {
    for (const char* tag : HlsTags) {
        qsizetype at = 0;
        const QLatin1String t(tag);
        while ((at = text.indexOf(t, at, Qt::CaseInsensitive)) >= 0) {
            if (at == 0 || text[at - 1].isSpace())  // at the start of a line
                return true;
            at += t.size();
        }
    }
    return false;
}

bool isAsx(QStringView text) {
    // Leading white space and an XML declaration or comments may come first.
    static const QRegularExpression start(
        QStringLiteral("^\\s*(<\\?xml[^>]*>\\s*)?(<!--.*?-->\\s*)*<asx\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return start.match(text.left(4096)).hasMatch();
}

// An M3U playlist starts with #EXTM3U; a plain list's first non-blank line is an address.
bool isM3u(QStringView text) {
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.mid(start, std::min<qsizetype>(end - start, MaxAddressLength + 1)).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (startsWithTag(line, "#EXTM3U") || startsWithTag(line, "#EXTINF:"))
            return true;
        if (line.startsWith(QLatin1Char('#')))
            continue;  // a comment before the first address
        return line.contains(QLatin1String("://")) || line.startsWith(QLatin1Char('/'));
    }
    return false;
}

}  // namespace

QString AcceptedAddress(const QString& text, Origin origin) {
    if (text.isEmpty() || text.size() > MaxAddressLength || isDamagedAddress(text))
        return {};
    if (text.startsWith(QLatin1Char('/')))
        return origin == Origin::Local ? text : QString();
    const qsizetype colon = text.indexOf(QLatin1String("://"));
    if (colon <= 0)
        return {};
    const QString scheme = text.left(colon).toLower();
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    if (scheme == QLatin1String("file")) {
        if (origin != Origin::Local || !url.isLocalFile() || !url.host().isEmpty())
            return {};
        return scheme + text.mid(colon);
    }
    for (const char* allowed : NetworkSchemes) {
        if (scheme == QLatin1String(allowed))
            return url.host().isEmpty() && scheme != QLatin1String("udp") && scheme != QLatin1String("rtp")
                       ? QString()
                       : scheme + text.mid(colon);
    }
    return {};
}

std::optional<double> ParseShift(QStringView text) {
    bool ok = false;
    const double hours = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(hours) || std::abs(hours) > 24)
        return std::nullopt;
    return hours;
}

QStringList GuideAddresses(QStringView attribute) {
    QStringList out;
    for (QStringView piece : attribute.split(QLatin1Char(','))) {
        const QString address = piece.trimmed().toString();
        if (!address.isEmpty() && !hasControl(address) && !out.contains(address))
            out << address;
    }
    return out;
}

QString NameFromAddress(const QString& address) {
    const QUrl url(address);
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString piece = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString name = cleanName(piece.isEmpty() ? url.host() : piece);
    return name.isEmpty() ? cleanName(address) : name;
}

ParsedPlaylist ParsePlaylist(QByteArrayView bytes, Origin origin, const QString& ownAddress) {
    QString text = QString::fromUtf8(bytes);  // invalid sequences become U+FFFD
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    if (isAsx(text))
        return parseAsx(text, origin);
    if (isHls(text)) {
        // One channel: the playlist's own address; the engine reads its variants or segments.
        Collector out(origin);
        out.add(Channel{}, ownAddress);
        out.result.recognised = true;
        return out.finish();
    }
    if (isM3u(text))
        return parseM3u(text, origin);
    return {};
}

}  // namespace catalogue
