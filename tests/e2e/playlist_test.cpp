// The real executable with playlists: a playlist given on the command line is
// shown (a long name shortened within its cell), its MMS channel plays, its
// live HLS channel shows a moving picture, cold and, after the pointer rested
// on its name, at once from the preroll; the wheel turns its pages, the
// playlist is remembered for the next start; an ASX file plays; and playlists that cannot be read end the program with
// status 2 and one line, before any window.
#include "catalogue/playlist_source.h"
#include "support/fixed_http_server.h"
#include "support/media_http_server.h"
#include "support/stream_server.h"
#include "support/virtual_display.h"
#include "support/test_files.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr QRgb Frame = qRgb(65, 56, 56), Panel = qRgb(21, 21, 21);
constexpr int Patience = 20000;  // ms; generous for a loaded two-core machine

// The executable with its settings in `config`.
LivetvRun Livetv(const QStringList& arguments, const QString& config) {
    return RunLivetv(arguments, {"XDG_CONFIG_HOME=" + config});
}

bool traced(const QString& trace, const QString& event) {
    return TraceEvents(trace).contains(event);
}

// Where the channel list's canvas begins on an 800 x 600 screen at 96 DPI:
// the list panel is centred at 3/4 of the screen, the canvas 100 and 800 twips into it.
constexpr int CanvasX = 100 + 7, CanvasY = 75 + 53;
// The screen pixel of a twip position of the canvas.
int sx(int twips) {
    return CanvasX + twips / 15;
}
int sy(int twips) {
    return CanvasY + twips / 15;
}

}  // namespace

TEST(PlaylistE2E, UnreadablePlaylistsEndWithStatusTwoAndOneLine) {
    QTemporaryDir dir, config;
    FixedHttpServer http;
    ASSERT_TRUE(http.ok());
    http.serve("page.html", 200, "<!DOCTYPE html><html><body>hello</body></html>", "text/html");
    http.serve("big.m3u", 200, "#EXTM3U\n" + QByteArray(catalogue::MaxPlaylistBytes + 1024, '#'));
    const QString binary = WriteFile(dir, "binary.m3u", QByteArray("\x00\x01\x02\xff\xfe garbage \x00", 14));
    const QString empty = WriteFile(dir, "empty.m3u", "#EXTM3U\n#EXTINF:-1,Local\n/etc/passwd\n");
    QFile large(dir.filePath("large.m3u"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(catalogue::MaxPlaylistBytes + 1024));
    large.close();
    // A local list may name local files.
    const LivetvRun local = Livetv({"--playlist", empty, "--channels"}, config.path());
    EXPECT_EQ(local.status, 0);
    EXPECT_EQ(local.out, "1\tLocal\t/etc/passwd\n");
    // A remembered playlist that must survive every failed open.
    const QString kept = WriteFile(dir, "kept.m3u", "#EXTM3U\n#EXTINF:-1,Kept\nhttp://127.0.0.1:9/kept\n");
    ASSERT_EQ(Livetv({"--playlist", kept, "--channels"}, config.path()).status, 0);

    struct Case {
        QString playlist;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath("missing.m3u"), "no such file"},
        {dir.path(), "not a file"},
        {binary, "not a playlist"},
        {large.fileName(), "larger than 128 MiB"},
        {http.url("missing.m3u"), "HTTP 404"},
        {http.url("page.html"), "not a playlist"},
        {http.url("big.m3u"), "larger than 128 MiB"},
        {QStringLiteral("http://127.0.0.1:%1/list.m3u").arg(UnusedPort()), "refused"},
    };
    for (const Case& c : cases) {
        const LivetvRun run = Livetv({"--playlist", c.playlist}, config.path());
        EXPECT_EQ(run.status, 2) << c.playlist.toStdString();
        const QStringList lines = run.errors.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
        EXPECT_TRUE(lines[0].startsWith("livetv: cannot open the playlist")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(c.reason, Qt::CaseInsensitive)) << lines[0].toStdString();
    }
    // Local files in a playlist from the network are left out; none left: status 2, and why.
    http.serve("local.m3u", 200, "#EXTM3U\n#EXTINF:-1,Local\n/etc/passwd\n");
    const LivetvRun remote = Livetv({"--playlist", http.url("local.m3u")}, config.path());
    EXPECT_EQ(remote.status, 2);
    EXPECT_TRUE(remote.errors.contains("no channel that can be played")) << remote.errors.toStdString();
    EXPECT_TRUE(remote.errors.contains("1 entry left out")) << remote.errors.toStdString();

    // The remembered playlist is still the one that opened.
    const LivetvRun listing = Livetv({"--channels"}, config.path());
    EXPECT_EQ(listing.out, "1\tKept\thttp://127.0.0.1:9/kept\n");
}

