#pragma once
// Where things sit on the toolbar and what a pointer position there means.
// Positions are twips on the toolbar; every rule is recomputed from current
// values on each use.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace toolbar {

// One row of the button table: name, left, top, state, (unused); numbers as text.
using ButtonRow = std::array<QString, 5>;

float ButtonLeft(const ButtonRow& row);
float ButtonTop(const ButtonRow& row);
int16_t ButtonState(const ButtonRow& row);  // 0 enabled, 2 disabled
constexpr int16_t Disabled = 2;

// The gauge continues the buttons' 600-twip pitch after the last row:
// its base is 600 per row and its track starts 180 further (1980 with three rows).
int16_t GaugeBase(std::size_t rows);
int16_t GaugeLeft(std::size_t rows);

// Width of the gauge's fill for a volume of 0..100, `gaugeWidth` being the track's width.
int16_t FillWidth(float gaugeWidth, int volume);

// The volume a pointer at X over the track stands for: 0 at its left edge, 100 at its right edge.
int16_t VolumeAt(float X, int16_t gaugeLeft, float gaugeWidth);

// Where the close button's picture is painted: 500 twips from the window's right edge, 180 down.
float CloseButtonLeft(float windowWidth);
constexpr float CloseButtonTop = 180;

// Region tests. Buttons and the close button exclude their edges; the gauge includes its left and right edges.
bool InCloseButton(float windowWidth, float X, float Y);
bool InButton(float left, float top, float X, float Y);
bool InGauge(int16_t gaugeLeft, float gaugeWidth, float X, float Y);

// The first row, from row 0 upwards, whose button holds the point; -1 when none does.
int16_t ButtonAt(const std::vector<ButtonRow>& rows, float X, float Y);

}  // namespace toolbar
