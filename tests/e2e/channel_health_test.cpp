// The real executable checks the channels of the page shown in the
// background: the servers receive the checks before anything is clicked, the
// dead names turn grey with their mark on screen, the verdicts go to the
// cache folder, and a channel of two sources whose first is dead plays its
// second at a click.
#include "support/fixed_http_server.h"
#include "support/media_http_server.h"
#include "support/stream_server.h"
#include "support/virtual_display.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int Patience = 20000;  // ms; generous for a loaded two-core machine

// The screen pixel of a twip position of the channel list's canvas on an 800 x 600 screen (see playlist_test.cpp).
QPoint Screen(int x, int y) {
    return {100 + 7 + x / 15, 75 + 53 + y / 15};
}

}  // namespace

TEST(ChannelHealthE2E, DeadChannelsTurnGreyBeforeAnyClickAndASecondSourcePlays) {
    MediaHttpServer media;
    ASSERT_TRUE(media.ok());
    FixedHttpServer http;
    ASSERT_TRUE(http.ok());
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(UnusedPort());
    const QString master = media.url(MediaHttpServer::HlsMaster);
    QTemporaryDir dir, config, cache;
    QFile list(dir.filePath("list.m3u"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(("#EXTM3U\n#EXTINF:-1,直播\n" + media.url(MediaHttpServer::HlsLive) + "\n#EXTINF:-1,停播\n" +
                http.url("gone.m3u8") + "\n#EXTINF:-1,拒绝\n" + refused + "live.m3u8\n#EXTINF:-1,双源 [备用]\n" +
                refused + "twin.m3u8\n#EXTINF:-1,双源\n" + master + "\n")
                   .toUtf8());
    list.close();
    const QString trace = dir.filePath("trace.log");

    VirtualDisplay display(800, 600);
    ASSERT_TRUE(display.ok());
    PlayerProcess player(
        display, {"--playlist", list.fileName()},
        {"LIVETV_TRACE=" + trace, "XDG_CONFIG_HOME=" + config.path(), "XDG_CACHE_HOME=" + cache.path()}, true);
    ASSERT_TRUE(waitUntil([&] { return TraceEvents(trace).contains("page-drawn"); }, Patience))
        << player.output().toStdString();

    // Four channels in two columns: the name's brightest pixel, and the mark's left of it.
    struct Cell {
        int x, y;
        bool dead;
    };
    const Cell cells[] = {{500, 500, false}, {3500, 500, true}, {500, 1080, true}, {3500, 1080, false}};
    const auto shows = [&](const QImage& screen, const Cell& c) {
        const int name = brightest(screen, QRect(Screen(c.x, c.y), Screen(c.x + 700, c.y + 330)));
        const int mark = brightest(screen, QRect(Screen(c.x - 600, c.y), Screen(c.x - 100, c.y + 330)));
        return c.dead ? name > 100 && name < 160 && mark > 100 : name > 200 && mark == 21;
    };
    QImage screen;
    EXPECT_TRUE(waitUntil(
        [&] {
            screen = display.screenshot();
            return std::all_of(std::begin(cells), std::end(cells), [&](const Cell& c) { return shows(screen, c); });
        },
        Patience));
    for (const Cell& c : cells)
        EXPECT_TRUE(shows(screen, c)) << c.x << "," << c.y;
    // The servers had the checks, and nothing was played.
    EXPECT_TRUE(media.requests().contains("GET /" + MediaHttpServer::HlsLive + " 200"))
        << media.requests().join('\n').toStdString();
    ASSERT_FALSE(http.requests().isEmpty());
    EXPECT_TRUE(http.requests().first().startsWith("GET /gone.m3u8 ")) << http.requests().first().constData();
    EXPECT_TRUE(TraceEvents(trace).filter(QRegularExpression("^url ")).isEmpty())
        << TraceEvents(trace).join('\n').toStdString();

    // The verdicts are kept in the cache folder.
    QFile kept(cache.filePath("livetv/channel-health.json"));
    EXPECT_TRUE(
        waitUntil([&] { return kept.open(QIODevice::ReadOnly) && kept.readAll().contains("gone.m3u8"); }, Patience));

    // The channel of two sources: its first is dead, a click plays the second.
    const QPoint twin = Screen(3500 + 300, 1080 + 200);
    display.click(twin.x(), twin.y());
    EXPECT_TRUE(waitUntil([&] { return TraceEvents(trace).contains("url " + master); }, Patience))
        << TraceEvents(trace).join('\n').toStdString();
    EXPECT_FALSE(TraceEvents(trace).contains("url " + refused + "twin.m3u8"));
    EXPECT_TRUE(display.pictureMoves(QRect(200, 150, 400, 300), Patience));
}
