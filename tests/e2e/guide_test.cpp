// The real executable with a programme guide given with --epg: the trace
// tells how each channel was matched and which have none, the now line shows
// in grey under a name with a guide and not under one without; at the next
// start the guide is remembered with the playlist and its cache shows at
// once, even when the guide itself can no longer be read.
#include "support/guide_samples.h"
#include "support/virtual_display.h"
#include "support/test_files.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Where the channel list's canvas begins on an 800 x 600 screen at 96 DPI
// (as in playlist_test.cpp), and the screen rectangle of a twip band of it.
constexpr int CanvasX = 100 + 7, CanvasY = 75 + 53;
QRect band(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(CanvasX + x1 / 15, CanvasY + y1 / 15), QPoint(CanvasX + x2 / 15, CanvasY + y2 / 15));
}
// Under the names of the first two cells, where the now line goes.
const QRect UnderFirst = band(500, 800, 2700, 1000), UnderSecond = band(3500, 800, 5700, 1000);

}  // namespace

TEST(GuideE2E, AGuideGivenIsShownTracedRememberedAndCached) {
    QTemporaryDir dir, config, cache;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString guide = WriteFile(
        dir, "guide.xml.xz",
        samples::Xzed(samples::Xmltv({{"news.cn", {"News"}}, {"sport.cn", {"体育 频道"}}},
                                     {samples::Programme("news.cn", now - 600, now + 3600, "Evening news 新闻"),
                                      samples::Programme("sport.cn", now - 600, now + 3600, "Match")})));
    const QString playlist = WriteFile(dir, "list.m3u",
                                       "#EXTM3U\n#EXTINF:-1 tvg-id=\"news.cn\",News\nhttp://127.0.0.1:9/news\n"
                                       "#EXTINF:-1,Plain\nhttp://127.0.0.1:9/plain\n"
                                       "#EXTINF:-1 tvg-name=\"体育频道\",Sport\nhttp://127.0.0.1:9/sport\n");
    const QString trace = dir.filePath("trace.log");
    const QStringList environment{"LIVETV_TRACE=" + trace, "XDG_CONFIG_HOME=" + config.path(),
                                  "XDG_CACHE_HOME=" + cache.path()};
    const auto lineUnderFirstOnly = [](const QImage& screen) {
        return brightest(screen, UnderFirst) > 100 && brightest(screen, UnderSecond) == 21;
    };

    VirtualDisplay display(800, 600);
    ASSERT_TRUE(display.ok());
    {
        PlayerProcess player(display, {"--playlist", playlist, "--epg", guide}, environment);
        EXPECT_TRUE(waitUntil([&] { return TraceEvents(trace).contains("guide-missing 2 Plain"); }, 20000))
            << player.output().toStdString();
        EXPECT_TRUE(TraceEvents(trace).contains(
            "guide-read 2/3 exact-id=1 id-ignoring-case=0 id-without-feed=0 display-name=1"))
            << TraceEvents(trace).join('\n').toStdString();
        EXPECT_TRUE(waitUntil([&] { return lineUnderFirstOnly(display.screenshot()); }, 5000));
    }

    // The next start: the playlist and its guide remembered, the guide gone,
    // its cache shown.
    ASSERT_TRUE(QFile::remove(guide));
    QFile::remove(trace);
    PlayerProcess again(display, {}, environment);
    EXPECT_TRUE(waitUntil([&] { return TraceEvents(trace).contains("guide-cached 2/3"); }, 20000))
        << again.output().toStdString();
    EXPECT_TRUE(waitUntil([&] { return lineUnderFirstOnly(display.screenshot()); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return again.output().contains("livetv: guide: " + guide + ": "); }, 5000))
        << again.output().toStdString();
}
