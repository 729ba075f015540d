// Marking the channel list item under the pointer, and taking the mark away.
#include "channel_list_fixture.h"

using namespace channel_list_test;
using channel_list::Link;

TEST_F(ChannelList, MovingOntoANameMarksItGreenWithTheNameInBlack) {
    threePages(2);  // entries 11 to 20
    const QImage before = shot();
    moveOnto(3);
    EXPECT_EQ(form->Grid.HoverItem, "Menu_3");
    EXPECT_EQ(itemBoxColour(3), Green);
    EXPECT_TRUE(showsMarked(3, 13));
    const Changes c = changes(before, shot(), {itemBox(3)});
    EXPECT_GT(c.inside, 0);
    EXPECT_EQ(c.outside, 0);
}

TEST_F(ChannelList, MovesWithinTheMarkedItemDrawNothing) {
    threePages(2);
    moveOnto(3);
    const QImage marked = shot();
    const TwipPoint o = cell(3);
    for (auto [x, y] :
         {std::pair{o.X + 1.0f, o.Y + 1.0f}, {o.X + 2999.0f, o.Y + 579.0f}, {o.X + 1500.0f, o.Y + 300.0f}})
        move(x, y);
    move(float(inside(Link::Previous).X), float(inside(Link::Previous).Y));
    move(float(inside(Link::Previous).X + 50), float(inside(Link::Previous).Y));
    const QImage onLink = shot();
    move(float(inside(Link::Previous).X + 2800), float(inside(Link::Previous).Y + 400));
    EXPECT_EQ(form->Grid.HoverItem, "PrePage");
    EXPECT_EQ(shot(), onLink);
    EXPECT_NE(onLink, marked);
}

// A move paints at most two items: the one that loses the mark and the one that gains it.
TEST_F(ChannelList, FromOneNameToTheNextTheFirstIsRestoredThenTheSecondMarked) {
    threePages(2);
    const QImage page = shot();
    moveOnto(3);
    const QImage before = shot();
    moveOnto(4);
    EXPECT_EQ(form->Grid.HoverItem, "Menu_4");
    EXPECT_TRUE(showsName(3, 13));
    const QRect three = pixels(itemBox(3)).adjusted(0, 0, -1, 0);  // its last column is also position 4's first
    EXPECT_EQ(shot().copy(three), page.copy(three));
    EXPECT_TRUE(showsMarked(4, 14));
    const Changes c = changes(before, shot(), {itemBox(3), itemBox(4)});
    EXPECT_GT(c.inside, 0);
    EXPECT_EQ(c.outside, 0);

    // and from a name to a link and back
    const QImage onName = shot();
    move(float(inside(Link::Next).X), float(inside(Link::Next).Y));
    EXPECT_EQ(form->Grid.HoverItem, "NxtPage");
    EXPECT_EQ(linkBoxColour(Link::Next), Green);
    EXPECT_TRUE(showsLink(Link::Next, channel_list::MarkTextColour, channel_list::MarkColour));
    EXPECT_TRUE(showsName(4, 14));
    EXPECT_EQ(changes(onName, shot(), {itemBox(4), linkBox(Link::Next)}).outside, 0);
    move(float(inside(Link::Previous).X), float(inside(Link::Previous).Y));
    EXPECT_EQ(form->Grid.HoverItem, "PrePage");
    EXPECT_EQ(linkBoxColour(Link::Previous), Green);
    EXPECT_EQ(linkBoxColour(Link::Next), Background);
    EXPECT_EQ(textBrightness(anchor(Link::Next)), 255);
}

