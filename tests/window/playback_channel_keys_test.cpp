// The channel keys: while the list is hidden, Page Down and Down go to the
// next channel and Page Up and Up to the previous one, as a click on that
// channel's name would; the caption names the channel a moment; the channel
// after it in the same direction is prerolled until the keys rest.
#include "channel_list_fixture.h"
#include "forms/pointer.h"
#include "playback/channel_step.h"
#include "playback/status_timer.h"

using namespace channel_list_test;
using channel_list::Link;

namespace {

constexpr int16_t PageUp = 33, PageDown = 34, Up = 38, Down = 40;

// What a channel change leaves in the window, and what opening the list then shows.
struct Left {
    std::vector<std::array<QString, 5>> buttons;
    int index;
    QString selected, url;
    bool listShown, stopShown;
    int16_t page;
    bool operator==(const Left&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Left& l) {
    out << "entry " << l.index << " page " << l.page << " list " << l.listShown << " stop " << l.stopShown << " rows";
    for (const auto& row : l.buttons)
        out << ' ' << row[0].toStdString() << '/' << row[3].toStdString();
    return out << ' ' << l.url.toStdString();
}

enum class From { Playing, Stopped, Connecting, List };
const char* Name(From from) {
    switch (from) {
        case From::Playing: return "playing";
        case From::Stopped: return "stopped";
        case From::Connecting: return "connecting";
        case From::List: return "list shown";
    }
    return "";
}

class ChannelKeys : public ChannelList {
protected:
    void SetUp() override {
        ChannelList::SetUp();
        form->Tm_Play.setEnabled(false);
        form->ToolBar.Move(0, 0, form->ScaleWidth(), 600);
        shownAtStart = forms::CursorDisplayCount();
        canvas(8800, 5850, 2, 10);  // ten names a page: the catalogue spans three pages
    }
    void TearDown() override {
        while (forms::CursorDisplayCount() < shownAtStart)
            forms::ShowCursor(true);
        ChannelList::TearDown();
    }

    // Channel `entry` started from its page of the list, then brought to `from`.
    void startIn(int entry, From from) {
        form->VideoListBox.setVisible(true);
        form->Grid.CurrentPage = channel_list::PageHolding(int16_t(entry), form->Grid.PageSize, 1);
        form->LoadTVPage(form->Grid.CurrentPage);
        pressOn(int16_t((entry - 1) % form->Grid.PageSize + 1));
        ASSERT_EQ(mMMS::SelectedIndex, entry);
        player->state = media::psPlaying;
        if (from == From::Stopped)
            form->tolStop_Click(2);
        else if (from == From::List)
            form->tolTVList_Click(0);
        else if (from == From::Connecting)
            player->state = media::psTransitioning;
        player->calls.clear();
    }

    Left left() const {
        return {form->ToolButtons,     mMMS::SelectedIndex,          mMMS::SelectedChannel,
                player->url,           form->VideoListBox.Visible(), form->VideoStopBox.Visible(),
                form->Grid.CurrentPage};
    }
    // Opens the list and tells which entry its first name is.
    int16_t pageOpened() {
        form->tolTVList_Click(0);
        return form->Grid.PageFirst;
    }

