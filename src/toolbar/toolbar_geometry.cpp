/*
 * Turns button-table text and window sizes into toolbar positions and pointer hit tests. Row
 * fields are parsed from text on each read, the gauge shifts right as rows are added, and VolumeAt
 * and FillWidth convert between a track position and a 0 to 100 volume.
 */
#include "toolbar/toolbar_geometry.h"

#include "forms/text_and_numbers.h"

using forms::Checked16;
using forms::CInt;
using forms::Val;

namespace toolbar {

namespace {
// Buttons are square hit areas of this many twips, measured from each row's left and top.
constexpr float ButtonSize = 240;
// The close button and the gauge share the band from 180 to 420 down the toolbar.
constexpr float BandTop = 180, BandBottom = 420;
}  // namespace

float ButtonLeft(const ButtonRow& row) {
    return float(Val(row[1]));
}
float ButtonTop(const ButtonRow& row) {
    return float(Val(row[2]));
}
int16_t ButtonState(const ButtonRow& row) {
    return CInt(Val(row[3]));
}

int16_t GaugeBase(std::size_t rows) {
    return Checked16(600LL * (long long)rows);
}
int16_t GaugeLeft(std::size_t rows) {
    return Checked16(GaugeBase(rows) + 180LL);
}

int16_t FillWidth(float gaugeWidth, int volume) {
    return CInt(double(gaugeWidth) / 100 * volume);
}

int16_t VolumeAt(float X, int16_t gaugeLeft, float gaugeWidth) {
    // Example: a track at 1980 that is 1500 wide, with X at 2730, gives 750 / 1500 * 100 = 50.
    return CInt((double(X) - gaugeLeft) / gaugeWidth * 100);
}

float CloseButtonLeft(float windowWidth) {
    return windowWidth - 500;
}

bool InCloseButton(float windowWidth, float X, float Y) {
    // The close hit area is 240 twips wide, from 500 to 260 twips left of the right edge; with a
    // width of 9000, X must lie between 8500 and 8740.
    return X > CloseButtonLeft(windowWidth) && X < windowWidth - 260 && Y > BandTop && Y < BandBottom;
}

bool InButton(float left, float top, float X, float Y) {
    return X > left && X < left + ButtonSize && Y > top && Y < top + ButtonSize;
}

bool InGauge(int16_t gaugeLeft, float gaugeWidth, float X, float Y) {
    const int16_t right = CInt(gaugeLeft + double(gaugeWidth));
    return X >= gaugeLeft && X <= right && Y > BandTop && Y < BandBottom;
}

int16_t ButtonAt(const std::vector<ButtonRow>& rows, float X, float Y) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (InButton(ButtonLeft(rows[i]), ButtonTop(rows[i]), X, Y))
            return Checked16((long long)i);
    return -1;
}

}  // namespace toolbar
