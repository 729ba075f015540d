// Where names, links, zones and marks lie on the channel list canvas, and the page arithmetic.
#include "channel_list/page_geometry.h"
#include "forms/errors.h"

#include <gtest/gtest.h>

using namespace channel_list;

// Cells are 3000 twips wide and 580 high, after a 500-twip margin. Position 27 in 5 columns lies
// in column 2, row 6, so its origin is 500 + 3000 = 3500 across and 500 + 5 × 580 = 3400 down.
TEST(ChannelListGeometry, CellOriginsFillRowsLeftToRight) {
    struct Case {
        int16_t position, columns;
        TwipPoint origin;
    };
    const Case cases[] = {
        {1, 5, {500, 500}},
        {5, 5, {12500, 500}},
        {6, 5, {500, 1080}},
        {27, 5, {3500, 3400}},
        {2, 2, {3500, 500}},
        {10, 2, {3500, 2820}},
        {7, 2, {500, 2240}},
        {9, 3, {6500, 1660}},
        {1, 1, {500, 500}},
        {4, 1, {500, 2240}},
        {27, 1, {500, 15580}},
        // a 3840-pixel screen: 14 columns, the last ones beyond 16-bit twips
        {14, 14, {39500, 500}},
        {12, 14, {33500, 500}},
        {532, 14, {39500, 21960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", columns " << c.columns);
        EXPECT_EQ(CellOrigin(c.position, c.columns), c.origin);
    }
    // A position that ends a row gets the last column, not 0: position 10 in 5 columns is column 5
    // of row 2.
    EXPECT_EQ(Column(27, 5), 2);
    EXPECT_EQ(Row(27, 5), 6);
    EXPECT_EQ(Column(10, 5), 5);
    EXPECT_EQ(Row(10, 5), 2);
}

TEST(ChannelListGeometry, NoColumnsIsAnErrorNotACrash) {
    // A zero column count throws forms::RuntimeError rather than giving an origin.
    EXPECT_THROW(CellOrigin(3, 0), forms::RuntimeError);
}

TEST(ChannelListGeometry, ZonesAreOpenRectangles) {
    const TwipPoint origin{500, 500};
    struct Case {
        float x, y;
        bool inside;
    };
    // A cell's zone runs 3000 across and 580 down from its origin, and every point on an edge lies
    // outside it: 500 and 3500 across, and 500 and 1080 down.
    const Case cases[] = {
        {501, 501, true},      {3499.5f, 1079.5f, true}, {2000, 800, true},   {500, 800, false},
        {3500, 800, false},    {2000, 500, false},       {2000, 1080, false}, {499.9f, 800, false},
        {3500.1f, 800, false}, {2000, 1080.1f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InZone(origin, c.x, c.y), c.inside) << c.x << ", " << c.y;
    // far beyond the 16-bit range
    EXPECT_TRUE(InZone({40000, 22820}, 42999, 23399));
    // The right edge at 43000 is excluded like any other edge.
    EXPECT_FALSE(InZone({40000, 22820}, 43000, 23000));
}

TEST(ChannelListGeometry, LinkTextAtTheComputedPlaceZonesAtTheRoundedOne) {
    // The previous link's text starts 6000 left of the canvas's right edge and the next link's
    // 3000 left, both 580 above its bottom: 8800 − 6000 = 2800, 8800 − 3000 = 5800 and 5850 − 580
    // = 5270.
    EXPECT_FLOAT_EQ(LinkTextX(Link::Previous, 8800), 2800);
    EXPECT_FLOAT_EQ(LinkTextX(Link::Next, 8800), 5800);
    EXPECT_FLOAT_EQ(LinkTextY(5850), 5270);
    EXPECT_FLOAT_EQ(LinkTextX(Link::Previous, 8800.5f), 2800.5f);
    // halves go to the even neighbour
    EXPECT_EQ(LinkAnchor(Link::Previous, 8800.5f, 5850.5f), (TwipPoint{2800, 5270}));
    // Anchors round to whole twips with halves going to even: 8801.5 − 3000 = 5801.5 becomes 5802,
    // and 5851.5 − 580 = 5271.5 becomes 5272.
    EXPECT_EQ(LinkAnchor(Link::Next, 8801.5f, 5851.5f), (TwipPoint{5802, 5272}));
    EXPECT_EQ(LinkAnchor(Link::Next, 8800.75f, 5850.25f), (TwipPoint{5801, 5270}));
    // a canvas narrower than 6000: the previous link starts left of the canvas
    EXPECT_EQ(LinkAnchor(Link::Previous, 4000, 3000), (TwipPoint{-2000, 2420}));
    // a 3840 x 2160 screen: 43000 x 23400 canvas
    EXPECT_EQ(LinkAnchor(Link::Next, 43000, 23400), (TwipPoint{40000, 22820}));
    // 5e9 is beyond any 32-bit value, so rounding it throws forms::OverflowError.
    EXPECT_THROW(RoundTwips(5e9), forms::OverflowError);
}

TEST(ChannelListGeometry, MarkBoxesLieUpAndLeftOfTheirZones) {
    // An item's mark box starts 750 left of and 145 above the cell origin and measures 3000 by
    // 580. Origin (500, 500) gives (−250, 355) to (2750, 935), which starts left of the canvas.
    EXPECT_EQ(ItemMarkBox({500, 500}), (Box{-250, 355, 2750, 935}));
    EXPECT_EQ(ItemMarkBox({39500, 21960}), (Box{38750, 21815, 41750, 22395}));
    // A link's mark box runs from 1000 left to 2000 right of the anchor, and from a third of 580
    // above it to two thirds of 580 below it.
    EXPECT_EQ(LinkMarkBox({2800, 5270}), (Box{1800, float(5270 - 580.0 / 3), 4800, float(5270 + 2 * 580.0 / 3)}));
    EXPECT_FLOAT_EQ(LinkMarkBox({2800, 5270}).Y1, 5076.6667f);
    EXPECT_FLOAT_EQ(LinkMarkBox({2800, 5270}).Y2, 5656.6667f);
    EXPECT_EQ(LinkMarkBox({40000, 22820}).X2, 42000);
}

TEST(ChannelListGeometry, PageArithmetic) {
    // EntryIndex(page, page size, position) is (page − 1) × size + position, for example (3 − 1) ×
    // 10 + 7 = 27.
    EXPECT_EQ(EntryIndex(3, 10, 7), 27);
    EXPECT_EQ(EntryIndex(1, 50, 1), 1);
    EXPECT_EQ(EntryIndex(2, 532, 95), 627);
    // PositionsOnPage(count, page, size) gives the entries left from the page's start, capped at
    // the page size: 27 − 2 × 10 = 7.
    EXPECT_EQ(PositionsOnPage(27, 3, 10), 7);
    EXPECT_EQ(PositionsOnPage(10, 1, 10), 10);
    EXPECT_EQ(PositionsOnPage(0, 1, 0), 0);
    EXPECT_EQ(PositionsOnPage(-7, 1, -7), -7);
    // Places in the list are 32-bit: a list of 200 000 channels has a place 49 951.
    EXPECT_EQ(EntryIndex(1000, 50, 1), 49951);
    // A negative page size is computed rather than refused: (5000 − 1) × −7 + 1 = −34992.
    EXPECT_EQ(EntryIndex(5000, -7, 1), -34992);
    EXPECT_EQ(PositionsOnPage(200000, 4000, 50), 50);
    // Page −32768 minus one no longer fits in 16 bits, so the call throws.
    EXPECT_THROW(EntryIndex(-32768, 50, 1), forms::OverflowError);  // page numbers stay 16-bit

    // Previous is enabled for any first shown entry except 1, negatives included. Next is disabled
    // once the last shown entry equals the count.
    EXPECT_FALSE(PreviousPageEnabled(1));
    EXPECT_TRUE(PreviousPageEnabled(11));
    EXPECT_TRUE(PreviousPageEnabled(-6));
    EXPECT_TRUE(NextPageEnabled(26, 27));
    EXPECT_FALSE(NextPageEnabled(27, 27));
    EXPECT_TRUE(NextPageEnabled(0, 27));
}

namespace {
// 27 entries, 2 columns of 10 on an 8800 x 5850 canvas (an 800 x 600 screen).
PageState page(int16_t current, int16_t first, int16_t last, float width = 8800, float height = 5850) {
    // The fields, in order, are canvas width and height, columns, page size, current page, first
    // and last entry shown, and the catalogue's entry count.
    return {width, height, 2, 10, current, first, last, 27};
}
}  // namespace

TEST(ChannelListGeometry, ItemUnderThePointer) {
    using K = PageItem::Kind;
    struct Case {
        const char* what;
        PageState page;
        float x, y;
        PageItem item;
    };
    // The next link's zone on this canvas is the open box from (5800, 5270) to (8800, 5850), so x
    // = 5800, where it meets the previous link, belongs to neither link. A link to a page that
    // does not exist is grey and yields no item. A channel item carries its place on the page, not
    // its catalogue entry.
    const Case cases[] = {
        {"first name", page(1, 1, 10), 600, 600, {K::Channel, 1}},
        {"second column", page(1, 1, 10), 3600, 600, {K::Channel, 2}},
        {"last name", page(1, 1, 10), 6499, 3399, {K::Channel, 10}},
        {"between columns", page(1, 1, 10), 3500, 600, {}},
        {"on the row border", page(1, 1, 10), 600, 1080, {}},
        {"below the grid", page(1, 1, 10), 600, 3500, {}},
        {"next link", page(1, 1, 10), 5900, 5300, {K::NextPage}},
        {"grey previous link", page(1, 1, 10), 2900, 5300, {}},
        {"previous link", page(2, 11, 20), 2900, 5300, {K::PreviousPage}},
        {"where the two links touch", page(2, 11, 20), 5800, 5300, {}},
        {"grey next link", page(3, 21, 27), 5900, 5300, {}},
        {"position 7 of a short page", page(3, 21, 27), 600, 2300, {K::Channel, 7}},
        {"position 8 of a short page", page(3, 21, 27), 3600, 2300, {}},
        {"no names at page size 0", {8800, 5850, 2, 0, 1, 1, 0, 27}, 600, 600, {}},
        {"next link at page size 0", {8800, 5850, 2, 0, 1, 1, 0, 27}, 5900, 5300, {K::NextPage}},
        {"one column", {8800, 5850, 1, 5, 1, 1, 5, 27}, 600, 2400, {K::Channel, 4}},
        {"past the one column", {8800, 5850, 1, 5, 1, 1, 5, 27}, 3600, 600, {}},
        {"3840 x 2160: next link", {43000, 23400, 14, 532, 1, 1, 532, 627}, 40001, 22821, {K::NextPage}},
        {"3840 x 2160: previous link", {43000, 23400, 14, 532, 2, 533, 627, 627}, 39999, 23399, {K::PreviousPage}},
        {"3840 x 2160: last column", {43000, 23400, 14, 532, 1, 1, 532, 627}, 42499, 501, {K::Channel, 14}},
        {"3840 x 2160: last name", {43000, 23400, 14, 532, 1, 1, 532, 627}, 40000, 22000, {K::Channel, 532}},
        {"3840 x 2160: right of the grid", {43000, 23400, 14, 532, 1, 1, 532, 627}, 42600, 600, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemAt(c.page, c.x, c.y), c.item) << c.what;
}

TEST(ChannelListGeometry, LinksAreTestedBeforeNames) {
    // A canvas so low that the link zones lie over the first row of names.
    const PageState low{8800, 1100, 2, 4, 2, 5, 8, 27};
    // On this 1100-high canvas the link zones run from 520 to 1100 down, over row one's 500 to
    // 1080. The point (2900, 600) also lies in channel 1's cell and (5900, 600) in channel 2's,
    // yet the links win.
    EXPECT_EQ(ItemAt(low, 2900, 600), PageItem{PageItem::PreviousPage});
    EXPECT_EQ(ItemAt(low, 5900, 600), PageItem{PageItem::NextPage});
    // Away from the links the name is found, numbered 1 by its place even though the page starts
    // at entry 5.
    EXPECT_EQ(ItemAt(low, 1000, 600), (PageItem{PageItem::Channel, 1}));
}

TEST(ChannelListGeometry, ItemNames) {
    // An empty item has an empty name, and a channel is named Menu_ followed by its place.
    EXPECT_EQ(ItemName({}), "");
    EXPECT_EQ(ItemName({PageItem::PreviousPage}), "PrePage");
    EXPECT_EQ(ItemName({PageItem::NextPage}), "NxtPage");
    EXPECT_EQ(ItemName({PageItem::Channel, 12}), "Menu_12");
    EXPECT_EQ(ItemName({PageItem::Channel, 532}), "Menu_532");
}