TEST_F(ChannelList, MovingOntoEmptyCanvasOrAGreyLinkRemovesTheMark) {
    struct Case {
        const char* what;
        float x, y;
    };
    const Case cases[] = {
        {"between two columns", 3500, 600},
        {"on a row border", 600, 1080},
        {"below the names", 600, 4000},
        {"past the last name of the short page", 3600, 2300},
        {"on the grey next-page link", 5900, 5300},
        {"left of the grid", 499, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        threePages(3);  // entries 21 to 27; next link grey
        const QImage page = shot();
        moveOnto(7);
        ASSERT_EQ(form->Grid.HoverItem, "Menu_7");
        move(c.x, c.y);
        EXPECT_EQ(form->Grid.HoverItem, "");
        EXPECT_EQ(shot(), page);
    }
}

TEST_F(ChannelList, AGreyLinkIsNeverMarked) {
    threePages(1);
    const QImage page = shot();
    move(float(inside(Link::Previous).X), float(inside(Link::Previous).Y));
    EXPECT_EQ(form->Grid.HoverItem, "");
    EXPECT_EQ(shot(), page);
    EXPECT_EQ(textBrightness(anchor(Link::Previous)), 127);
}

TEST_F(ChannelList, ADragWithTheLeftOrRightButtonLeavesTheMarkWhereItIs) {
    struct Case {
        int16_t button;
        bool moves;
    };
    const Case cases[] = {{1, false}, {2, false}, {0, true}, {4, true}, {3, true}, {5, true}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        threePages(2);
        moveOnto(3);
        const QImage marked = shot();
        move(float(cell(4).X + 100), float(cell(4).Y + 100), c.button);
        EXPECT_EQ(form->Grid.HoverItem, c.moves ? "Menu_4" : "Menu_3");
        EXPECT_EQ(shot() == marked, !c.moves);
        form->Grid.HoverItem.clear();
    }
}

TEST_F(ChannelList, AfterARedrawTheRememberedItemIsRestoredWhenThePointerLeavesIt) {
    threePages(2);
    moveOnto(3);
    form->LoadTVPage(form->Grid.CurrentPage);
    const QImage page = shot();
    EXPECT_EQ(form->Grid.HoverItem, "Menu_3");
    EXPECT_EQ(itemBoxColour(3), Background);

    moveOnto(3);  // still inside: nothing is drawn
    EXPECT_EQ(shot(), page);
    move(3500, 600);  // leaves it: restored, which the canvas already shows
    EXPECT_EQ(form->Grid.HoverItem, "");
    EXPECT_EQ(shot(), page);
    moveOnto(3);  // re-entering marks it again
    EXPECT_EQ(form->Grid.HoverItem, "Menu_3");
    EXPECT_EQ(itemBoxColour(3), Green);
}

TEST_F(ChannelList, ALinkThatTheClickMadeGreyIsNotRepaintedWhenLeft) {
    threePages(2);
    const TwipPoint next = inside(Link::Next);
    move(float(next.X), float(next.Y));
    press(float(next.X), float(next.Y));  // to the last page: the next link turns grey
    ASSERT_EQ(form->Grid.CurrentPage, 3);
    const QImage page = shot();
    EXPECT_EQ(form->Grid.HoverItem, "NxtPage");
    EXPECT_EQ(textBrightness(anchor(Link::Next)), 127);

    move(600, 4000);  // leaving it changes nothing
    EXPECT_EQ(form->Grid.HoverItem, "NxtPage");
    EXPECT_EQ(shot(), page);
    moveOnto(2);  // until another item is marked
    EXPECT_EQ(form->Grid.HoverItem, "Menu_2");
    EXPECT_EQ(changes(page, shot(), {itemBox(2)}).outside, 0);
}

TEST_F(ChannelList, AnEnabledLinkIsRestoredWhiteAfterARedraw) {
    threePages(1);
    const TwipPoint next = inside(Link::Next);
    move(float(next.X), float(next.Y));
    press(float(next.X), float(next.Y));  // page 2: both links white
    ASSERT_EQ(form->Grid.CurrentPage, 2);
    form->Box_TVs.setForeColor(forms::RGB(255, 0, 0));  // a stain inside the link's mark box, right of its text
    form->Box_TVs.Line(float(next.X + 1500), float(next.Y), float(next.X + 1500), float(next.Y));
    move(600, 4000);
    EXPECT_EQ(form->Grid.HoverItem, "");
    EXPECT_TRUE(showsLink(Link::Next, channel_list::NameColour, channel_list::Background));
}

// A layout pass changed the grid: the restore paints the position at its new place.
TEST_F(ChannelList, ARestoreAfterTheGridChangedPaintsThePositionAtItsNewPlace) {
    threePages(1);
    moveOnto(3);  // at (500, 1080) in two columns
    canvas(11320, 7740, 3, 9);
    form->LoadTVPage(form->Grid.CurrentPage);
    ASSERT_EQ(cell(3), (TwipPoint{6500, 500}));
    const QImage page = shot();
    form->Box_TVs.setForeColor(forms::RGB(255, 0, 0));
    form->Box_TVs.Line(6000, 600, 6000, 600);  // one pixel inside the new box of position 3, left of its name
    form->Box_TVs.Line(105, 1200, 105, 1200);  // and one inside its old box
    move(3500, 4000);
    EXPECT_EQ(form->Grid.HoverItem, "");
    EXPECT_TRUE(showsName(3, 3));
    EXPECT_EQ(at(6000, 600), Background);
    EXPECT_EQ(at(105, 1200), 0xFF0000);
    EXPECT_EQ(changes(page, shot(), {}).outside, 1);  // only the stain in the old box remains
}

// A layout pass grew the page size while a name on a later page was marked:
// the remembered position now lies past the catalogue's end.
TEST_F(ChannelList, ARestorePastTheCatalogueEndPaintsTheBareCell) {
    threePages(2);
    moveOnto(10);  // entry 20, at (3500, 2820)
    canvas(8800, 5850, 2, 20);
    form->LoadTVPage(form->Grid.CurrentPage);  // page 2 now holds 21 to 27
    ASSERT_EQ(form->Grid.PageFirst, 21);
    const QImage page = shot();
    form->Box_TVs.setForeColor(forms::RGB(255, 0, 0));
    form->Box_TVs.Line(3000, 3000, 3000, 3000);  // inside the box of position 10
    EXPECT_NO_THROW(move(600, 4500));
    EXPECT_EQ(form->Grid.HoverItem, "");
    EXPECT_EQ(shot(), page);
    EXPECT_EQ(textBrightness(cell(10)), 21);
}

TEST_F(ChannelList, ClearPageMenuLeavesOtherNamesAlone) {
    threePages(1);
    const QImage page = shot();
    for (const char* name : {"", "Foo", "menu_3", "Menu", "PrePage"}) {  // PrePage: grey on page 1
        SCOPED_TRACE(name);
        form->Grid.HoverItem = "Menu_2";
        form->ClearPageMenu(name);
        EXPECT_EQ(form->Grid.HoverItem, "Menu_2");
        EXPECT_EQ(shot(), page);
    }
    threePages(3);
    form->Grid.HoverItem = "NxtPage";
    form->ClearPageMenu(form->Grid.HoverItem);
    EXPECT_EQ(form->Grid.HoverItem, "NxtPage");
}

TEST_F(ChannelList, ClearPageMenuWithoutColumnsIsAnErrorThatChangesNothing) {
    threePages(1);
    moveOnto(3);
    form->Grid.PageColumns = 0;
    form->Grid.PageSize = 0;
    const QImage marked = shot();
    EXPECT_THROW(form->ClearPageMenu(form->Grid.HoverItem), forms::RuntimeError);
    EXPECT_EQ(form->Grid.HoverItem, "Menu_3");
    EXPECT_EQ(shot(), marked);
}
