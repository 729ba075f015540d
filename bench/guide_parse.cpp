// The programme guide on guides of real size: writes an XMLTV guide (and a
// gzip copy) to a temporary folder, then, each in a child process of its own:
// reads each with the playlist's channels, printing the wall and processor
// time and the peak of resident memory above the child's start; and, for the
// first size, runs the real window with the playlist in use (guide_window.h):
// without a guide, reading each guide with no cache, and starting again with
// the cache that left, printing when the now lines show, the longest stall
// of the list and the window's memory.
//   guide_parse            2 700 channels x 7 days (about 200 MB of XML)
//   guide_parse --large    900 channels x 14 days (about 1 GB), reading only
// Targets for the first: read in at most 10 s on one core with at most 150 MB
// above the window without a guide, no frame of the list later than 50 ms,
// now lines on screen within 2 s of the start once the cache exists.
#include "catalogue/catalogue.h"
#include "generated_guide.h"
#include "guide/guide_in_use.h"
#include "guide/guide_reader.h"
#include "guide_window.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `work` in a child process and waits for it.
void inChild(const std::function<void()>& work) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        work();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// Reads `path` and prints what it cost.
void measureRead(const QString& path, int channels) {
    catalogue::UsePlaylist(generated::Playlist(channels));
    const guide::Lineup lineup = guide::LineupInUse();
    const long startKb = generated::StatusKb("VmHWM");
    QElapsedTimer wall;
    wall.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const guide::ReadResult r = guide::ReadGuide(file, lineup, generated::Now);
    const double seconds = wall.nsecsElapsed() / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu =
        usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    size_t kept = 0;
    for (int c = 0; c < r.guide.channelCount(); ++c)
        kept += r.guide.programmes(c).size();
    std::printf(
        "%-12s %8.0f MB  wall %6.2f s  cpu %6.2f s  peak +%5ld MB  channels %d/%d (id %d, case %d, feed %d, name %d)  "
        "programmes kept %zu%s%s\n",
        qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / 1e6, seconds, cpu,
        (generated::StatusKb("VmHWM") - startKb) / 1024, r.guide.matchedCount(), r.guide.channelCount(),
        r.guide.count(guide::MatchRule::ExactId), r.guide.count(guide::MatchRule::IdIgnoringCase),
        r.guide.count(guide::MatchRule::IdWithoutFeed), r.guide.count(guide::MatchRule::DisplayName), kept,
        r.errors.isEmpty() ? "" : "  errors: ", qPrintable(r.errors.join(QStringLiteral("; "))));
}

}  // namespace

int main(int argc, char** argv) {
    const bool large = argc > 1 && std::strcmp(argv[1], "--large") == 0;
    const generated::Shape shape = large ? generated::Shape{900, 14, 1450} : generated::Shape{2700, 7, 1};
    const QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("guide.xml"));
    const QString packed = plain + QStringLiteral(".gz");
    std::printf("writing %d channels x %d days to %s ...\n", shape.channels, shape.days, qPrintable(folder.path()));
    generated::WriteGuide(shape, plain, packed);
    for (const QString& path : {plain, packed})
        inChild([&] { measureRead(path, shape.channels); });
    if (large)
        return 0;

    std::printf("the window, %d channels:\n", shape.channels);
    const QString none = folder.filePath(QStringLiteral("no cache")), cached = folder.filePath(QStringLiteral("cache"));
    inChild([&] { generated::MeasureWindow("no guide", shape.channels, {}, none); });
    inChild([&] { generated::MeasureWindow("guide.xml, no cache", shape.channels, {plain}, cached); });
    inChild([&] { generated::MeasureWindow("guide.xml, its cache", shape.channels, {plain}, cached); });
    inChild([&] { generated::MeasureWindow("guide.xml.gz, no cache", shape.channels, {packed}, none); });
    return 0;
}
