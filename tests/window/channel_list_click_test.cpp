// A left press on the channel list: turning pages and choosing a channel.
#include "channel_list_fixture.h"

using namespace channel_list_test;
using channel_list::Link;

// The entry is the page's first entry plus the position less one: page 2 starts at 11, so position
// 4 gives 14. Page 3 holds entries 21..27. A press alone must select without setting a hover mark
// and without changing a pixel.
TEST_F(ChannelList, APressChoosesTheEntryUnderThePointerEvenAmongEqualNames) {
    struct Case {
        int16_t page, position, entry;
    };
    // entries 14, 15, 16 and 18 are all named 福建; 13 福建综合
    const Case cases[] = {{2, 4, 14}, {2, 5, 15}, {2, 6, 16}, {2, 8, 18},
                          {2, 3, 13}, {1, 1, 1},  {3, 7, 27}, {1, 10, 10}};
    // These are the chosen stream names. removeDuplicates returns how many it dropped, so 0 for
    // the first four means the equal names led to distinct channels.
    QStringList chosen;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", position " << c.position);
        threePages(c.page);
        const QImage page = shot();
        pressOn(c.position);  // no move before it
        EXPECT_EQ(mMMS::SelectedIndex, c.entry);
        EXPECT_EQ(mMMS::SelectedChannel, mMMS::Channels->Item(c.entry));
        EXPECT_EQ(form->Grid.CurrentPage, c.page);
        EXPECT_EQ(form->Grid.HoverItem, "");
        EXPECT_EQ(shot(), page);
        chosen << mMMS::SelectedChannel;
    }
    EXPECT_EQ(chosen.mid(0, 4).removeDuplicates(), 0);  // four different 福建 streams
}

// Button codes as press takes them: 1 left, 2 right, 4 middle, and 3 left and right together.
TEST_F(ChannelList, PressesThatDoNothing) {
    struct Case {
        const char* what;
        int16_t page;
        float x, y;
        int16_t button;
    };
    // (The right button on a name marks it a favourite.)
    const Case cases[] = {
        {"middle button on a name", 2, 600, 600, 4},
        {"right button on the next link", 2, 5900, 5300, 2},
        {"middle button on the previous link", 2, 2900, 5300, 4},
        {"left and right together", 2, 600, 600, 3},
        {"grey previous link", 1, 2900, 5300, 1},
        {"grey next link", 3, 5900, 5300, 1},
        {"where position 8 would be on a 7-name page", 3, 3600, 2300, 1},
        {"on the left border of a name", 2, 500, 600, 1},
        {"on the border between two names", 2, 3500, 600, 1},
        {"on the bottom border of the last row", 2, 600, 3400, 1},
        {"where the two links touch", 2, 5800, 5300, 1},
        {"on the top border of a link", 2, 5900, 5270, 1},
        {"empty canvas", 2, 7000, 4000, 1},
    };
    // A press that does nothing leaves no selection, keeps the page and leaves the image unchanged
    // pixel for pixel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        threePages(c.page);
        const QImage page = shot();
        press(c.x, c.y, c.button);
        EXPECT_EQ(mMMS::SelectedIndex, 0);
        EXPECT_EQ(mMMS::SelectedChannel, "");
        EXPECT_EQ(form->Grid.CurrentPage, c.page);
        EXPECT_EQ(shot(), page);
    }
}

// Next stops at page 3 and previous stops at page 1; further presses keep the page. Page 3 is a
// short page, 21..27.
TEST_F(ChannelList, ThePageLinksTurnOnePageAtATimeWithinTheCatalogue) {
    threePages(1);
    const TwipPoint next = inside(Link::Next), previous = inside(Link::Previous);
    const int16_t forward[] = {2, 3, 3, 3};
    for (int16_t expected : forward) {
        press(float(next.X), float(next.Y));
        EXPECT_EQ(form->Grid.CurrentPage, expected);
    }
    EXPECT_EQ(form->Grid.PageFirst, 21);
    EXPECT_EQ(form->Grid.PageLast, 27);
    const int16_t back[] = {2, 1, 1, 1};
    for (int16_t expected : back) {
        press(float(previous.X), float(previous.Y));
        EXPECT_EQ(form->Grid.CurrentPage, expected);
    }
    EXPECT_EQ(form->Grid.PageFirst, 1);
    EXPECT_EQ(form->Grid.PageLast, 10);
    // Turning pages never selects an entry.
    EXPECT_EQ(mMMS::SelectedIndex, 0);
}

