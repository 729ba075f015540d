/*
 * Helpers that paint the toolbar a plain colour and then read it back pixel by pixel to compare it
 * with the pictures the window should have drawn. SetUp checks that the screen has 15 twips per
 * pixel and that the background picture is 40 pixels tall, lays the toolbar across the top of the
 * window, and covers it with Marker. Positions passed in are in twips, and a pixel's column is its
 * twips divided by 15. Shows samples the toolbar through Point, while ShowsButtonPlace, ShowsGauge
 * and Untouched compare a Snapshot. Untouched only means something after cover has painted the
 * colour it looks for.
 */
#include "toolbar_fixture.h"

#include <QImage>
#include <cmath>

using forms::Colour;
using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

namespace {
// SetUp asserts this value, so the pixel arithmetic below holds only on such a screen.
constexpr int Tw = 15;    // twips per pixel on the test screen
constexpr int Rows = 40;  // the toolbar's height in pixels

// Drops the alpha byte so canvas and picture pixels compare as 24-bit RGB, the form that Point
// returns.
long rgb(QRgb pixel) {
    return long(pixel & 0xFFFFFF);
}

// Whole pixels inside x1..x2 (twips).
int firstPixel(float x1) {
    return int(std::ceil(x1 / Tw));
}
// Used as an exclusive end: endPixel(2960) is floor(197.33) = 197, so the last pixel checked is
// 196, which spans 2940..2955.
int endPixel(float x2) {
    return int(std::floor(x2 / Tw));
}
}  // namespace

void ToolbarTest::SetUp() {
    WindowTest::SetUp();
    ASSERT_FLOAT_EQ(forms::Screen::TwipsPerPixelX(), Tw);
    ASSERT_FLOAT_EQ(form->img_BGToolbar.Height(), Rows * Tw);
    // The toolbar takes the window's full width and exactly the background picture's height.
    form->ToolBar.Move(0, 0, form->ScaleWidth(), form->img_BGToolbar.Height());
    cover(Marker);
    // Tests that inspect player calls then see only the calls they caused.
    player->calls.clear();  // the start volume, set while loading
}

// `states` needs at least three characters; each one becomes cell 3, the state, of its row.
void ToolbarTest::setStates(const char* states) {
    for (int row = 0; row < 3; ++row)
        form->ToolButtons.at(row)[3] = QString(QChar(states[row]));
}

void ToolbarTest::cover(Colour colour) {
    // The colour is set before Line, so the drawing uses it.
    form->ToolBar.setForeColor(colour);
    form->ToolBar.Line(0, 0, form->ToolBar.Width(), form->ToolBar.Height());
}

AssertionResult ToolbarTest::Shows(const forms::Image& image, float x, float y) const {
    const QImage& picture = image.Picture().image();
    for (int j = 0; j < picture.height(); ++j)
        for (int i = 0; i < picture.width(); ++i) {
            // Picture pixel (i, j) is read at x + 15i, y + 15j twips, one sample per pixel.
            const long seen = form->ToolBar.Point(x + float(i * Tw), y + float(j * Tw));
            if (seen != rgb(picture.pixel(i, j)))
                return AssertionFailure()
                       << "picture pixel (" << i << ", " << j << ") at twips (" << x << ", " << y << ") reads "
                       << std::hex << seen << " instead of " << rgb(picture.pixel(i, j));
        }
    return AssertionSuccess();
}

AssertionResult ToolbarTest::ShowsButtonPlace(float x, float y, const forms::Image* look) const {
    const QImage canvas = form->ToolBar.Snapshot();
    const QImage background = form->img_BGToolbar.Picture().image();
    const QImage picture = look ? look->Picture().image() : QImage();
    // Truncates to the pixel holding the corner: 780 and 180 twips give pixel 52 and row 12.
    const int left = int(x) / Tw, top = int(y) / Tw;
    // From the pixel holding x - 10 to the last whole pixel before x + 250.
    for (int px = int(std::floor((x - 10) / Tw)); px < endPixel(x + 250); ++px)
        for (int py = 0; py < Rows; ++py) {
            const int i = px - left, j = py - top;
            // QImage::valid is false outside the picture and for a null image, so a null look
            // expects background everywhere.
            const bool onPicture = picture.valid(i, j);
            // Background is expected from column 0 of the background picture at that row, so any
            // column must look like the first.
            const long expected = rgb(onPicture ? picture.pixel(i, j) : background.pixel(0, py));
            if (rgb(canvas.pixel(px, py)) != expected)
                return AssertionFailure() << (onPicture ? "picture" : "background") << " expected at pixel (" << px
                                          << ", " << py << "), reads " << std::hex << rgb(canvas.pixel(px, py));
        }
    return AssertionSuccess();
}

AssertionResult ToolbarTest::ShowsGauge(float fillEnd, float knobLeft) const {
    const QImage canvas = form->ToolBar.Snapshot();
    const QImage background = form->img_BGToolbar.Picture().image();
    const QImage track = form->img_Progress.Picture().image();
    const QImage fill = form->img_Progress_Pos.Picture().image();
    // The track's corner at (1980, 220) twips lands on pixel 132, row 14.
    const int trackLeft = 1980 / Tw, trackTop = 220 / Tw;
    for (int px = firstPixel(1900); px < endPixel(2960); ++px)
        for (int py = 0; py < Rows; ++py) {
            const float x0 = float(px * Tw), y0 = float(py * Tw);
            const int i = px - trackLeft, j = py - trackTop;
            long expected;
            const char* what;
            // A pixel counts as knob when it overlaps knobLeft..knobLeft+80 and 220..400; the
            // right and bottom edges are inclusive.
            if (x0 <= knobLeft + 80 && x0 + Tw > knobLeft && y0 <= 400 && y0 + Tw > 220) {
                expected = 0xFFFFFF;
                what = "knob";
            } else if (track.valid(i, j)) {
                // A pixel wholly left of fillEnd must show the fill and one starting at or after
                // it the track. With fillEnd 2700, pixel 180 starts exactly there, so no pixel
                // straddles it.
                if (x0 + Tw <= fillEnd) {
                    expected = rgb(fill.pixel(i, j));
                    what = "fill";
                } else if (x0 >= fillEnd) {
                    expected = rgb(track.pixel(i, j));
                    what = "track";
                } else {
                    continue;  // the pixel where the fill ends
                }
            } else {
                expected = rgb(background.pixel(0, py));
                what = "background";
            }
            if (rgb(canvas.pixel(px, py)) != expected)
                return AssertionFailure() << what << " expected at pixel (" << px << ", " << py << "), reads "
                                          << std::hex << rgb(canvas.pixel(px, py));
        }
    return AssertionSuccess();
}

// Only whole pixels between x1 and x2 are checked, so partly covered pixels at either end may
// differ.
AssertionResult ToolbarTest::Untouched(float x1, float x2, Colour colour) const {
    const QImage canvas = form->ToolBar.Snapshot();
    for (int px = firstPixel(x1); px < endPixel(x2); ++px)
        for (int py = 0; py < Rows; ++py)
            if (rgb(canvas.pixel(px, py)) != long(colour))
                return AssertionFailure() << "pixel (" << px << ", " << py << ") was painted over";
    return AssertionSuccess();
}
