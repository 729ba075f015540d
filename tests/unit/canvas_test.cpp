// The picture box as a drawing surface, read back pixel by pixel.
#include "forms/controls.h"

#include "forms/errors.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace forms;

namespace {
constexpr Colour Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255);

struct Canvas : testing::Test {
    Form form;
    PictureBox box{form};
    void SetUp() override {
        ASSERT_FLOAT_EQ(Screen::TwipsPerPixelX(), 15);
        box.Move(0, 0, 600, 450);  // 40 x 30 pixels
        box.setForeColor(RGB(21, 21, 21));
        box.Line(0, 0, box.Width(), box.Height());
    }
    // The pixel at pixel coordinates.
    long at(int x, int y) const { return box.Point(x * 15.0f, y * 15.0f); }
};
}  // namespace

TEST_F(Canvas, FilledBoxCoversBothCornersPixels) {
    box.setForeColor(Red);
    box.Line(30, 45, 60, 75);  // pixels 2..4 x 3..5
    EXPECT_EQ(at(2, 3), long(Red));
    EXPECT_EQ(at(4, 5), long(Red));
    EXPECT_EQ(at(1, 3), long(RGB(21, 21, 21)));
    EXPECT_EQ(at(5, 5), long(RGB(21, 21, 21)));
    EXPECT_EQ(at(4, 6), long(RGB(21, 21, 21)));
}

TEST_F(Canvas, EqualCornersStillPaintOnePixelColumn) {
    box.setForeColor(Blue);
    box.Line(150, 0, 150, 450);
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(at(10, y), long(Blue)) << y;
    EXPECT_NE(at(9, 5), long(Blue));
    EXPECT_NE(at(11, 5), long(Blue));
}

TEST_F(Canvas, PanelFrameIsOnePixelWideOnAllFourSides) {
    const float w = box.Width(), h = box.Height(), px = 15, py = 15;
    box.setForeColor(RGB(65, 56, 56));
    box.Line(0, 0, w - px, py);
    box.Line(0, 0, px, h);
    box.Line(w - px, 0, w - px, h);
    box.Line(0, h, w, h - py);
    box.setForeColor(RGB(21, 21, 21));
    box.Line(px, py, w - 2 * px, h - 2 * py);
    const long frame = RGB(65, 56, 56), inside = RGB(21, 21, 21);
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(at(x, 0), frame) << x;
        EXPECT_EQ(at(x, 29), frame) << x;
        if (x > 0 && x < 39) {
            EXPECT_EQ(at(x, 1), inside) << x;
            EXPECT_EQ(at(x, 28), inside) << x;
        }
    }
    for (int y = 0; y < 30; ++y) {
        EXPECT_EQ(at(0, y), frame) << y;
        EXPECT_EQ(at(39, y), frame) << y;
        if (y > 0 && y < 29) {
            EXPECT_EQ(at(1, y), inside) << y;
            EXPECT_EQ(at(38, y), inside) << y;
        }
    }
}

TEST_F(Canvas, PrintDrawsInForeColorAndLeavesTheBackground) {
    box.setForeColor(RGB(255, 255, 255));
    box.setCurrentX(30);
    box.setCurrentY(30);
    box.setFontSize(13);
    box.Print("频道");
    const QImage image = box.Snapshot();
    int white = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            if (p == 0xFFFFFF) {
                ++white;
                EXPECT_GE(x, 2);
                EXPECT_GE(y, 2);
            } else if (p != RGB(21, 21, 21)) {
                ++other;  // anti-aliased edges
            }
        }
    EXPECT_GT(white, 10);
    EXPECT_EQ(at(1, 1), long(RGB(21, 21, 21)));
}

TEST_F(Canvas, PaintPictureStretchesAndCropsTheSource) {
    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(Qt::red);
    source.setPixel(2, 0, qRgb(0, 0, 255));
    source.setPixel(3, 0, qRgb(0, 0, 255));
    source.setPixel(2, 1, qRgb(0, 0, 255));
    source.setPixel(3, 1, qRgb(0, 0, 255));
    const QString file = QDir::tempPath() + "/livetv-canvas-test.png";
    ASSERT_TRUE(source.save(file));
    const Picture picture(file);

    box.PaintPicture(picture, 0, 0);  // own size: 4 x 2 pixels
    EXPECT_EQ(at(0, 0), long(Red));
    EXPECT_EQ(at(3, 1), long(Blue));
    EXPECT_EQ(at(4, 0), long(RGB(21, 21, 21)));

    box.PaintPicture(picture, 0, 150, 600, 30);  // stretched over the width
    EXPECT_EQ(at(0, 10), long(Red));
    EXPECT_EQ(at(19, 11), long(Red));
    EXPECT_EQ(at(20, 10), long(Blue));
    EXPECT_EQ(at(39, 11), long(Blue));

    box.PaintPicture(picture, 300, 300, 15, 30, 0, 0, 15, 30);  // its leftmost column only
    EXPECT_EQ(at(20, 20), long(Red));
    EXPECT_EQ(at(21, 20), long(RGB(21, 21, 21)));
}

