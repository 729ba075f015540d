// The channel list on a 3840 x 2160 screen at 96 DPI: a 43000 x 23400 twip
// canvas, 14 columns, whose right-hand part lies beyond 32767 twips.
#include "channel_list_fixture.h"

using namespace channel_list_test;
using channel_list::Link;

namespace {
// Pixel position of a twip position on the canvas.
QPointF pixel(float x, float y) {
    // 15 twips to the pixel, the scale the fixture's pixel rectangles also use.
    return {x / 15.0, y / 15.0};
}
}  // namespace

class WideScreen : public ChannelList {
protected:
    void SetUp() override {
        ChannelList::SetUp();
        // A page size of 532 is 14 columns × 38 rows, so the 27 built-in entries all fit on one
        // page.
        canvas(43000, 23400, 14, 532);  // 3/4 of 57600 x 32400, less the margins
        form->LoadTVPage(form->Grid.CurrentPage);
    }
};

TEST_F(WideScreen, TheRightmostColumnIsDrawnMarkedAndChosen) {
    EXPECT_EQ(form->Grid.PageLast, 27);
    // 500 + 13 × 3000 = 39500, beyond 32767.
    EXPECT_EQ(cell(14), (TwipPoint{39500, 500}));
    EXPECT_TRUE(showsName(14, 14));
    EXPECT_TRUE(showsName(27, 27));
    EXPECT_EQ(textBrightness(anchor(Link::Next)), 127);

    const QImage page = shot();
    // (42000, 1000) lies in row 1 and inside 39500 to 42500, the cell of position 14.
    sendMouse(QEvent::MouseMove, pixel(42000, 1000), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form->Grid.HoverItem, "Menu_14");
    EXPECT_EQ(itemBoxColour(14), Green);
    EXPECT_EQ(at(38800, 800), Green);  // its left end, from 38750
    EXPECT_TRUE(showsMarked(14, 14));
    EXPECT_EQ(changes(page, shot(), {itemBox(14)}).outside, 0);

    sendMouse(QEvent::MouseMove, pixel(42600, 1000), Qt::NoButton, Qt::NoButton);  // right of the grid
    EXPECT_EQ(form->Grid.HoverItem, "");
    EXPECT_EQ(shot(), page);

    // Row 2, column 14 is position 14 + 14 = 28, past entry 27, so the press chooses nothing and
    // SelectedIndex stays 0.
    sendMouse(QEvent::MouseButtonPress, pixel(40000, 1200), Qt::LeftButton, Qt::LeftButton);  // position 28: no name
    EXPECT_EQ(mMMS::SelectedIndex, 0);
    sendMouse(QEvent::MouseButtonPress, pixel(40000, 1000), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(mMMS::SelectedIndex, 14);
    EXPECT_EQ(mMMS::SelectedChannel, mMMS::Channels->Item(14));
}

TEST_F(WideScreen, ALongCatalogueTurnsPagesThroughTheLinksBeyondSixteenBits) {
    // 627 entries: 532 on page 1 and the remaining 95 on page 2.
    CatalogueOf catalogue(627);
    form->LoadTVPage(form->Grid.CurrentPage);
    EXPECT_EQ(form->Grid.PageFirst, 1);
    EXPECT_EQ(form->Grid.PageLast, 532);
    EXPECT_TRUE(showsName(532, 532));
    EXPECT_EQ(anchor(Link::Next), (TwipPoint{40000, 22820}));
    EXPECT_EQ(textBrightness(anchor(Link::Next)), 255);

    const QPointF onNext = pixel(41800, 23100);  // right of its text
    sendMouse(QEvent::MouseMove, onNext, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form->Grid.HoverItem, "NxtPage");
    EXPECT_EQ(at(41800, 22900), Green);
    EXPECT_TRUE(showsLink(Link::Next, channel_list::MarkTextColour, channel_list::MarkColour));

    sendMouse(QEvent::MouseButtonPress, onNext, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(form->Grid.CurrentPage, 2);
    EXPECT_EQ(form->Grid.PageFirst, 533);
    EXPECT_EQ(form->Grid.PageLast, 627);
    EXPECT_TRUE(showsName(95, 627));
    EXPECT_EQ(textBrightness(anchor(Link::Next)), 127);
    EXPECT_EQ(textBrightness(anchor(Link::Previous)), 255);

    sendMouse(QEvent::MouseMove, pixel(39500, 23100), Qt::NoButton, Qt::NoButton);  // the previous link's right end
    EXPECT_EQ(form->Grid.HoverItem, "PrePage");
    // Y 22000 is in row 38, so (42000, 22000) is position 37 × 14 + 14 = 532. Page 2 has only 95
    // names, so the press leaves the page as it is.
    sendMouse(QEvent::MouseButtonPress, pixel(42000, 22000), Qt::LeftButton, Qt::LeftButton);  // nothing there
    EXPECT_EQ(form->Grid.CurrentPage, 2);
    // Position 28 on a page that starts at entry 533 is entry 532 + 28 = 560.
    sendMouse(QEvent::MouseButtonPress, pixel(40400, 1200), Qt::LeftButton, Qt::LeftButton);  // position 28
    EXPECT_EQ(mMMS::SelectedIndex, 532 + 28);
}
