// Only the lines that lead to the first fetch are read: the variant tag and
// the segment tag say that the next address line is a variant or a segment;
// a key tag says whether the segments that follow are encrypted. Addresses of
// other schemes than HTTP are passed over, as the engine will not fetch them.
#include "health/playlist_step.h"

#include <QList>

namespace health {

PlaylistStep NextStep(const QByteArray& playlist, const QUrl& base) {
    const QByteArray text = playlist.startsWith("\xEF\xBB\xBF") ? playlist.mid(3) : playlist;
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != "#EXTM3U")
        return {};
    PlaylistStep::Kind next = PlaylistStep::Kind::None;
    bool encrypted = false;
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("#EXT-X-STREAM-INF:"))
            next = PlaylistStep::Kind::Variant;
        else if (line.startsWith("#EXTINF:"))
            next = PlaylistStep::Kind::Segment;
        else if (line.startsWith("#EXT-X-KEY:"))
            encrypted = !line.contains("METHOD=NONE");
        else if (!line.isEmpty() && !line.startsWith('#') && next != PlaylistStep::Kind::None) {
            const QUrl url = base.resolved(QUrl::fromEncoded(line));
            if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                return {next, url, encrypted};
            next = PlaylistStep::Kind::None;
        }
    }
    return {};
}

}  // namespace health