// The move first sets the hover mark on the next link. After the press the page redraws at once
// with names 11..20, and the mark stays, yet the redrawn next box shows the background colour.
// Both links show full brightness on a middle page.
TEST_F(ChannelList, APageChangeRedrawsAtOnceAndKeepsTheRememberedItem) {
    threePages(1);
    const TwipPoint next = inside(Link::Next);
    move(float(next.X), float(next.Y));
    press(float(next.X), float(next.Y));
    EXPECT_EQ(form->Grid.CurrentPage, 2);
    EXPECT_EQ(form->Grid.PageFirst, 11);
    EXPECT_EQ(form->Grid.PageLast, 20);
    EXPECT_EQ(form->Grid.HoverItem, "NxtPage");
    EXPECT_TRUE(showsName(1, 11));
    EXPECT_TRUE(showsName(10, 20));
    EXPECT_EQ(linkBoxColour(Link::Next), Background);
    EXPECT_EQ(textBrightness(anchor(Link::Previous)), 255);
    EXPECT_EQ(textBrightness(anchor(Link::Next)), 255);
    // the new page reads the new state: its first name is entry 11
    pressOn(1);
    EXPECT_EQ(mMMS::SelectedIndex, 11);
}

// With a page size of 0 or below, PageLast = page × size never reaches the catalogue, so each
// press on next still adds a page. The top strip's brightest value stays the same on every page.
TEST_F(ChannelList, WithoutRoomForNamesTheNextLinkKeepsAddingPages) {
    for (int16_t size : {0, -7}) {
        SCOPED_TRACE(size);
        canvas(21400, 1100, 7, size);
        form->Grid.CurrentPage = 1;
        form->LoadTVPage(form->Grid.CurrentPage);
        const TwipPoint next = inside(Link::Next);
        for (int16_t page = 2; page <= 4; ++page) {
            press(float(next.X), float(next.Y));
            EXPECT_EQ(form->Grid.CurrentPage, page);
            EXPECT_EQ(form->Grid.PageLast, page * size);
            EXPECT_EQ(brightest(0, 0, 21400, 500), 21);
        }
        EXPECT_EQ(mMMS::SelectedIndex, 0);
    }
}

// The window's own wiring: real pointer events on the canvas's widget.
TEST_F(ChannelList, RealPointerEventsMarkAndChoose) {
    // Widget pixels are twips / 15, so (3600, 1200) twips is (240, 80) pixels, which falls inside
    // position 4's box on page 2, entry 14.
    threePages(2);
    const QPointF overFour(3600 / 15.0, 1200 / 15.0);  // position 4: (3500, 1080)
    sendMouse(QEvent::MouseMove, overFour, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form->Grid.HoverItem, "Menu_4");
    EXPECT_EQ(itemBoxColour(4), Green);
    sendMouse(QEvent::MouseButtonPress, overFour, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(mMMS::SelectedIndex, 14);
    EXPECT_EQ(mMMS::SelectedChannel, mMMS::Channels->Item(14));
    // a drag with the left button held onto another name keeps the mark
    sendMouse(QEvent::MouseMove, QPointF(600 / 15.0, 1200 / 15.0), Qt::NoButton, Qt::LeftButton);
    // Moving to position 1 with the left button held does not move the mark off position 4.
    EXPECT_EQ(form->Grid.HoverItem, "Menu_4");
}