    int shownAtStart = 0;
};

}  // namespace

TEST_F(ChannelKeys, TheKeyTableInEachState) {
    struct Key {
        int16_t code;
        int step;
    };
    // Left, Right, Home, End, Enter, Escape, Tab, a letter, a digit, F5: nothing
    // (Escape closes a shown list: below).
    const Key keys[] = {{PageUp, -1}, {PageDown, 1}, {Up, -1}, {Down, 1}, {37, 0},  {39, 0},  {36, 0},
                        {35, 0},      {13, 0},       {27, 0},  {9, 0},    {'N', 0}, {'2', 0}, {116, 0}};
    for (From from : {From::Playing, From::Stopped, From::Connecting, From::List}) {
        for (const Key& key : keys) {
            SCOPED_TRACE(testing::Message() << Name(from) << ", key " << key.code);
            startIn(15, from);
            const Left before = left();
            form->WMPlayer_KeyDown(key.code, 0);
            if (from == From::List && (key.code == PageUp || key.code == PageDown)) {
                // With the list shown, the page keys turn its pages and start nothing.
                EXPECT_TRUE(player->calls.isEmpty()) << player->calls.join(", ").toStdString();
                Left turned = before;
                turned.page = int16_t(before.page + key.step);
                EXPECT_EQ(left(), turned);
                continue;
            }
            if (from == From::List && key.code == 27) {
                // Escape closes the list back to the channel behind it, stopped by the list button.
                EXPECT_EQ(player->calls, QStringList{"cancel-preroll"});
                EXPECT_FALSE(form->VideoListBox.Visible());
                EXPECT_TRUE(form->VideoStopBox.Visible());
                continue;
            }
            if (from == From::List || key.step == 0) {
                EXPECT_TRUE(player->calls.isEmpty()) << player->calls.join(", ").toStdString();
                EXPECT_EQ(left(), before);
                continue;
            }
            const int to = 15 + key.step;
            EXPECT_EQ(player->calls, (QStringList{Url(to), Preroll(to + key.step)}));
            EXPECT_EQ(mMMS::SelectedIndex, to);
            EXPECT_FALSE(form->VideoListBox.Visible());
            EXPECT_FALSE(form->VideoStopBox.Visible());
        }
    }
}

TEST_F(ChannelKeys, WrapAtBothEndsOfTheCatalogue) {
    const struct {
        int from;
        int16_t key;
        int to, prerolled;
    } cases[] = {
        {27, Down, 1, 2},  {27, PageDown, 1, 2}, {1, Up, 27, 26},    {1, PageUp, 27, 26},
        {26, Down, 27, 1}, {2, Up, 1, 27},       {13, Down, 14, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        startIn(c.from, From::Playing);
        form->WMPlayer_KeyDown(c.key, 0);
        EXPECT_EQ(player->calls, (QStringList{Url(c.to), Preroll(c.prerolled)}));
        EXPECT_EQ(mMMS::SelectedIndex, c.to);
        EXPECT_EQ(form->Grid.CurrentPage, (c.to - 1) / 10 + 1);
    }
}

TEST_F(ChannelKeys, AKeyChangeLeavesWhatAClickOnTheChannelsNameLeaves) {
    const struct {
        int from;
        From state;
        int16_t key;
        int to;
    } cases[] = {
        {10, From::Playing, Down, 11},  // onto the next page
        {11, From::Stopped, PageUp, 10},  {21, From::Connecting, Up, 20},
        {27, From::Stopped, PageDown, 1}, {5, From::Playing, PageDown, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << Name(c.state) << " key " << c.key);
        startIn(c.from, c.state);
        form->WMPlayer_KeyDown(c.key, 0);
        const Left byKey = left();
        const int16_t keyPage = pageOpened();

        // The same channel by the list: opened where the user was, turned to the channel's page, clicked.
        startIn(c.from, c.state);
        form->tolTVList_Click(0);
        const int16_t page = int16_t((c.to - 1) / 10 + 1);
        while (form->Grid.CurrentPage != page)
            form->Box_TVs_MouseDown(1, 0, float(inside(form->Grid.CurrentPage < page ? Link::Next : Link::Previous).X),
                                    float(inside(form->Grid.CurrentPage < page ? Link::Next : Link::Previous).Y));
        pressOn(int16_t((c.to - 1) % 10 + 1));
        const Left byClick = left();
        EXPECT_EQ(byKey, byClick);
        EXPECT_EQ(byKey.index, c.to);
        EXPECT_EQ(keyPage, pageOpened()) << "opening the list shows the channel's page";
        EXPECT_EQ(keyPage, page * 10 - 9);
    }
}

TEST_F(ChannelKeys, KeysFromEachOfTheFourPlacesChangeTheChannel) {
    startIn(15, From::Playing);
    pressKey(form->widget(), Qt::Key_Down);
    pressKey(form->PlyerBox.widget(), Qt::Key_PageDown);
    pressKey(form->ToolBar.widget(), Qt::Key_Up);
    pressKey(player->view(), Qt::Key_PageUp, Qt::AltModifier);  // the picture, with Alt held
    EXPECT_EQ(player->calls.filter("url="), (QStringList{Url(16), Url(17), Url(16), Url(15)}));
}

TEST_F(ChannelKeys, TheCaptionNamesTheChannelAMomentThenShowsTheStatusAgain) {
    startIn(11, From::Playing);
    player->statusText = "正在连接";
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), "正在连接");