TEST(PlaylistE2E, APlaylistIsShownPlaysTurnsPagesAndIsRememberedAtTheNextStart) {
    StreamServer server({QStringLiteral("zb12")});
    ASSERT_TRUE(server.ok());
    MediaHttpServer media;
    ASSERT_TRUE(media.ok());
    const QString hls = media.url(MediaHttpServer::HlsLive);
    QTemporaryDir dir, config;
    // The first channel has a long name and plays the local MMS stream, the
    // second the live HLS stream; 59 more fill a few pages.
    QByteArray list =
        "#EXTM3U\n#EXTINF:-1 group-title=\"Test\",A long channel name much wider than its cell 超长频道名\n" +
        server.url("zb12").toUtf8() + "\n#EXTINF:-1,HLS 直播\n" + hls.toUtf8() + "\n";
    for (int i = 3; i <= 61; ++i)
        list += "#EXTINF:-1,Ch " + QByteArray::number(i) + "\nhttp://127.0.0.1:9/" + QByteArray::number(i) + "\n";
    const QString playlist = WriteFile(dir, "my list.m3u", list);
    const QString trace = dir.filePath("trace.log");

    VirtualDisplay display(800, 600);
    ASSERT_TRUE(display.ok());
    QImage firstPage;
    {
        PlayerProcess player(display, {"--playlist", playlist},
                             {"LIVETV_TRACE=" + trace, "XDG_CONFIG_HOME=" + config.path()});
        ASSERT_TRUE(waitUntil([&] { return traced(trace, "page-drawn"); }, 20000)) << player.output().toStdString();
        firstPage = display.screenshot();

        // The long name: text at its start, nothing between its room's end and the next column.
        EXPECT_GT(brightest(firstPage, QRect(QPoint(sx(500), sy(560)), QPoint(sx(2000), sy(800)))), 200);
        EXPECT_EQ(brightest(firstPage, QRect(QPoint(sx(500 + 2250 + 45), sy(500 + 15)),
                                             QPoint(sx(500 + 3000 - 45), sy(500 + 580 - 30)))),
                  qRed(Panel));

        // The wheel over the list turns to the next page and back.
        const QRect firstCell(QPoint(sx(500), sy(500)), QPoint(sx(2700), sy(1000)));
        display.moveTo(sx(1500), sy(2500));
        display.click(sx(1500), sy(2500), 5);
        EXPECT_TRUE(
            waitUntil([&] { return display.screenshot().copy(firstCell) != firstPage.copy(firstCell); }, 10000));
        display.click(sx(1500), sy(2500), 4);
        EXPECT_TRUE(
            waitUntil([&] { return display.screenshot().copy(firstCell) == firstPage.copy(firstCell); }, 10000));

        // A click on the long name plays its MMS stream.
        display.click(sx(800), sy(700));
        EXPECT_TRUE(waitUntil([&] { return traced(trace, "state 3"); }, 30000)) << player.output().toStdString();
        EXPECT_TRUE(traced(trace, "url " + server.url("zb12")));

        // The list again from its button (the toolbar shows while the pointer moves).
        const auto openList = [&] {
            display.wiggle(400, 540);
            display.click(20, 20);
            return waitUntil(
                [&] {
                    const QImage s = display.screenshot();
                    return s.pixel(100, 300) == Frame && s.pixel(101, 300) == Panel;
                },
                Patience);
        };
        const QRect video(200, 150, 400, 300);  // the middle of the window
        const QPoint hlsName(sx(3500 + 300), sy(500 + 200));

        // A click on the HLS name plays the live stream: the picture moves.
        ASSERT_TRUE(openList());
        display.click(hlsName.x(), hlsName.y());
        EXPECT_TRUE(waitUntil([&] { return traced(trace, "url " + hls); }, Patience));
        EXPECT_TRUE(display.pictureMoves(video, Patience)) << TraceEvents(trace).join('\n').toStdString();

        // The pointer rests on the HLS name until its preroll is ready; a
        // click then starts it from the preroll, the picture shown before any
        // load of the stream, and moving on.
        ASSERT_TRUE(openList());
        display.moveTo(hlsName.x(), hlsName.y());
        waitUntil([] { return false; }, 600);  // longer than the rest before a preroll
        ASSERT_TRUE(waitUntil(
            [&] {
                const QStringList events = TraceEvents(trace);
                const qsizetype asked = events.lastIndexOf("preroll " + hls);
                return asked >= 0 && events.indexOf("preroll-ready", asked) > asked;
            },
            Patience))
            << TraceEvents(trace).join('\n').toStdString();
        display.click(hlsName.x(), hlsName.y());
        QStringList events;
        qsizetype set = -1, shown = -1;
        EXPECT_TRUE(waitUntil(
            [&] {
                events = TraceEvents(trace);
                set = events.lastIndexOf("url " + hls);
                shown = events.indexOf("picture-shown", set + 1);
                return set > events.indexOf("url " + hls) && shown > set;
            },
            Patience))
            << events.join('\n').toStdString();
        ASSERT_GT(set, 0);
        EXPECT_EQ(events.value(set + 1), "start served-by-preroll") << events.join('\n').toStdString();
        EXPECT_TRUE(events.mid(set, shown - set).filter(QRegularExpression("^load ")).isEmpty())
            << events.join('\n').toStdString();
        EXPECT_TRUE(display.pictureMoves(video, Patience));
    }

    // The next start, without --playlist, shows the same list.
    QFile::remove(trace);
    PlayerProcess again(display, {}, {"LIVETV_TRACE=" + trace, "XDG_CONFIG_HOME=" + config.path()});
    ASSERT_TRUE(waitUntil([&] { return traced(trace, "page-drawn"); }, 20000)) << again.output().toStdString();
    const QRect names(QPoint(sx(0), sy(0)), QPoint(sx(8000), sy(4000)));
    EXPECT_TRUE(waitUntil([&] { return display.screenshot().copy(names) == firstPage.copy(names); }, 5000));
}

