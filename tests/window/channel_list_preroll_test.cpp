// Instant channel change: the pointer's rest on a channel name asks the player
// to preroll that channel, and nothing else in the window changes.
#include "channel_list/preroll_dwell.h"
#include "channel_list_fixture.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

using namespace channel_list_test;
using channel_list::Link;

namespace {

// What the window itself shows and keeps, which a preroll must leave alone.
struct WindowState {
    std::vector<std::array<QString, 5>> buttons;
    QString hover, selected;
    int index;
    bool listShown, stopShown;
    bool operator==(const WindowState&) const = default;
};

}  // namespace

class ChannelListPreroll : public ChannelList {
protected:
    WindowState state() const {
        return {form->ToolButtons,   form->Grid.HoverItem,         mMMS::SelectedChannel,
                mMMS::SelectedIndex, form->VideoListBox.Visible(), form->VideoStopBox.Visible()};
    }
    void SetUp() override {
        ChannelList::SetUp();
        player->calls.clear();  // what the window's load asked
    }
    QStringList prerolls() const { return player->calls.filter(QStringLiteral("preroll=")); }
    // The dwell's end, as its timer would run it.
    void dwellEnds() { form->Grid.DwellOver(); }
};

TEST_F(ChannelListPreroll, TheRestOnANamePrerollsItsChannelWhenTheDwellEndsAndChangesNothingElse) {
    threePages(2);  // entries 11 to 20
    ASSERT_TRUE(form->VideoListBox.Visible());
    moveOnto(3);
    const WindowState marked = state();
    const QImage canvas = shot();
    EXPECT_TRUE(form->Grid.Tm_Preroll.Enabled());
    EXPECT_EQ(form->Grid.Tm_Preroll.Interval(), channel_list::PrerollDwellMs);
    EXPECT_TRUE(prerolls().isEmpty()) << "not before the dwell";

    dwellEnds();
    EXPECT_EQ(player->calls, QStringList{Preroll(13)});
    EXPECT_FALSE(form->Grid.Tm_Preroll.Enabled()) << "once per rest";
    EXPECT_EQ(state(), marked);
    EXPECT_EQ(form->Grid.HoverItem, "Menu_3");
    EXPECT_EQ(shot(), canvas);
    EXPECT_EQ(player->url, "");
}

