// The channel keys' step through the catalogue: the entry a step lands on.
#include "playback/channel_step.h"

#include <gtest/gtest.h>

TEST(SteppedIndex, WrapsAtBothEndsFromAnyIndex) {
    const struct {
        int16_t index;
        int step, count;
        int16_t stepped;
    } cases[] = {
        {1, 1, 27, 2},
        {26, 1, 27, 27},
        {27, 1, 27, 1},
        {1, -1, 27, 27},
        {2, -1, 27, 1},
        {1, 1, 1, 1},
        {1, -1, 1, 1},
        {2, 1, 2, 1},
        {0, 1, 27, 1},
        {0, -1, 27, 27},  // none chosen yet: the first is next,
                          // the last previous
        {40, 1, 27, 14},
        {-32768, 1, 27, 11},  // -32768 is 10 after whole rounds of 27
    };
    for (const auto& c : cases)
        EXPECT_EQ(SteppedIndex(c.index, c.step, c.count), c.stepped) << c.index << " " << c.step << " " << c.count;
}