TEST(PlaylistE2E, AnAsxFilePointingAtAnMmsServerPlays) {
    StreamServer server({QStringLiteral("asx")});
    ASSERT_TRUE(server.ok());
    QTemporaryDir dir, config;
    const QString asx = WriteFile(dir, "channels.asx",
                                  "<ASX version=\"3.0\">\n<ENTRY>\n<TITLE>ASX 频道</TITLE>\n<REF HREF=\"" +
                                      server.url("asx").toUtf8() + "\"/>\n</ENTRY>\n</ASX>\n");
    const LivetvRun listing = Livetv({"--playlist", asx, "--channels"}, config.path());
    EXPECT_EQ(listing.out, QStringLiteral("1\tASX 频道\t%1\n").arg(server.url("asx")));

    const QString trace = dir.filePath("trace.log");
    VirtualDisplay display(800, 600);
    ASSERT_TRUE(display.ok());
    PlayerProcess player(display, {}, {"LIVETV_TRACE=" + trace, "XDG_CONFIG_HOME=" + config.path()});
    ASSERT_TRUE(waitUntil([&] { return traced(trace, "page-drawn"); }, 20000)) << player.output().toStdString();
    display.moveTo(sx(700), sy(650));
    display.click(sx(700), sy(650));
    EXPECT_TRUE(waitUntil([&] { return traced(trace, "state 3"); }, 30000)) << player.output().toStdString();
}