    form->WMPlayer_KeyDown(Down, 0);
    EXPECT_EQ(form->lbl_Caption.Caption(), "12 河北体育频道");
    const int heldTicks = CaptionHoldMs / 150;  // ticks wholly within the hold
    for (int i = 0; i < heldTicks; ++i) {
        form->Tm_Play_Timer();
        EXPECT_EQ(form->lbl_Caption.Caption(), "12 河北体育频道") << "tick " << i;
    }
    player->state = media::psBuffering;
    player->statusText = "正在缓冲";
    form->Tm_Play_Timer();
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), "正在缓冲");

    // A key in a row names the newer channel, and holds it anew.
    form->WMPlayer_KeyDown(PageUp, 0);
    form->WMPlayer_KeyDown(PageUp, 0);
    EXPECT_EQ(form->lbl_Caption.Caption(), "10 济南商务");
    for (int i = 0; i < heldTicks; ++i)
        form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), "10 济南商务");
}

TEST_F(ChannelKeys, AKeyBringsBackTheToolBarThatHoldsTheCaption) {
    startIn(3, From::Playing);
    // The pointer rested: the toolbar went up and out of view, and the pointer with it.
    form->ToolBar.setTop(-600);
    form->ToolBar.setVisible(false);
    forms::ShowCursor(false);
    form->IdleTicks = 14;

    form->WMPlayer_KeyDown(Down, 0);
    EXPECT_TRUE(form->ToolBar.Visible());
    EXPECT_EQ(form->ToolBar.Top(), 0);
    EXPECT_EQ(form->IdleTicks, 0);
    EXPECT_EQ(forms::CursorDisplayCount(), shownAtStart);
    // Shown already: it stays, and the pointer is not shown twice.
    form->WMPlayer_KeyDown(Down, 0);
    EXPECT_TRUE(form->ToolBar.Visible());
    EXPECT_EQ(forms::CursorDisplayCount(), shownAtStart);
}

TEST_F(ChannelKeys, ThePrerollFollowsTheDirectionOfTheLastKeyAndEndsTenSecondsAfterIt) {
    startIn(5, From::Playing);
    EXPECT_EQ(form->Tm_KeyPreroll.Interval(), KeyPrerollMs);
    EXPECT_EQ(KeyPrerollMs, 10000);
    EXPECT_FALSE(form->Tm_KeyPreroll.Enabled()) << "a click prerolls nothing";

    const struct {
        int16_t key;
        int to, prerolled;
    } zaps[] = {{Down, 6, 7}, {Down, 7, 8}, {Up, 6, 5}, {PageUp, 5, 4}, {PageDown, 6, 7}};
    for (const auto& z : zaps) {
        player->calls.clear();
        form->WMPlayer_KeyDown(z.key, 0);
        EXPECT_EQ(player->calls, (QStringList{Url(z.to), Preroll(z.prerolled)})) << z.key;
        EXPECT_TRUE(form->Tm_KeyPreroll.Enabled());
    }
    // The keys rest: the timer's end (run by hand) ends the preroll, once.
    player->calls.clear();
    form->Tm_KeyPreroll_Timer();
    EXPECT_EQ(player->calls, QStringList{"cancel-preroll"});
    EXPECT_FALSE(form->Tm_KeyPreroll.Enabled());
    EXPECT_EQ(player->url, mMMS::StreamAddress(mMMS::Channels->Item(6))) << "the channel plays on";

    // The real timer, shortened: it runs out once after the last key, not after the first.
    // (Margins of 600 ms either way, for a loaded machine.)
    form->Tm_KeyPreroll.setInterval(1500);
    form->WMPlayer_KeyDown(Down, 0);
    pump(900);
    form->WMPlayer_KeyDown(Down, 0);
    player->calls.clear();
    pump(900);
    EXPECT_TRUE(player->calls.isEmpty()) << "restarted by the second key";
    pump(1200);
    EXPECT_EQ(player->calls, QStringList{"cancel-preroll"});
}

TEST_F(ChannelKeys, APointersRestOnTheListTakesThePrerollOverFromTheKeys) {
    startIn(5, From::Playing);
    form->WMPlayer_KeyDown(Down, 0);
    ASSERT_TRUE(form->Tm_KeyPreroll.Enabled());
    form->tolTVList_Click(0);
    moveOnto(3);
    form->Grid.DwellOver();
    EXPECT_EQ(player->calls.last(), Preroll(3));
    EXPECT_FALSE(form->Tm_KeyPreroll.Enabled()) << "the keys' end would cancel the rest's preroll";
}

TEST_F(ChannelKeys, ACatalogueOfOneChannelStartsItAgainAndPrerollsNothing) {
    CatalogueOf one(1);
    startIn(1, From::Stopped);
    form->WMPlayer_KeyDown(Down, 0);
    EXPECT_EQ(player->calls, QStringList{Url(1)});
    EXPECT_FALSE(form->VideoStopBox.Visible());
}