TEST_F(Canvas, APictureIsDrawnFromTheVersionForTheScreensRatio) {
    // Its own 4 x 2 pixels are red; its 2x version, 8 x 4, is blue.
    const QTemporaryDir folder;
    QImage own(4, 2, QImage::Format_RGB32), twice(8, 4, QImage::Format_RGB32);
    own.fill(Qt::red);
    twice.fill(Qt::blue);
    ASSERT_TRUE(own.save(folder.filePath("pic.png")) && twice.save(folder.filePath("pic@2x.png")));
    ASSERT_TRUE(own.save(folder.filePath("single.png")));
    const Picture picture(folder.filePath("pic.png")), single(folder.filePath("single.png"));

    // Sizes are the picture's own; the version follows the ratio.
    EXPECT_EQ(QSize(picture.PixelWidth(), picture.PixelHeight()), QSize(4, 2));
    const struct {
        double ratio;
        QSize size;
        QRgb colour;
    } versions[] = {{0.75, {4, 2}, qRgb(255, 0, 0)}, {1, {4, 2}, qRgb(255, 0, 0)},
                    {1.25, {5, 3}, qRgb(0, 0, 255)},  // the 2x version scaled down
                    {1.5, {6, 3}, qRgb(0, 0, 255)},  {2, {8, 4}, qRgb(0, 0, 255)},
                    {3, {8, 4}, qRgb(0, 0, 255)}};
    for (const auto& v : versions) {
        const QImage& image = picture.imageFor(v.ratio);
        EXPECT_EQ(image.size(), v.size) << v.ratio;
        EXPECT_EQ(image.pixel(0, 0), v.colour) << v.ratio;
        EXPECT_EQ(single.imageFor(v.ratio).size(), QSize(4, 2)) << v.ratio;  // no 2x version: its own
    }
    EXPECT_DOUBLE_EQ(picture.imageFor(1.5).devicePixelRatio(), 1.5);

    // The canvas draws the version for its own ratio, at the picture's own size in logical pixels.
    box.PaintPicture(picture, 0, 0);
    const long drawn = qApp->devicePixelRatio() > 1 ? long(Blue) : long(Red);
    EXPECT_EQ(at(0, 0), drawn);
    EXPECT_EQ(at(3, 1), drawn);
    EXPECT_EQ(at(4, 1), long(RGB(21, 21, 21)));
    EXPECT_EQ(at(3, 2), long(RGB(21, 21, 21)));

    // A 2x version that cannot be read is an error, as the picture itself would be.
    QFile broken(folder.filePath("broken@2x.png"));
    ASSERT_TRUE(own.save(folder.filePath("broken.png")) && broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_THROW(Picture(folder.filePath("broken.png")), RuntimeError);

    // One whose header reads but whose pixels do not (read only when a ratio
    // above 1 first asks for it) leaves the picture at its own size.
    QFile png(folder.filePath("pic@2x.png")), cut(folder.filePath("cut@2x.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
    QByteArray bytes = png.readAll();  // its pixels spoilt: their chunk's check fails
    const qsizetype pixels = bytes.indexOf("IDAT");
    ASSERT_GT(pixels, 0);
    for (qsizetype i = pixels + 4; i < pixels + 8; ++i)
        bytes[i] = char(~bytes[i]);
    cut.write(bytes);
    cut.close();
    ASSERT_TRUE(own.save(folder.filePath("cut.png")));
    const Picture truncated(folder.filePath("cut.png"));
    for (const double ratio : {1.5, 2.0}) {
        EXPECT_EQ(truncated.imageFor(ratio).size(), QSize(4, 2)) << ratio;
        EXPECT_EQ(truncated.imageFor(ratio).pixel(0, 0), qRgb(255, 0, 0)) << ratio;
    }
}

TEST_F(Canvas, ABoxNothingWasDrawnOnIsBlackUntilItsFirstDrawing) {
    PictureBox blank{form};
    blank.Move(0, 0, 300, 150);  // 20 x 10 pixels
    form.Show();
    EXPECT_EQ(blank.Point(15, 15), 0);
    EXPECT_EQ(blank.Point(300, 15), -1);  // outside
    QImage shown = blank.Snapshot();
    EXPECT_EQ(shown.size(), QSize(20, 10));
    EXPECT_EQ(shown.pixel(19, 9) & 0xFFFFFF, 0u);
    shown = blank.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1) & 0xFFFFFF, 0u);

    // Resized, then drawn on: the drawing lands at the new size on black.
    blank.Move(0, 0, 600, 300);
    blank.setForeColor(Red);
    blank.Line(450, 150, 600, 300);  // pixels 30..39 x 10..19
    EXPECT_EQ(blank.Point(585, 285), long(Red));
    EXPECT_EQ(blank.Point(435, 285), 0);
    shown = blank.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), QSize(40, 20) * blank.widget()->devicePixelRatioF());
    EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1) & 0xFFFFFF, QRgb(0xFF0000));
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0u);
}

TEST_F(Canvas, ContentSurvivesAResizeAndSizesReadBackAsWritten) {
    box.setForeColor(Red);
    box.Line(0, 0, 15, 15);
    box.Move(0, 0, 900.5f, 300);
    EXPECT_FLOAT_EQ(box.Width(), 900.5f);
    EXPECT_EQ(at(1, 1), long(Red));
    EXPECT_EQ(box.Point(899, 10), long(RGB(0, 0, 0)));  // new area
    box.setWidth(-200);                                 // a negative size reads back but paints nothing
    EXPECT_FLOAT_EQ(box.Width(), -200);
    box.Line(0, 0, 100, 100);
    EXPECT_EQ(box.Point(0, 0), -1);
}
