// Drawing a page of the channel list: names in the grid, the two page links and the page state.
#include "channel_list_fixture.h"

using namespace channel_list_test;
using channel_list::Link;

namespace {
// One worked layout: the canvas size in twips, the column count and page size put into Grid, and
// the page asked for. Then come the first and last entry that page should hold, whether each link
// should be drawn white (255) or grey (127), and a few positions with their expected cell origins.
struct Layout {
    const char* what;
    float width, height;
    int16_t columns, size, page;
    int16_t first, last;
    bool previousWhite, nextWhite;
    std::vector<std::pair<int16_t, TwipPoint>> origins;  // a few positions and where they lie
};

// Cells sit 3000 twips apart across and 580 down from (500, 500). In two columns, position 10 is
// row 5, column 2: (500 + 3000, 500 + 4 × 580) = (3500, 2820). With 27 entries, page 3 of size 10
// holds 21 to 27.
const Layout layouts[] = {
    {"one page of 50",
     18000,
     6000,
     5,
     50,
     1,
     1,
     27,
     false,
     false,
     {{1, {500, 500}}, {5, {12500, 500}}, {6, {500, 1080}}, {27, {3500, 3400}}}},
    {"first of three pages",
     8800,
     5850,
     2,
     10,
     1,
     1,
     10,
     false,
     true,
     {{1, {500, 500}}, {2, {3500, 500}}, {10, {3500, 2820}}}},
    {"short last page", 8800, 5850, 2, 10, 3, 21, 27, true, false, {{7, {500, 2240}}}},
    {"count a multiple of the page size", 11320, 7740, 3, 9, 3, 19, 27, true, false, {{9, {6500, 1660}}}},
    {"one column", 6500, 9000, 1, 12, 1, 1, 12, false, true, {{1, {500, 500}}, {4, {500, 2240}}, {12, {500, 6880}}}},
    {"3840 x 2160 screen",
     43000,
     23400,
     14,
     532,
     1,
     1,
     27,
     false,
     false,
     {{12, {33500, 500}}, {14, {39500, 500}}, {15, {500, 1080}}, {27, {36500, 1080}}}},
};
}  // namespace

class PageDrawing : public ChannelList, public testing::WithParamInterface<Layout> {};

TEST_P(PageDrawing, DrawsTheNamesOfThePageInTheGridAndTheLinksInTheirState) {
    const Layout& l = GetParam();
    canvas(l.width, l.height, l.columns, l.size);
    form->Grid.CurrentPage = l.page;
    // Set before the load so that the check further down shows LoadTVPage keeps the remembered
    // item.
    form->Grid.HoverItem = "Menu_3";
    form->LoadTVPage(form->Grid.CurrentPage);

    EXPECT_EQ(form->Grid.PageFirst, l.first);
    EXPECT_EQ(form->Grid.PageLast, l.last);
    EXPECT_EQ(form->Grid.CurrentPage, l.page);
    EXPECT_EQ(form->Grid.HoverItem, "Menu_3");
    for (const auto& [position, origin] : l.origins)
        EXPECT_EQ(cell(position), origin) << position;

    // For example, the short last page holds 27 − 21 + 1 = 7 names, at positions 1 to 7.
    const int16_t names = int16_t(l.last - l.first + 1);
    for (int16_t i = 1; i <= names; ++i)
        EXPECT_TRUE(showsName(i, l.first + i - 1)) << "position " << i;
    // the cell after the last name stays bare, where it is on the canvas
    const TwipPoint next = cell(int16_t(names + 1));
    // Read only when the 700 x 330 twip text rectangle lies on the canvas and above its bottom 800
    // twips. For one page of 50, position 28 is at (6500, 3400) and is read.
    if (next.X + 700 < l.width && next.Y + 330 < l.height - 800)
        EXPECT_EQ(textBrightness(next), 21);

    EXPECT_EQ(textBrightness(anchor(Link::Previous)), l.previousWhite ? 255 : 127);
    EXPECT_EQ(textBrightness(anchor(Link::Next)), l.nextWhite ? 255 : 127);
    // At 15 twips a pixel, (width − 15, height − 15) is the canvas's last pixel.
    EXPECT_EQ(at(1, 1), Background);
    EXPECT_EQ(at(l.width - 15, l.height - 15), Background);
}

