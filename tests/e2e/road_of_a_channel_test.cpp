// The whole road of a channel in the real program on a real X server: the
// list, hover and click, the picture, stop and play from the space bar, the
// list again, the volume gauge, the resting pointer, and the close button; and
// a radio channel, whose name stands in for the picture it does not have.
#include "forms/controls.h"
#include "support/malformed_server.h"
#include "support/stream_server.h"
#include "support/virtual_display.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr QRgb Frame = qRgb(65, 56, 56), Panel = qRgb(21, 21, 21), Marked = qRgb(112, 168, 12),
               White = qRgb(255, 255, 255);
constexpr int Patience = 20000;  // ms; generous for a loaded two-core machine

QImage skin(const char* name) {
    return QImage(QStringLiteral(":/assets/skin/") + QLatin1String(name)).convertToFormat(QImage::Format_RGB32);
}

// Whether the screenshot shows `picture` with its top-left at (x, y), allowing
// for the small differences of JPEG decoding.
bool shows(const QImage& screen, int x, int y, const QImage& picture) {
    int off = 0;
    for (int py = 0; py < picture.height(); py += 3)
        for (int px = 0; px < picture.width(); px += 3)
            if (colourDistance(screen.pixel(x + px, y + py), picture.pixel(px, py)) > 24)
                ++off;
    return off * 9 < picture.width() * picture.height() / 50;
}

class RoadOfAChannel : public testing::Test {
protected:
    void start(int width, int height, const QStringList& paths, ClipKind kind = ClipKind::Television) {
        server = std::make_unique<StreamServer>(paths, QString(), kind);
        ASSERT_TRUE(server->ok());
        startPlayer(width, height, server->port());
    }

    // The player on a screen of its own, its server A at `port` of 127.0.0.1.
    void startPlayer(int width, int height, int port) {
        display = std::make_unique<VirtualDisplay>(width, height);
        ASSERT_TRUE(display->ok());
        trace = trashcan.filePath("trace.log");
        player = std::make_unique<PlayerProcess>(*display,
                                                 QStringList{"--server", QStringLiteral("A=127.0.0.1:%1").arg(port)},
                                                 QStringList{"LIVETV_TRACE=" + trace});
        ASSERT_TRUE(player->running());
    }

    bool screenShows(const std::function<bool(const QImage&)>& condition, int ms = Patience) {
        return waitUntil([&] { return condition(display->screenshot()); }, ms);
    }

    QStringList traceLines() const { return TraceLines(trace); }
    bool traced(const QString& event, int ms = Patience) {
        return waitUntil([&] { return traceLines().filter(event).size() > 0; }, ms);
    }
    int tracedCount(const QString& event) const { return int(traceLines().filter(event).size()); }
    // The player's state as it last reported it.
    int lastState() const {
        const QStringList states = traceLines().filter(" state ");
        return states.isEmpty() ? -1 : states.last().section(' ', -1).toInt();
    }

    QTemporaryDir trashcan;
    QString trace;
    std::unique_ptr<StreamServer> server;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<PlayerProcess> player;
};

}  // namespace

class WholeRoad : public RoadOfAChannel, public testing::WithParamInterface<QSize> {};

