// The channel list page shown: a page past the catalogue becomes the last page.
#include "forms/errors.h"
#include "channel_list/page_geometry.h"

using channel_list::PageWithinCatalogue;

#include <gtest/gtest.h>

TEST(PageWithinCatalogue, BringsAPageBeyondTheCatalogueBackToTheLastPage) {
    const struct {
        int16_t page, pageSize;
        int count;
        int16_t shown;
    } cases[] = {
        {5, 10, 27, 3},                    // the page size shrank: 40 entries before page 5
        {4, 9, 27, 3},                     // page 4 would start one past entry 27
        {4, 10, 27, 3},   {3, 10, 27, 3},  // still holds entries 21 to 27
        {1, 50, 27, 1},   {2, 27, 27, 1},   {3, 9, 27, 3}, {28, 1, 27, 27},
        {5, 532, 627, 2}, {2, 9, 28, 2},    {5, 9, 28, 4}, {1, 0, 27, 1},  // no page size: the first page stays
        {0, -5, 27, 0},   {-1, -30, 27, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageWithinCatalogue(c.page, c.pageSize, c.count), c.shown) << c.page << " " << c.pageSize;
}

TEST(PageWithinCatalogue, RaisesOverflowOnlyWhenThePageNumberLeavesSixteenBits) {
    EXPECT_EQ(PageWithinCatalogue(1000, 50, 27), 1);  // its first place, 49 951, is counted in 32 bits
    EXPECT_EQ(PageWithinCatalogue(4000, 50, 200000), 4000);
    EXPECT_EQ(PageWithinCatalogue(4001, 50, 200000), 4000);
    EXPECT_THROW(PageWithinCatalogue(-32768, 1, 27), forms::OverflowError);
}

TEST(PageHolding, ThePageOfAnEntryOrThePageItselfWhenPagesHoldNoEntries) {
    const struct {
        int16_t index, pageSize, page, holding;
    } cases[] = {
        {1, 10, 3, 1},  {10, 10, 1, 1}, {11, 10, 1, 2}, {27, 10, 1, 3}, {27, 50, 2, 1}, {16, 16, 1, 1},
        {17, 16, 1, 2}, {27, 1, 1, 27}, {5, 0, 4, 4},   {5, -3, 2, 2},  // no entries on a page: the page stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(channel_list::PageHolding(c.index, c.pageSize, c.page), c.holding) << c.index << " " << c.pageSize;
}
