// Guides made in the test: XMLTV text, gzip and xz packing, reading back in pieces.
#include "support/guide_samples.h"

#include <QDateTime>
#include <QTimeZone>
#include <lzma.h>
#include <zlib.h>

namespace samples {

QString XmltvTime(qint64 utc, int offsetMinutes) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(utc, QTimeZone(offsetMinutes * 60));
    const int minutes = std::abs(offsetMinutes);
    return local.toString(QStringLiteral("yyyyMMddHHmmss ")) + (offsetMinutes < 0 ? u'-' : u'+') +
           QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

GuideProgramme Programme(const QString& channel, qint64 start, qint64 stop, const QString& title) {
    return {channel, XmltvTime(start), XmltvTime(stop), title};
}

QByteArray Xmltv(const QList<GuideChannel>& channels, const QList<GuideProgramme>& programmes) {
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv>\n");
    for (const GuideChannel& c : channels) {
        xml += QStringLiteral("  <channel id=\"%1\">\n").arg(c.id);
        for (const QString& name : c.displayNames)
            xml += QStringLiteral("    <display-name>%1</display-name>\n").arg(name.toHtmlEscaped());
        xml += QStringLiteral("  </channel>\n");
    }
    for (const GuideProgramme& p : programmes) {
        xml += QStringLiteral("  <programme start=\"%1\"").arg(p.start);
        if (!p.stop.isEmpty())
            xml += QStringLiteral(" stop=\"%1\"").arg(p.stop);
        xml += QStringLiteral(
                   " channel=\"%1\">\n    <title lang=\"en\">%2</title>\n"
                   "    <desc>Something about it.</desc>\n  </programme>\n")
                   .arg(p.channel, p.title.toHtmlEscaped());
    }
    return (xml + QStringLiteral("</tv>\n")).toUtf8();
}

QByteArray Gzipped(QByteArrayView bytes) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray Xzed(QByteArrayView bytes) {
    QByteArray out(qsizetype(lzma_stream_buffer_bound(size_t(bytes.size()))), Qt::Uninitialized);
    size_t written = 0;
    lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                            size_t(bytes.size()), reinterpret_cast<uint8_t*>(out.data()), &written, size_t(out.size()));
    out.truncate(qsizetype(written));
    return out;
}

guide::ReadResult Read(QByteArrayView bytes, const guide::Lineup& lineup, qsizetype piece,
                       const guide::ReadLimits& limits) {
    guide::GuideReader reader(lineup, Now, limits);
    for (qsizetype at = 0; at < bytes.size() && reader.feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
         at += piece) {
    }
    return reader.finish();
}

guide::Lineup LineupOf(const QStringList& tvgIds) {
    guide::Lineup lineup;
    for (const QString& id : tvgIds)
        lineup.channels.push_back({id, {}, QStringLiteral("Channel %1").arg(lineup.channels.size() + 1)});
    return lineup;
}

std::string Titles(const guide::Guide& guide, int channel) {
    QStringList out;
    for (const guide::Programme& p : guide.programmes(channel))
        out << p.title;
    return out.join(QStringLiteral(" | ")).toStdString();
}

std::string Lines(const QStringList& lines) {
    return lines.join(u'\n').toStdString();
}

}  // namespace samples
