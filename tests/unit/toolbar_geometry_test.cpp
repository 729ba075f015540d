// Where things sit on the toolbar and what a pointer position there means.
#include "forms/errors.h"
#include "toolbar/toolbar_geometry.h"
#include "toolbar/button_names.h"

#include <gtest/gtest.h>

using namespace toolbar;

// The gauge's left edge is its base plus 180, and the base steps 600 a button: GaugeLeft(3) = 3 ×
// 600 + 180 = 1980. At 54 that gives 32580, but at 55 it would give 33180, which is past 32767, so
// the call throws instead.
TEST(ToolbarGeometry, GaugeFollowsTheButtonPitch) {
    EXPECT_EQ(GaugeBase(3), 1800);
    EXPECT_EQ(GaugeLeft(3), 1980);
    EXPECT_EQ(GaugeLeft(0), 180);
    EXPECT_EQ(GaugeLeft(54), 32580);
    EXPECT_THROW(GaugeLeft(55), forms::OverflowError);  // 16-bit arithmetic
}

// The fill is track width × volume / 100, so on a 900-wide track each percent adds 9.
TEST(ToolbarGeometry, FillWidthIsNineTwipsPerPercentOnTheTrack) {
    const struct { int volume, fill; } cases[] = {{0, 0}, {1, 9}, {50, 450}, {80, 720}, {100, 900}};
    for (const auto& c : cases)
        EXPECT_EQ(FillWidth(900, c.volume), c.fill) << c.volume;
    EXPECT_EQ(FillWidth(10, 25), 2);  // 2.5: halves to even
    EXPECT_EQ(FillWidth(10, 35), 4);  // 3.5
}

// The volume is (x − gauge left) / (width / 100), rounded half to even. With a left of 1980 and a
// width of 900: 1984.5 gives 4.5 / 9 = 0.5, which rounds to 0; 1993.5 gives 1.5, which rounds to
// 2; 1985 gives about 0.56, which rounds to 1.
TEST(ToolbarGeometry, VolumeFromThePointerRoundsHalvesToEven) {
    const struct {
        float x;
        int volume;
    } cases[] = {{1980, 0}, {1984, 0}, {1984.5f, 0}, {1985, 1}, {1993.5f, 2}, {2250, 30}, {2700, 80}, {2880, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(VolumeAt(c.x, 1980, 900), c.volume) << c.x;
}

// The button is a 240-square from its corner, and its edges miss: x 781..1019 and y 181..419 hit.
// The close button takes x 11501..11739, that is 500 to 260 in from the right edge, in the same
// height band. The gauge counts both its x edges (1980 and 2880) but not its top and bottom.
TEST(ToolbarGeometry, RegionEdges) {
    const struct {
        float x, y;
        bool button, close, gauge;
    } cases[] = {
        // button at (780, 180), window 12000 wide, gauge 1980..2880
        {780, 300, false, false, false},   {781, 300, true, false, false},    {1019, 300, true, false, false},
        {1020, 300, false, false, false},  {900, 180, false, false, false},   {900, 181, true, false, false},
        {900, 419, true, false, false},    {900, 420, false, false, false},   {11500, 300, false, false, false},
        {11501, 300, false, true, false},  {11739, 300, false, true, false},  {11740, 300, false, false, false},
        {11600, 180, false, false, false}, {11600, 420, false, false, false}, {1979, 300, false, false, false},
        {1980, 300, false, false, true},   {2880, 300, false, false, true},   {2881, 300, false, false, false},
        {2400, 180, false, false, false},  {2400, 181, false, false, true},   {2400, 419, false, false, true},
        {2400, 420, false, false, false},
    };
    // Each point is tried against all three regions, so every case also proves the other two
    // regions miss.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(InButton(780, 180, c.x, c.y), c.button);
        EXPECT_EQ(InCloseButton(12000, c.x, c.y), c.close);
        EXPECT_EQ(InGauge(1980, 900, c.x, c.y), c.gauge);
    }
}

// Each row holds its left, top and state as text. ButtonAt returns the index of the first row
// whose button holds the point, or −1 when none does. 950 lies in both the play button (781..1019)
// and the stop button (901..1139), and the earlier row wins.
TEST(ToolbarGeometry, TheFirstRowHoldingThePointWins) {
    const std::vector<ButtonRow> rows = {
        {toolbar::TVListButton, "180", "180", "2", ""},
        {toolbar::PlayButton, "780", "180", "0", ""},
        {toolbar::StopButton, "900", "180", "0", ""},  // overlaps the row before it
    };
    EXPECT_EQ(ButtonAt(rows, 300, 300), 0);
    EXPECT_EQ(ButtonAt(rows, 950, 300), 1);
    EXPECT_EQ(ButtonAt(rows, 1100, 300), 2);
    EXPECT_EQ(ButtonAt(rows, 1500, 300), -1);
    EXPECT_EQ(ButtonAt({}, 300, 300), -1);
    // The accessors parse the row's text fields to numbers.
    EXPECT_EQ(ButtonState(rows[0]), 2);
    EXPECT_EQ(ButtonLeft(rows[2]), 900);
    EXPECT_EQ(ButtonTop(rows[2]), 180);
}
