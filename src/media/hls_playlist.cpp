/*
 * Decides which addresses count as HLS and which variant of a master playlist playback starts
 * from. IsHlsAddress takes an http or https address with a host whose path ends in .m3u8.
 * StartVariant trims every line, collects each #EXT-X-STREAM-INF's attributes and the address line
 * after it, and records the rendition groups that have their own URI. It then takes the first
 * variant with a web address. An empty result means the playlist is played as given.
 */
#include "media/hls_playlist.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace media {
namespace {

bool IsWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// The attributes of a tag's line after its colon: NAME=VALUE pairs separated
// by commas, a value either plain or in double quotes (which may hold commas).
QHash<QByteArray, QByteArray> Attributes(const QByteArray& text) {
    QHash<QByteArray, QByteArray> attributes;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype equals = text.indexOf('=', at);
        if (equals < 0)
            break;
        const QByteArray name = text.mid(at, equals - at).trimmed();
        qsizetype end;
        QByteArray value;
        // A quoted value runs to the closing quote, or to the end when there is none, and then to
        // the next comma. For example, BANDWIDTH=800,CODECS="a,b" gives BANDWIDTH 800 and CODECS
        // a,b.
        if (equals + 1 < text.size() && text[equals + 1] == '"') {
            const qsizetype close = text.indexOf('"', equals + 2);
            end = close < 0 ? text.size() : close + 1;
            value = text.mid(equals + 2, (close < 0 ? text.size() : close) - equals - 2);
            const qsizetype comma = text.indexOf(',', end);
            end = comma < 0 ? text.size() : comma;
        } else {
            end = text.indexOf(',', equals + 1);
            if (end < 0)
                end = text.size();
            value = text.mid(equals + 1, end - equals - 1).trimmed();
        }
        // A repeated name keeps its last value.
        attributes.insert(name, value);
        at = end + 1;
    }
    return attributes;
}

}  // namespace

bool IsHlsAddress(const QString& address) {
    const QUrl url(address);
    return IsWebAddress(url) && url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
}

StreamKind KindOf(const QString& address) {
    return IsHlsAddress(address) ? StreamKind::Hls : StreamKind::Other;
}

QUrl StartVariant(const QByteArray& playlist, const QUrl& base) {
    QList<QByteArray> lines = playlist.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    if (!lines.isEmpty() && lines.front().startsWith("\xEF\xBB\xBF"))
        lines.front().remove(0, 3);
    if (lines.isEmpty() || lines.front() != "#EXTM3U")
        return {};

    QSet<QByteArray> groupsWithStreams;  // rendition groups of which a member has a URI of its own
    struct Variant {
        QHash<QByteArray, QByteArray> attributes;
        QUrl url;
    };
    QList<Variant> variants;
    bool awaitingUri = false;
    for (const QByteArray& line : lines) {
        // One such tag anywhere marks a media playlist, even after variants.
        if (line.startsWith("#EXTINF:") || line.startsWith("#EXT-X-TARGETDURATION:"))
            return {};  // a media playlist: the demuxer plays it as it is
        if (line.startsWith("#EXT-X-STREAM-INF:")) {
            variants.append({Attributes(line.mid(18)), {}});
            awaitingUri = true;
        } else if (line.startsWith("#EXT-X-MEDIA:")) {
            const auto attributes = Attributes(line.mid(13));
            if (attributes.contains("URI"))
                groupsWithStreams.insert(attributes.value("TYPE") + '/' + attributes.value("GROUP-ID"));
        } else if (awaitingUri && !line.isEmpty() && !line.startsWith('#')) {
            variants.back().url = base.resolved(QUrl(QString::fromUtf8(line)));
            awaitingUri = false;
        }
    }
    for (const Variant& variant : variants) {
        // A variant with no address line after it still has an empty URL, so it is skipped here.
        if (!IsWebAddress(variant.url))
            continue;
        for (const char* type : {"AUDIO", "VIDEO"}) {
            const QByteArray group = variant.attributes.value(type);
            // The parentheses make '/' + group a QByteArray first; otherwise type + '/' would be
            // pointer arithmetic.
            if (!group.isEmpty() && groupsWithStreams.contains(type + ('/' + group)))
                return {};
        }
        return variant.url;
    }
    return {};
}

}  // namespace media
