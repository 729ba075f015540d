// The picture's view on its own, fed by a scripted frame source and read back
// from what the window system shows (Qt's offscreen screen holds what the
// window flushed): each frame reaches the screen, and the bars beside the
// picture stay black when a picture of another shape follows.
#include "media/video_view.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Frames of one colour at a given size, drawn as the engine draws them:
// scaled to fill the pixels given with the aspect kept.
class ColourFrames : public media::FrameSource {
public:
    QSize size;
    QRgb colour = qRgb(255, 0, 0);
    QSize videoSize() const override { return size; }
    bool draw(uchar* pixels, QSize target, qsizetype stride) override {
        const QSize shown = size.scaled(target, Qt::KeepAspectRatio);
        const QPoint at((target.width() - shown.width()) / 2, (target.height() - shown.height()) / 2);
        for (int y = 0; y < target.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(pixels + y * stride);
            for (int x = 0; x < target.width(); ++x)
                row[x] = QRect(at, shown).contains(x, y) ? colour : qRgb(0, 0, 0);
        }
        return true;
    }
};

struct VideoViewTest : testing::Test {
    QWidget window;
    media::VideoView* view = new media::VideoView(&window);
    ColourFrames frames;

    void SetUp() override {
        window.resize(320, 180);
        view->setGeometry(window.rect());
        window.show();
        QApplication::processEvents();
    }
    // What the screen shows of the window.
    QImage shown() const {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QRgb rgb(QRgb pixel) { return pixel & 0xFFFFFF; }
};

}  // namespace

TEST_F(VideoViewTest, EachFrameReachesTheScreenAndBarsStayBlackWhenTheShapeChanges) {
    // A wide picture fills the window.
    frames.size = QSize(160, 90);
    view->showFrame(frames, 1);
    QImage screen = shown();
    const qreal ratio = window.devicePixelRatioF();
    ASSERT_EQ(screen.size(), QSize(320, 180) * ratio);
    EXPECT_EQ(rgb(screen.pixel(2, 90 * ratio)), 0xFF0000u);
    EXPECT_EQ(rgb(screen.pixel(screen.width() - 3, 90 * ratio)), 0xFF0000u);

    // The next frame, another colour: it is on the screen at once.
    frames.colour = qRgb(0, 0, 255);
    view->showFrame(frames, 1);
    screen = shown();
    EXPECT_EQ(rgb(screen.pixel(screen.width() / 2, screen.height() / 2)), 0x0000FFu);

    // A 4:3 picture after it (another channel): black bars at the sides, no
    // trace of the wide picture there.
    frames.size = QSize(40, 30);
    frames.colour = qRgb(0, 255, 0);
    view->showFrame(frames, 2);
    screen = shown();
    EXPECT_EQ(rgb(screen.pixel(screen.width() / 2, screen.height() / 2)), 0x00FF00u);
    for (const int x : {2, screen.width() - 3})
        EXPECT_EQ(rgb(screen.pixel(x, screen.height() / 2)), 0u) << x;

    // Its frames go on in place; the bars stay black.
    frames.colour = qRgb(255, 255, 0);
    view->showFrame(frames, 2);
    screen = shown();
    EXPECT_EQ(rgb(screen.pixel(screen.width() / 2, screen.height() / 2)), 0xFFFF00u);
    for (const int x : {2, screen.width() - 3})
        EXPECT_EQ(rgb(screen.pixel(x, screen.height() / 2)), 0u) << x;

    // Back to a wide picture: it fills the window again.
    frames.size = QSize(160, 90);
    view->showFrame(frames, 3);
    screen = shown();
    for (const int x : {2, screen.width() - 3})
        EXPECT_EQ(rgb(screen.pixel(x, screen.height() / 2)), 0xFFFF00u) << x;
}