TEST_F(ChannelListPreroll, EveryMoveOverANameStartsTheDwellAnewAndOtherMovesCancelIt) {
    threePages(2);
    struct Case {
        const char* what;
        std::function<void()> move;
        bool dwelling;
        int prerolled;  // the entry the dwell's end prerolls, 0 none
    };
    const Case cases[] = {
        {"onto a name", [this] { moveOnto(3); }, true, 13},
        {"within the marked name", [this] { move(float(cell(3).X + 1500), float(cell(3).Y + 300)); }, true, 13},
        {"onto the next name", [this] { moveOnto(4); }, true, 14},
        {"onto a page link", [this] { move(float(inside(Link::Next).X), float(inside(Link::Next).Y)); }, false, 0},
        {"onto empty canvas", [this] { move(7000, 4000); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moveOnto(1);
        form->Grid.Tm_Preroll.setEnabled(false);
        player->calls.clear();
        c.move();
        EXPECT_EQ(form->Grid.Tm_Preroll.Enabled(), c.dwelling);
        dwellEnds();
        EXPECT_EQ(prerolls(), c.prerolled ? QStringList{Preroll(c.prerolled)} : QStringList{});
    }
}

TEST_F(ChannelListPreroll, ANewerRestPrerollsTheNewerChannel) {
    threePages(2);
    moveOnto(3);
    dwellEnds();
    moveOnto(8);
    dwellEnds();
    EXPECT_EQ(player->calls, (QStringList{Preroll(13), Preroll(18)}));
}

TEST_F(ChannelListPreroll, NoPrerollWhileAChannelPlaysOrTheListIsHidden) {
    struct Case {
        const char* what;
        int playState;
        bool listShown;
        bool prerolls;
    };
    const Case cases[] = {
        {"nothing started yet", media::psUndefined, true, true},
        {"stopped", media::psStopped, true, true},
        {"connecting", media::psTransitioning, true, true},
        {"buffering", media::psBuffering, true, true},
        {"playing", media::psPlaying, true, false},
        {"list hidden", media::psStopped, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        threePages(2);
        form->VideoListBox.setVisible(true);
        moveOnto(5);
        player->calls.clear();
        player->state = c.playState;
        form->VideoListBox.setVisible(c.listShown);
        dwellEnds();
        EXPECT_EQ(prerolls(), c.prerolls ? QStringList{Preroll(15)} : QStringList{});
        moveOnto(1);  // away, so that the next case marks its name anew
    }
}

TEST_F(ChannelListPreroll, AClickOnThePrerolledChannelStartsItAsWithoutTheRest) {
    threePages(2);
    moveOnto(3);
    dwellEnds();
    pressOn(3);
    EXPECT_EQ(player->calls, (QStringList{Preroll(13), Url(13)}));
    EXPECT_EQ(mMMS::SelectedIndex, 13);
    EXPECT_FALSE(form->VideoListBox.Visible());
    EXPECT_FALSE(form->VideoStopBox.Visible());
    QStringList buttons;
    for (const auto& row : form->ToolButtons)
        buttons << row[0] + ' ' + row[3];
    EXPECT_EQ(buttons, (QStringList{"TVList 0", "Pause 2", "Stop 0"}));
}

TEST_F(ChannelListPreroll, AClickBeforeTheDwellEndsStartsTheChannelAndNothingIsPrerolledAfter) {
    threePages(2);
    moveOnto(3);
    pressOn(3);
    dwellEnds();  // the rest's timer runs out after the list has gone
    EXPECT_EQ(player->calls, QStringList{Url(13)});
}

// The window's own wiring: a real pointer event, then the timer of the rest.
TEST_F(ChannelListPreroll, ARealPointerRestPrerollsAfterTheDwell) {
    threePages(2);
    sendMouse(QEvent::MouseMove, QPointF(3600 / 15.0, 1200 / 15.0), Qt::NoButton, Qt::NoButton);  // position 4
    EXPECT_EQ(form->Grid.HoverItem, "Menu_4");
    pump();
    EXPECT_TRUE(prerolls().isEmpty());
    QElapsedTimer clock;
    clock.start();
    while (prerolls().isEmpty() && clock.elapsed() < 10000)
        pump(20);
    EXPECT_EQ(prerolls(), QStringList{Preroll(14)});
    pump(2 * channel_list::PrerollDwellMs);
    EXPECT_EQ(prerolls().size(), 1) << "one preroll per rest";
}

// The list follows the pointer when it comes back: shown again, it marks the
// name under the pointer at once; left by the pointer, it drops the preroll
// its last rest asked for.
TEST_F(ChannelListPreroll, TheListShownAgainMarksTheNameUnderThePointerAndLeavingItDropsThePreroll) {
    threePages(1);
    moveOnto(4);
    dwellEnds();
    ASSERT_EQ(prerolls(), QStringList{Preroll(4)});

    // The pointer leaves the list: the preroll goes, and no rest is pending.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(form->Box_TVs.widget(), &leave);
    EXPECT_EQ(player->calls.last(), "cancel-preroll");
    EXPECT_FALSE(form->Grid.Tm_Preroll.Enabled());

    // Click the name, open the list again with the pointer where it was: the name is green at once.
    form->Box_TVs_MouseDown(1, 0, float(cell(4).X + 100), float(cell(4).Y + 100));
    ASSERT_FALSE(form->VideoListBox.Visible());
    QWidget* canvas = form->Box_TVs.widget();
    const float tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
    QCursor::setPos(canvas->mapToGlobal(QPoint(int((cell(4).X + 100) / tx), int((cell(4).Y + 100) / ty))));
    form->tolTVList_Click(0);
    ASSERT_TRUE(form->VideoListBox.Visible());
    EXPECT_EQ(form->Grid.HoverItem, "Menu_4");
    EXPECT_EQ(form->Box_TVs.Point(float(cell(4).X - 500), float(cell(4).Y)), long(channel_list::MarkColour));
}
