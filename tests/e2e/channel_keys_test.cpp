// The channel keys in the real program on a real X server: after a click on
// the first channel, Down, Down, Up, Up play the channels in that order with
// a moving picture after each, and the changes that follow a change in the
// same direction are served by the preroll that change asked for.
#include "support/stream_server.h"
#include "support/virtual_display.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int Patience = 20000;  // ms; generous for a loaded two-core machine
constexpr QRgb Frame = qRgb(65, 56, 56), Panel = qRgb(21, 21, 21);

class ChannelKeys : public testing::Test {
protected:
    void SetUp() override {
        // The first three channels of the catalogue live on server A at these paths.
        server = std::make_unique<StreamServer>(QStringList{"zb12", "zb11", "zb10"});
        ASSERT_TRUE(server->ok());
        display = std::make_unique<VirtualDisplay>(Width, Height);
        ASSERT_TRUE(display->ok());
        trace = trashcan.filePath("trace.log");
        player = std::make_unique<PlayerProcess>(
            *display, QStringList{"--server", QStringLiteral("A=127.0.0.1:%1").arg(server->port())},
            QStringList{"LIVETV_TRACE=" + trace});
        ASSERT_TRUE(player->running());
    }

    QString address(const char* path) const { return server->url(QLatin1String(path)); }
    QStringList traceLines() const { return TraceLines(trace); }
    // The addresses set, in order, and for each whether a preroll served it.
    struct Start {
        QString address;
        bool served;
    };
    std::vector<Start> starts() const {
        const QStringList lines = traceLines();
        std::vector<Start> found;
        for (int i = 0; i < lines.size(); ++i) {
            const int at = lines[i].indexOf(" url ");
            if (at >= 0)
                found.push_back(
                    {lines[i].mid(at + 5), i + 1 < lines.size() && lines[i + 1].contains(" start served-by-preroll")});
        }
        return found;
    }
    // Whether the preroll last asked for `path` has its first clean picture.
    bool prerollReady(const char* path) const {
        const QStringList lines = traceLines();
        int asked = int(lines.size()) - 1;
        while (asked >= 0 && !lines[asked].endsWith(" preroll " + address(path)))
            --asked;
        return asked >= 0 && !lines.mid(asked).filter(" preroll-ready").isEmpty();
    }
    // Whether the middle of the screen shows a moving picture.
    bool pictureMoves() const {
        return display->pictureMoves(QRect(Width / 4, Height / 4, Width / 2, Height / 2), Patience);
    }
    // Presses `key` and waits for the address it sets to play.
    void change(const QString& key, const char* path, size_t startsBefore) {
        display->key(key);
        ASSERT_TRUE(waitUntil([&] { return starts().size() > startsBefore; }, Patience)) << key.toStdString();
        EXPECT_EQ(starts().back().address, address(path));
        EXPECT_TRUE(pictureMoves()) << "after " << key.toStdString() << " to " << path;
    }

    static constexpr int Width = 1024, Height = 768;
    QTemporaryDir trashcan;
    QString trace;
    std::unique_ptr<StreamServer> server;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<PlayerProcess> player;
};

}  // namespace

TEST_F(ChannelKeys, DownDownUpUpPlayTheNeighboursAndAChangeInARowIsServedByThePreroll) {
    // The list panel, then a click on the first name: channel 1.
    const int left = Width / 8, nameX = left + 40, nameY = Height / 8 + 87;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage s = display->screenshot();
            return s.pixel(left, Height / 2) == Frame && s.pixel(left + 1, Height / 2) == Panel;
        },
        Patience))
        << player->output().toStdString();
    display->click(nameX + 82, nameY + 13);
    ASSERT_TRUE(waitUntil([&] { return starts().size() == 1; }, Patience));
    ASSERT_EQ(starts()[0].address, address("zb12"));
    ASSERT_TRUE(pictureMoves());

    change("Down", "zb11", 1);
    ASSERT_TRUE(waitUntil([&] { return prerollReady("zb10"); }, Patience)) << traceLines().join('\n').toStdString();
    change("Down", "zb10", 2);
    // Channel 4 is not served here: its preroll fails, and the way back starts as any channel.
    change("Up", "zb11", 3);
    ASSERT_TRUE(waitUntil([&] { return prerollReady("zb12"); }, Patience)) << traceLines().join('\n').toStdString();
    change("Prior", "zb12", 4);  // Page Up

    const std::vector<Start> all = starts();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_FALSE(all[1].served) << "the first key change starts cold";
    EXPECT_TRUE(all[2].served) << "the second, in the same direction, comes from the preroll";
    EXPECT_FALSE(all[3].served) << "the turn back was not prerolled";
    EXPECT_TRUE(all[4].served) << "the next in the new direction was";
    EXPECT_TRUE(player->running());
}
