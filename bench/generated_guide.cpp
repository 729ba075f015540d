// The benchmarks' generated guide and playlist.
#include "generated_guide.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace generated {

namespace {

constexpr int SlotsPerDay = 48;  // half-hour programmes
// Only its calendar day in UTC+8 is used (WriteGuide formats it as yyyyMMdd), so every slot's
// clock starts at that day's midnight.
constexpr qint64 FirstDay = 1710000000;

QString channelId(int i) {
    return QStringLiteral("ch%1.cn").arg(i);
}

// "YYYYMMDDhhmmss +0800" of slot `slot` of day `day`, from the table of days.
QByteArray timeOf(const QList<QByteArray>& days, int day, int slot) {
    // A slot past the day rolls into the next one. For example, day 2 slot 48 becomes day 3 slot
    // 0, "000000 +0800", and slot 13 gives "063000 +0800".
    day += slot / SlotsPerDay;
    slot %= SlotsPerDay;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d%02d00 +0800", slot / 2, slot % 2 * 30);
    return days[day] + clock;
}

}  // namespace

std::vector<catalogue::Channel> Playlist(int channels) {
    std::vector<catalogue::Channel> out;
    for (int i = 0; i < channels; ++i) {
        catalogue::Channel c;
        c.name = QStringLiteral("Channel %1").arg(i);
        c.address = QStringLiteral("http://127.0.0.1:9/%1").arg(i);
        // The i % 10 test comes first, so it takes precedence over the i % 4 cycle. Channel 9 gets
        // an id the guide lacks rather than the upper-case one, and channel 19 one rather than a
        // name. All other channels follow i % 4: 0 exact id, 1 upper-case id, 2 id with "@HD", 3
        // no id but a tvg-name.
        if (i % 10 == 9)
            c.tvgId = QStringLiteral("elsewhere%1.cn").arg(i);
        else if (i % 4 == 0)
            c.tvgId = channelId(i);
        else if (i % 4 == 1)
            c.tvgId = channelId(i).toUpper();
        else if (i % 4 == 2)
            c.tvgId = channelId(i) + QStringLiteral("@HD");
        else
            c.tvgName = QStringLiteral("频道 %1").arg(i);
        out.push_back(c);
    }
    return out;
}

void WriteGuide(const Shape& shape, const QString& plain, const QString& packed) {
    QList<QByteArray> days;
    // One day more than the guide covers, because the last programme's stop time falls on the
    // following day.
    for (int d = 0; d <= shape.days; ++d)
        days << QDateTime::fromSecsSinceEpoch(FirstDay + d * 86400, QTimeZone(8 * 3600))
                    .toString(QStringLiteral("yyyyMMdd"))
                    .toLatin1();
    QFile out(plain);
    out.open(QIODevice::WriteOnly);
    // Level 1 gzip: the packed copy is written quickly and holds the same bytes as the plain one,
    // fed through the same write.
    gzFile gz = gzopen(packed.toLocal8Bit().constData(), "wb1");
    const auto write = [&](const QByteArray& bytes) {
        out.write(bytes);
        gzwrite(gz, bytes.constData(), unsigned(bytes.size()));
    };
    QByteArray piece = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv>\n";
    for (int i = 0; i < shape.channels; ++i)
        piece += "  <channel id=\"" + channelId(i).toUtf8() + "\">\n    <display-name>" +
                 QStringLiteral("频道%1").arg(i).toUtf8() + "</display-name>\n  </channel>\n";
    write(piece);
    const QByteArray description(shape.descriptionLength, 'd');
    for (int i = 0; i < shape.channels; ++i) {
        // Cleared per channel, so at most one channel's programmes are held in memory before they
        // reach both files.
        piece.clear();
        for (int d = 0; d < shape.days; ++d)
            for (int s = 0; s < SlotsPerDay; ++s)
                piece += "  <programme start=\"" + timeOf(days, d, s) + "\" stop=\"" + timeOf(days, d, s + 1) +
                         "\" channel=\"" + channelId(i).toUtf8() + "\">\n    <title lang=\"zh\">" +
                         QStringLiteral("节目 %1 第%2集").arg(i).arg(d * SlotsPerDay + s).toUtf8() +
                         "</title>\n    <desc lang=\"zh\">" + description +
                         "</desc>\n    <category lang=\"en\">News</category>\n  </programme>\n";
        write(piece);
    }
    write("</tv>\n");
    gzclose(gz);
}

long StatusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace generated
