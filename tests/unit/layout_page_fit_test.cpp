// How many channel names a list canvas of a given size holds.
#include "layout/page_fit.h"
#include "forms/errors.h"

#include <gtest/gtest.h>

using layout::PageColumnsFor;
using layout::PageSizeFor;

TEST(PageColumnsFor, CountsWholeColumnsOfThreeThousandTwips) {
    const struct {
        float width;
        int columns;
    } cases[] = {
        {8800, 2},   {11320, 3},   {21400, 7},  // 800, 1024 and 1920 pixels wide
        {43000, 14},                            // 3840 pixels: a canvas wider than 16 bits allow
        {2999, 0},   {3000, 1},    {5999, 1},
        {6000, 2},   {2999.5f, 1}, {2998.5f, 0},  // sizes go to a whole twip, halves to even
        {0, 0},      {-200, 0},    {-2999, 0},    // a window too narrow for a canvas
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageColumnsFor(c.width), c.columns) << c.width;
}

TEST(PageSizeFor, CountsWholeRowsLessTwoTimesTheColumns) {
    const struct {
        float height;
        int columns;
        int size;
    } cases[] = {
        {5850, 2, 16},
        {7740, 3, 33},
        {11250, 7, 119},   // 600, 768 and 1080 pixels high
        {23400, 14, 532},  // 3840 x 2160 pixels
        {1740, 1, 1},
        {1739, 7, 0},
        {1160, 7, 0},
        {1159, 7, -7},
        {1100, 7, -7},
        {579, 7, -14},
        {0, 7, -14},
        {-500, 7, -14},
        {-580, 7, -21},
        {5850, 0, 0},
        {1100, 0, 0},  // no column, nothing on a
                       // page
        {1738.5f, 1, 0},
        {1739.5f, 1, 1},
        {1740.5f, 1, 1},  // halves to even: 1738, 1740, 1740
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageSizeFor(c.height, int16_t(c.columns)), c.size) << c.height << " " << c.columns;
}

TEST(PageSizeFor, APageBeyondSixteenBitsIsAnOverflow) {
    EXPECT_EQ(PageSizeFor(580 * 2342, 14), 32760);
    EXPECT_THROW(PageSizeFor(580 * 2343, 14), forms::OverflowError);
    EXPECT_THROW(PageColumnsFor(3000.0f * 32768), forms::OverflowError);
}