// Cases are named by their index, because the `what` texts contain spaces, which googletest does
// not accept in parameter names.
INSTANTIATE_TEST_SUITE_P(WorkedLayouts, PageDrawing, testing::ValuesIn(layouts),
                         [](const testing::TestParamInfo<Layout>& info) { return std::to_string(info.index); });

TEST_F(ChannelList, TheWholeCanvasIsRepaintedEachTime) {
    threePages(1);
    const QImage first = shot();
    form->Box_TVs.setForeColor(forms::RGB(255, 0, 0));
    // A red diagonal across the whole canvas: the reload must cover every stained pixel for the
    // image to match.
    form->Box_TVs.Line(0, 0, 8800, 5850);
    form->LoadTVPage(form->Grid.CurrentPage);
    EXPECT_EQ(shot(), first);
}

TEST_F(ChannelList, NoNamesWhenTheCanvasIsTooLowForARow) {
    for (int16_t size : {0, -7}) {
        SCOPED_TRACE(size);
        // A 1100-twip canvas has no room for a row. PageLast comes out equal to the size, so it is
        // below PageFirst.
        canvas(21400, 1100, 7, size);
        form->Grid.CurrentPage = 1;
        form->LoadTVPage(form->Grid.CurrentPage);
        EXPECT_EQ(form->Grid.PageFirst, 1);
        EXPECT_EQ(form->Grid.PageLast, size);
        EXPECT_EQ(brightest(0, 0, 21400, 500), 21);  // above the links: no names
        EXPECT_EQ(textBrightness(anchor(Link::Previous)), 127);
        EXPECT_EQ(textBrightness(anchor(Link::Next)), 255);
    }
}

TEST_F(ChannelList, OnACanvasNarrowerThanTwoLinksThePreviousLinkIsCutOff) {
    canvas(4000, 5850, 1, 8);
    form->LoadTVPage(form->Grid.CurrentPage);
    EXPECT_EQ(form->Grid.PageLast, 8);
    // The previous anchor falls 2000 twips left of the canvas, so only the next link is compared
    // whole.
    EXPECT_EQ(anchor(Link::Previous).X, -2000);
    EXPECT_TRUE(showsLink(Link::Next, channel_list::NameColour, channel_list::Background));
}

// The page size grew while a later page was shown: the page would hold no
// entry, so the last page is drawn instead and becomes the current page.
TEST_F(ChannelList, APagePastTheEndIsBroughtBackToTheLastPage) {
    struct Case {
        int16_t page, columns, size, lastPage, first;
    };
    // Each case lists page, columns, size, the page expected back and its first entry. For
    // example, {4, 3, 9}: page 4 would start at 28, one past entry 27, so page 3, starting at 19,
    // is drawn.
    const Case cases[] = {
        {3, 3, 33, 1, 1},  // 1024 x 768 after 800 x 600
        {3, 2, 20, 2, 21},
        {4, 3, 9, 3, 19},  // would start exactly one past the last entry
        {27, 2, 10, 3, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", size " << c.size);
        canvas(11320, 7740, c.columns, c.size);
        form->Grid.CurrentPage = c.page;
        form->LoadTVPage(form->Grid.CurrentPage);
        EXPECT_EQ(form->Grid.CurrentPage, c.lastPage);
        EXPECT_EQ(form->Grid.PageFirst, c.first);
        EXPECT_EQ(form->Grid.PageLast, 27);
        EXPECT_TRUE(showsName(1, c.first));
        // The position of entry 27 on the page: 27 − first + 1, so position 9 when the page starts
        // at 19.
        EXPECT_TRUE(showsName(int16_t(27 - c.first + 1), 27));
        EXPECT_EQ(textBrightness(anchor(Link::Next)), 127);
    }
}

TEST_F(ChannelList, NamesAreTheTextBeforeTheFirstSpace) {
    // Entry 6 ends in spaces, and its name still stops at the first space.
    EXPECT_TRUE(mMMS::Channels->Item(6).endsWith("   "));
    EXPECT_EQ(name(6), "济南影视");
    EXPECT_EQ(name(14), "福建");
}