TEST_P(WholeRoad, FromTheListToThePictureAndBack) {
    // Places from the layout: the list panel is three quarters of the screen in
    // its middle; the first name's cell starts 40 and 86.7 pixels inside it.
    const int w = GetParam().width(), h = GetParam().height();
    const int left = w / 8, right = w - w / 8 - 1, middle = h / 2;
    const int nameX = left + 40, nameY = h / 8 + 87;
    start(w, h, {"zb12", "zb11"});
    const QImage disabledList = skin("img_TVList_Disabled.png"), normalList = skin("img_TVList.png");

    // The list panel, framed, in the middle.
    ASSERT_TRUE(screenShows([&](const QImage& s) {
        return s.pixel(left, middle) == Frame && s.pixel(left + 1, middle) == Panel && s.pixel(right, middle) == Frame;
    })) << player->output().toStdString();

    // The toolbar along the top with its buttons disabled.
    display->wiggle(w / 2, h - 60);
    EXPECT_TRUE(screenShows([&](const QImage& s) { return shows(s, 12, 12, disabledList); }, 5000));

    // The first name marks green under the pointer.
    display->wiggle(nameX + 82, nameY + 13, 2);
    EXPECT_TRUE(screenShows([&](const QImage& s) {
        return s.pixel(nameX + 132, nameY + 18) == Marked && s.pixel(nameX - 28, nameY + 18) == Marked;
    }));

    // A click starts it: the list goes, the player connects, buffers and plays,
    // and the picture fills the window under the toolbar.
    display->click(nameX + 82, nameY + 13);
    ASSERT_TRUE(traced("url mms://127.0.0.1:" + QString::number(server->port()) + "/zb12"));
    // Connecting and buffering, unless the pointer's rest on the name had the channel prerolled.
    if (!traced("start served-by-preroll", 0)) {
        EXPECT_TRUE(traced(" state 9"));
        EXPECT_TRUE(traced(" state 6"));
    }
    ASSERT_TRUE(traced(" state 3"));
    ASSERT_TRUE(traced("picture-shown")) << traceLines().join('\n').toStdString();
    EXPECT_TRUE(
        screenShows([&](const QImage& s) { return distinctColours(s, QRect(w / 4, h / 4, w / 2, h / 2)) > 12; }));
    EXPECT_TRUE(traced("千比特/秒"));
    display->wiggle(w / 2, h - 60);
    EXPECT_TRUE(screenShows([&](const QImage& s) { return shows(s, 12, 12, normalList); }, 5000));

    // Space stops a playing channel (only while it plays, not while it buffers):
    // the stop picture shows in the middle.
    const QImage stopPicture = skin("img_AD.jpg");
    ASSERT_TRUE(waitUntil([&] { return lastState() == 3; }, Patience));
    display->key("space");
    EXPECT_TRUE(traced(" stop"));
    const int stopX = (w - 800) / 2, stopY = (h - 526) / 2;
    EXPECT_TRUE(screenShows([&](const QImage& s) { return shows(s, stopX, stopY, stopPicture); }));

    // Space again plays the same channel: the picture is back.
    ASSERT_TRUE(waitUntil([&] { return lastState() == 1; }, Patience));
    display->key("space");
    EXPECT_TRUE(waitUntil([&] { return tracedCount("picture-shown") >= 2; }, Patience))
        << traceLines().join('\n').toStdString();
    EXPECT_TRUE(screenShows([&](const QImage& s) { return !shows(s, stopX, stopY, stopPicture); }));

    // The gauge: volume 80 puts the knob at 177..182 px; a click at its middle gives 50.
    display->wiggle(w / 2, h - 60);
    EXPECT_TRUE(
        screenShows([](const QImage& s) { return s.pixel(180, 20) == White && s.pixel(162, 20) != White; }, 5000));
    display->click(162, 20);
    EXPECT_TRUE(
        screenShows([](const QImage& s) { return s.pixel(162, 20) == White && s.pixel(180, 20) != White; }, 5000));

    // The list button stops the channel and shows the list at its page.
    display->click(20, 20);
    EXPECT_TRUE(waitUntil([&] { return tracedCount(" stop") >= 2; }, Patience));
    EXPECT_TRUE(screenShows(
        [&](const QImage& s) { return s.pixel(left, middle) == Frame && s.pixel(left + 1, middle) == Panel; }));

    // A resting pointer: the toolbar slides away and the pointer hides.
    display->moveTo(w / 2, h - 60);
    EXPECT_TRUE(screenShows(
        [&](const QImage& s) { return !shows(s, 12, 12, disabledList) && s.pixel(20, 20) == qRgb(0, 0, 0); }));
    EXPECT_TRUE(waitUntil([&] { return !display->cursorVisible(); }, Patience));
    // A moving pointer brings both back.
    display->wiggle(w / 2 + 20, h - 60, 8);
    EXPECT_TRUE(display->cursorVisible());
    EXPECT_TRUE(screenShows([&](const QImage& s) { return shows(s, 12, 12, disabledList); }, 5000));

    // The close button ends the program.
    display->click(w - 25, 20);
    EXPECT_EQ(player->waitForExit(10000), 0) << player->output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeRoad, testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         [](const testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST_F(RoadOfAChannel, PagesAt800x600) {
    // 16 channels a page: entry 17 (济南, /zb20) is the first name of page 2.
    start(800, 600, {"zb20"});
    ASSERT_TRUE(screenShows([](const QImage& s) { return s.pixel(100, 300) == Frame && s.pixel(101, 300) == Panel; }))
        << player->output().toStdString();
    const QImage before = display->screenshot();
    display->click(550, 495);  // 下一页
    EXPECT_TRUE(
        screenShows([&](const QImage& s) { return s.copy(107, 129, 580, 340) != before.copy(107, 129, 580, 340); }));
    display->click(200, 175);  // the first name of page 2
    EXPECT_TRUE(traced("url mms://127.0.0.1:" + QString::number(server->port()) + "/zb20"));
    EXPECT_TRUE(traced("picture-shown"));
}

// A channel whose server answers garbage ends on the stop screen: the stop
// picture, and over its middle the status panel with the player's reason in
// its status line. The space bar, pressed as a user does, connects again.
TEST_F(RoadOfAChannel, AChannelThatFailsEndsOnTheStopScreenAndSpaceTriesAgain) {
    MalformedServer garbage;
    ASSERT_TRUE(garbage.ok());
    constexpr int GarbageThenClose = 31;
    garbage.setVariant(GarbageThenClose);
    const int w = 1024, h = 768;
    startPlayer(w, h, garbage.port());
    ASSERT_TRUE(screenShows([&](const QImage& s) { return s.pixel(w / 8, h / 2) == Frame; }))
        << player->output().toStdString();

    display->click(w / 8 + 40 + 82, h / 8 + 87 + 13);  // the first name
    ASSERT_TRUE(waitUntil([&] { return garbage.connections() >= 1; }, Patience));
    ASSERT_TRUE(waitUntil([&] { return lastState() == 1; }, Patience)) << traceLines().join('\n').toStdString();
    const QString reason = traceLines().filter(" status ").last().section(QStringLiteral(" status "), 1);
    EXPECT_FALSE(reason.isEmpty());

    // The stop picture above and below the panel; the panel with text in its status line.
    const QImage stopPicture = skin("img_AD.jpg");
    const int stopX = (w - 800) / 2, stopY = (h - 526) / 2;
    const QRect panel((w - 333) / 2, (h - 49) / 2, 333, 49);
    const auto litText = [&](const QImage& s) {
        int lit = 0;
        for (int y = panel.top() + 12; y < panel.bottom() - 8; ++y)
            for (int x = panel.left() + 12; x < panel.right() - 12; ++x)
                lit += colourDistance(s.pixel(x, y), Panel) > 60;
        return lit;
    };
    EXPECT_TRUE(screenShows([&](const QImage& s) {
        return shows(s, stopX, stopY, stopPicture.copy(0, 0, 800, panel.top() - stopY - 4)) &&
               shows(s, stopX, panel.bottom() + 4, stopPicture.copy(0, panel.bottom() + 4 - stopY, 800, 100)) &&
               s.pixel(panel.right() - 8, panel.center().y()) == Panel && litText(s) > 40;
    })) << reason.toStdString();

    // Still so a while later, the pointer at rest, until the user acts.
    waitUntil([] { return false; }, 3000);
    EXPECT_TRUE(litText(display->screenshot()) > 40);
    const int before = garbage.connections();
    display->key("space");
    EXPECT_TRUE(waitUntil([&] { return garbage.connections() > before; }, Patience))
        << traceLines().join('\n').toStdString();
}

// A radio channel (sound alone): it plays as a picture would, the status panel
// goes, the caption shows the bit rate, and the channel's name stands centred
// on black where the picture would be.
TEST_F(RoadOfAChannel, ARadioChannelShowsItsNameOnBlack) {
    const int w = 1024, h = 768;
    const int nameX = w / 8 + 40, nameY = h / 8 + 87;  // the first name of the list
    start(w, h, {"zb12"}, ClipKind::Radio);
    ASSERT_TRUE(screenShows([&](const QImage& s) { return s.pixel(w / 8, h / 2) == Frame; }))
        << player->output().toStdString();
    display->click(nameX + 82, nameY + 13);
    ASSERT_TRUE(traced(" state 3")) << traceLines().join('\n').toStdString();
    if (!traced("start served-by-preroll", 0)) {
        EXPECT_TRUE(traced(" state 9", 0));
        EXPECT_TRUE(traced(" state 6", 0));
    }
    EXPECT_TRUE(traced(" state 10", 0));
    EXPECT_TRUE(traced("still-picture on"));
    EXPECT_TRUE(traced("status 正在播放 ")) << "the bit rate, which the caption shows";
    EXPECT_TRUE(traced(" 千比特/秒"));

    // Below the toolbar: black, the name's ink in the middle, no status panel's frame.
    const QRect area(0, 60, w, h - 120);
    EXPECT_TRUE(screenShows([&](const QImage& s) {
        const QRect ink = inkBounds(s, area);
        bool panel = false;
        for (int y = area.top(); y <= area.bottom() && !panel; y += 2)
            for (int x = 0; x < w && !panel; x += 2)
                panel = s.pixel(x, y) == Frame;
        return !panel && ink.width() > w / 8 && ink.width() < w * 9 / 10 && ink.height() < h / 4 &&
               std::abs(ink.center().x() - w / 2) <= 12 && std::abs(ink.center().y() - h / 2) <= 12;
    })) << traceLines().join('\n').toStdString();
    EXPECT_FALSE(traced("picture-shown", 0));
}
