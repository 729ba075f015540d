// The programme guide's reader on guides of real size: writes an XMLTV
// guide (and a gzip copy) to a temporary folder, then reads each with the
// playlist's channels, in a child process of its own, and prints the wall
// and processor time and the peak of resident memory above the child's start.
//   guide_parse            2 700 channels x 7 days (about 200 MB of XML)
//   guide_parse --large    900 channels x 14 days (about 1 GB)
// Targets for the first: at most 10 s on one core and 150 MB.
#include "guide/guide_reader.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace {

struct Shape {
    int channels, days, descriptionLength;
};

constexpr int SlotsPerDay = 48;  // half-hour programmes
// 2024-03-10 00:00 +0800, the guide's first day; "now" is a day and a half later.
constexpr qint64 FirstDay = 1710000000;
constexpr qint64 Now = FirstDay + 36 * 3600;

// Even channels are found by tvg-id, odd ones by display-name.
QString channelId(int i) {
    return QStringLiteral("ch%1.cn").arg(i);
}

guide::Lineup lineupOf(int channels) {
    guide::Lineup lineup;
    for (int i = 0; i < channels; ++i)
        lineup.channels.push_back(i % 2 ? guide::Channel{{}, QStringLiteral("频道 %1").arg(i), {}}
                                        : guide::Channel{channelId(i), {}, QStringLiteral("Channel %1").arg(i)});
    return lineup;
}

// "YYYYMMDDhhmmss +0800" of slot `slot` of day `day`, from the table of days.
QByteArray timeOf(const QList<QByteArray>& days, int day, int slot) {
    day += slot / SlotsPerDay;
    slot %= SlotsPerDay;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d%02d00 +0800", slot / 2, slot % 2 * 30);
    return days[day] + clock;
}

// Writes the guide as XML to `plain` and gzip-packed to `packed`, piece by piece.
void writeGuide(const Shape& shape, const QString& plain, const QString& packed) {
    QList<QByteArray> days;
    for (int d = 0; d <= shape.days; ++d)
        days << QDateTime::fromSecsSinceEpoch(FirstDay + d * 86400, QTimeZone(8 * 3600))
                    .toString(QStringLiteral("yyyyMMdd"))
                    .toLatin1();
    QFile out(plain);
    out.open(QIODevice::WriteOnly);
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

// A figure of /proc/self/status in kB ("VmHWM", "VmRSS").
long statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Reads `path` in a child process and prints what it cost.
void measure(const QString& path, const guide::Lineup& lineup) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const long startKb = statusKb("VmHWM");
        QElapsedTimer wall;
        wall.start();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const guide::ReadResult r = guide::ReadGuide(file, lineup, Now);
        const double seconds = wall.nsecsElapsed() / 1e9;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double cpu =
            usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        size_t kept = 0;
        for (int c = 0; c < r.guide.channelCount(); ++c)
            kept += r.guide.programmes(c).size();
        std::printf(
            "%-12s %8.0f MB  wall %6.2f s  cpu %6.2f s  peak +%5ld MB  channels %d/%d  programmes kept %zu%s%s\n",
            qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / 1e6, seconds, cpu,
            (statusKb("VmHWM") - startKb) / 1024, r.guide.matchedCount(), r.guide.channelCount(), kept,
            r.errors.isEmpty() ? "" : "  errors: ", qPrintable(r.errors.join(QStringLiteral("; "))));
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const bool large = argc > 1 && std::strcmp(argv[1], "--large") == 0;
    const Shape shape = large ? Shape{900, 14, 1450} : Shape{2700, 7, 1};
    const QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("guide.xml"));
    const QString packed = plain + QStringLiteral(".gz");
    std::printf("writing %d channels x %d days to %s ...\n", shape.channels, shape.days, qPrintable(folder.path()));
    writeGuide(shape, plain, packed);
    const guide::Lineup lineup = lineupOf(shape.channels);
    measure(plain, lineup);
    measure(packed, lineup);
    return 0;
}
