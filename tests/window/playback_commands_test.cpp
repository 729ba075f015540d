// Starting a channel and the toolbar's list, Play and Stop commands: the
// window's playback states as the button table, the panels and the player see them.
#include "catalogue/mMMS.h"
#include "support/window_fixture.h"
#include "toolbar/button_names.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <ostream>

namespace {

// What the user sees of the playback state: each button as "name state", the two panels.
struct Look {
    QString list, play, stop;
    bool listShown = false, stopShown = false;
    bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Look& l) {
    return out << '[' << l.list.toStdString() << " | " << l.play.toStdString() << " | " << l.stop.toStdString()
               << " | list " << (l.listShown ? "shown" : "hidden") << " | stop panel "
               << (l.stopShown ? "shown" : "hidden") << ']';
}

const Look Start{"TVList 2", "Play 2", "Stop 2", true, false};
const Look Playing{"TVList 0", "Pause 2", "Stop 0", false, false};
const Look Stopped{"TVList 0", "Play 0", "Stop 2", false, true};
const Look ListAfterPlaying{"TVList 2", "Pause 2", "Stop 2", true, false};
const Look ListAfterStopped{"TVList 2", "Play 2", "Stop 2", true, false};

enum class Event { Channel1, Channel6, ListButton, PlayButton, StopButton, Space };

const char* name(Event e) {
    switch (e) {
        case Event::Channel1: return "click on channel 1";
        case Event::Channel6: return "click on channel 6";
        case Event::ListButton: return "list button";
        case Event::PlayButton: return "Play button";
        case Event::StopButton: return "Stop button";
        case Event::Space: return "space bar";
    }
    return "";
}

const QString Channel1 = "mms://live-a.livetv.example.net/zb12";
const QString Channel6 = "mms://live-a.livetv.example.net/zb22";

// One event in a state: the player's state when it happens (-1: as the
// scripted player left it), the look after it, and what the player was told.
struct Move {
    Event event;
    int playerState;
    Look after;
    QStringList calls;
};

class PlaybackCommands : public WindowTest {
protected:
    Look look() const {
        const auto cell = [&](int row) { return form->ToolButtons[row][0] + ' ' + form->ToolButtons[row][3]; };
        return {cell(0), cell(1), cell(2), form->VideoListBox.Visible(), form->VideoStopBox.Visible()};
    }

    void choose(int index) {
        mMMS::SelectedIndex = int16_t(index);
        mMMS::SelectedChannel = mMMS::Channels->Item(index);
        form->List_Menu_Click();
    }

    void apply(Event e) {
        switch (e) {
            case Event::Channel1: choose(1); break;
            case Event::Channel6: choose(6); break;
            case Event::ListButton: form->tolTVList_Click(0); break;
            case Event::PlayButton: form->tolPlay_Click(1); break;
            case Event::StopButton: form->tolStop_Click(2); break;
            case Event::Space: form->WMPlayer_KeyDown(32, 0); break;
        }
    }

    void run(const std::vector<Move>& moves) {
        ASSERT_EQ(look(), Start);
        for (size_t i = 0; i < moves.size(); ++i) {
            const Move& m = moves[i];
            if (m.playerState >= 0)
                player->state = m.playerState;
            player->calls.clear();
            apply(m.event);
            EXPECT_EQ(look(), m.after) << "move " << i << ": " << name(m.event);
            EXPECT_EQ(player->calls, m.calls) << "move " << i << ": " << name(m.event);
        }
    }
};

}  // namespace

// Each path starts from the window as loaded.
class PlaybackPaths : public PlaybackCommands, public testing::WithParamInterface<std::vector<Move>> {};

TEST_P(PlaybackPaths, MoveBetweenTheFourStatesAsTheButtonsAndTheSpaceBarSay) {
    run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PlaybackPaths,
    testing::Values(
        std::vector<Move>{
            {Event::Channel1, -1, Playing, {"url=" + Channel1}},
            {Event::StopButton, -1, Stopped, {"stop"}},
            {Event::PlayButton, -1, Playing, {"play"}},
            {Event::ListButton, -1, ListAfterPlaying, {"stop"}},
            {Event::Channel6, -1, Playing, {"url=" + Channel6}},  // the "Pause" row is left as it is
            {Event::ListButton, -1, ListAfterPlaying, {"stop"}},
        },
        std::vector<Move>{
            {Event::Channel1, -1, Playing, {"url=" + Channel1}},
            {Event::StopButton, -1, Stopped, {"stop"}},
            {Event::ListButton, -1, ListAfterStopped, {"stop"}},
            {Event::Channel6, -1, Playing, {"url=" + Channel6}},
        },
        std::vector<Move>{
            {Event::Channel6, -1, Playing, {"url=" + Channel6}},
            {Event::Space, media::psPlaying, Stopped, {"stop"}},
            {Event::Space, media::psStopped, Playing, {"play"}},
            {Event::Space, media::psTransitioning, Playing, {}},
            {Event::Space, media::psPlaying, Stopped, {"stop"}},
        },
        // Stop, then the list: the row reads "Play" and the space bar starts the
        // last channel again while the list stays shown and its button disabled.
        std::vector<Move>{
            {Event::Channel1, -1, Playing, {"url=" + Channel1}},
            {Event::StopButton, -1, Stopped, {"stop"}},
            {Event::ListButton, -1, ListAfterStopped, {"stop"}},
            {Event::Space, media::psStopped, {"TVList 2", "Pause 2", "Stop 0", true, false}, {"play"}},
        },
        // The list during playback: the row reads "Pause" and the space bar does nothing.
        std::vector<Move>{
            {Event::Channel1, -1, Playing, {"url=" + Channel1}},
            {Event::ListButton, -1, ListAfterPlaying, {"stop"}},
            {Event::Space, media::psStopped, ListAfterPlaying, {}},
            {Event::Channel1, -1, Playing, {"url=" + Channel1}},
        }),
    [](const testing::TestParamInfo<std::vector<Move>>& info) { return "Path" + std::to_string(info.index); });

TEST_F(PlaybackCommands, ChannelStartHandsTheAddressWithoutTrailingSpaces) {
    ASSERT_TRUE(mMMS::Channels->Item(6).endsWith("zb22" + QString(15, ' ')));
    choose(6);
    EXPECT_EQ(player->url, Channel6);
    EXPECT_EQ(mMMS::SelectedIndex, 6);
}

// The name the player shows on black for a channel without a picture of its own.
TEST_F(PlaybackCommands, ChannelStartGivesThePlayerTheChannelsNameForAStillPicture) {
    EXPECT_EQ(player->stillCaption, QString());
    choose(1);
    EXPECT_EQ(player->stillCaption, QStringLiteral("凤凰卫视资讯台"));
    choose(6);
    EXPECT_EQ(player->stillCaption, QStringLiteral("济南影视"));
    form->tolStop_Click(2);
    form->tolPlay_Click(1);  // the same channel again: the name stays
    EXPECT_EQ(player->stillCaption, QStringLiteral("济南影视"));
}

TEST_F(PlaybackCommands, ChannelStartWithoutAChosenChannelChangesNothing) {
    mMMS::SelectedChannel.clear();
    player->calls.clear();
    form->List_Menu_Click();
    EXPECT_EQ(look(), Start);
    EXPECT_TRUE(player->calls.isEmpty());
}

TEST_F(PlaybackCommands, ReopeningTheListKeepsTheCurrentPageWithinTheCatalogue) {
    const struct { int16_t pageSize, page, shown; } cases[] = {{10, 5, 3}, {9, 4, 3}, {10, 3, 3}, {50, 1, 1}};
    for (const auto& c : cases) {
        choose(1);
        form->Grid.PageSize = c.pageSize;
        form->Grid.CurrentPage = c.page;
        form->tolTVList_Click(0);
        EXPECT_EQ(form->Grid.CurrentPage, c.shown) << c.pageSize << " " << c.page;
        EXPECT_EQ(look(), ListAfterPlaying);
    }
}

TEST_F(PlaybackCommands, ATimerTickInTheMiddleOfReopeningTheListIsHarmless) {
    choose(1);
    player->statusText = "A 300 千比特/秒";
    bool ranWhileTheListWasHidden = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            ranWhileTheListWasHidden = !form->VideoListBox.Visible();
            form->Tm_Play_Timer();
        },
        Qt::QueuedConnection);
    form->tolTVList_Click(0);
    EXPECT_TRUE(ranWhileTheListWasHidden);
    EXPECT_EQ(form->lbl_Caption.Caption(), "A 38 KB/秒");
    EXPECT_FALSE(form->ProgressBox.Visible());  // the player was stopped before the tick
    EXPECT_EQ(look(), ListAfterPlaying);
    EXPECT_EQ(player->calls.last(), "stop");
}

TEST_F(PlaybackCommands, AWindowClosedWhileTheListReopensEndsTheCommand) {
    choose(1);
    QCoreApplication::postEvent(form->widget(), new QCloseEvent);
    form->tolTVList_Click(0);  // the catalogue is gone when the waiting events have run
    EXPECT_TRUE(form->Unloaded());
    EXPECT_EQ(mMMS::Channels, nullptr);
    EXPECT_FALSE(form->VideoListBox.Visible());
}

// What the buttons look like on the toolbar canvas, against the look of a
// button painted directly by the toolbar's drawing method.
class PlaybackButtonDrawing : public PlaybackCommands {
protected:
    void SetUp() override {
        PlaybackCommands::SetUp();
        form->ToolBar.Move(0, 0, form->ScaleWidth(), 600);
    }

    void blank() {
        form->ToolBar.setForeColor(forms::RGB(1, 2, 3));
        form->ToolBar.Line(0, 0, form->ToolBar.Width(), form->ToolBar.Height());
    }

    // The 260-twip place of row `row`'s button, in pixels of the canvas.
    QImage place(int row) const {
        return form->ToolBar.Snapshot().copy(QRect((600 * row + 170) / 15, 0, 260 / 15, 600 / 15));
    }

    QImage drawnDirectly(int row, const QString& name, int16_t status) {
        blank();
        form->ToolBar_DrawButton(name, float(600 * row + 180), 180, status);
        return place(row);
    }
};

TEST_F(PlaybackButtonDrawing, EachCommandRepaintsTheButtonsItChangedInTheirNewLook) {
    blank();
    const QImage untouched = place(0);
    ASSERT_NE(drawnDirectly(0, toolbar::TVListButton, 0), untouched);

    struct Step {
        Event event;
        std::array<const char*, 3> names;  // nullptr: the row is not repainted
        std::array<int16_t, 3> states;
    };
    const Step steps[] = {
        {Event::Channel1, {toolbar::TVListButton, toolbar::PauseButton, toolbar::StopButton}, {0, 2, 0}},
        {Event::StopButton, {nullptr, toolbar::PlayButton, toolbar::StopButton}, {0, 0, 2}},
        {Event::PlayButton, {nullptr, toolbar::PauseButton, toolbar::StopButton}, {0, 2, 0}},
        {Event::ListButton, {toolbar::TVListButton, toolbar::PauseButton, toolbar::StopButton}, {2, 2, 2}},
        {Event::Channel6, {toolbar::TVListButton, nullptr, toolbar::StopButton}, {0, 0, 0}},
    };
    for (const Step& s : steps) {
        blank();
        apply(s.event);
        std::array<QImage, 3> shown;
        for (int row = 0; row < 3; ++row)
            shown[row] = place(row);
        for (int row = 0; row < 3; ++row) {
            const QImage expected = s.names[row] ? drawnDirectly(row, s.names[row], s.states[row]) : untouched;
            EXPECT_EQ(shown[row], expected) << name(s.event) << ", row " << row;
        }
    }
}

// ---- a player that ends by itself ----

namespace {

// How a started channel came to its end: the states the player reported at
// the ticks before it stopped, and the reason it gives in its status text.
struct Ending {
    const char* how;
    std::vector<int> before;
    QString reason;
};

const Ending Endings[] = {
    {"failed to connect", {media::psTransitioning}, "连接失败"},
    {"stream ended while playing",
     {media::psTransitioning, media::psBuffering, media::psReady, media::psPlaying},
     "流已结束"},
    {"gave up reconnecting", {media::psPlaying, media::psTransitioning, media::psTransitioning}, "重新连接失败"},
};

enum class Retry { Space, PlayButton, ChannelAgain };

const char* name(Retry r) {
    switch (r) {
        case Retry::Space: return "space bar";
        case Retry::PlayButton: return "click on Play";
        case Retry::ChannelAgain: return "list button, then a click on the channel";
    }
    return "";
}

// Ticks are run by hand, as the player's states change.
class PlayerEnds : public PlaybackCommands {
protected:
    void SetUp() override {
        PlaybackCommands::SetUp();
        form->Tm_Play.setEnabled(false);
    }

    // A tick while the player reports `state`; the pointer has just moved, so the toolbar stays in view.
    void tick(int state) {
        player->state = state;
        form->IdleTicks = 0;
        form->Tm_Play_Timer();
    }

    // Channel 1 starts and then ends by itself as `e` says.
    void end(const Ending& e) {
        choose(1);
        for (int state : e.before)
            tick(state);
        player->statusText = e.reason;
        player->calls.clear();
        tick(media::psStopped);
    }

    // Where a control lies in the window, in pixels.
    QRect place(const forms::Control& control) const {
        const QWidget* w = control.widget();
        return QRect(w->mapTo(form->widget(), QPoint(0, 0)), w->size());
    }

    // The window shows the stop picture with the status panel over its
    // middle, and the status line's text drawn in that panel.
    testing::AssertionResult ShowsReasonOverStopPicture() const {
        const QImage shot = form->widget()->grab().toImage();
        const QImage picture = form->img_AD.Picture().image().convertToFormat(QImage::Format_RGB32);
        const QRect stop = place(form->VideoStopBox), panel = place(form->ProgressBox);
        if (!stop.contains(panel))
            return testing::AssertionFailure() << "the status panel lies outside the stop picture";
        for (const QPoint p : {stop.topLeft() + QPoint(40, 40), QPoint(stop.center().x(), panel.top() - 20),
                               QPoint(stop.center().x(), panel.bottom() + 20)})
            if (shot.pixel(p) != picture.pixel(p - stop.topLeft()))
                return testing::AssertionFailure() << "no stop picture at " << p.x() << "," << p.y();
        const QPoint inside(panel.right() - 10, panel.center().y());
        if (shot.pixel(inside) != qRgb(21, 21, 21))
            return testing::AssertionFailure() << "no status panel at " << inside.x() << "," << inside.y();
        const QRect text = place(form->lbl_Status);
        int lit = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                lit += qGray(shot.pixel(x, y)) > 80;
        if (lit < 20)
            return testing::AssertionFailure() << "no text in the status line";
        return testing::AssertionSuccess();
    }

    void retry(Retry r) {
        switch (r) {
            case Retry::Space: {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QCoreApplication::sendEvent(form->widget(), &key);
                break;
            }
            case Retry::PlayButton: clickAt(QPoint(60, 20)); break;  // the Play button, (900, 300) twips
            case Retry::ChannelAgain:
                clickAt(QPoint(20, 20));  // the list button
                choose(1);
                break;
        }
    }
};

}  // namespace

// The window ends on its stop screen, as after Stop, with the player's reason
// in the status line over the stop picture; it stays so at the following
// ticks, and no command goes to the player, which has stopped already.
TEST_F(PlayerEnds, TheWindowStopsAndShowsTheReasonOverTheStopPicture) {
    for (const Ending& e : Endings) {
        SCOPED_TRACE(e.how);
        end(e);
        for (int ticks = 0; ticks < 3; ++ticks) {
            EXPECT_EQ(look(), Stopped);
            EXPECT_TRUE(form->ProgressBox.Visible());
            EXPECT_TRUE(form->lbl_Status.widget()->isVisible());
            EXPECT_EQ(form->lbl_Status.Caption(), e.reason);
            EXPECT_EQ(form->lbl_Caption.Caption(), e.reason);
            EXPECT_TRUE(ShowsReasonOverStopPicture());
            tick(media::psStopped);
        }
        EXPECT_TRUE(player->calls.isEmpty()) << player->calls.join(' ').toStdString();
        form->tolTVList_Click(0);
    }
}

// Space, Play and the channel chosen again each try the channel again: the
// reason goes at once, and the next tick says the player connects.
TEST_F(PlayerEnds, SpacePlayAndTheChannelTryAgain) {
    for (const Ending& e : Endings) {
        for (Retry r : {Retry::Space, Retry::PlayButton, Retry::ChannelAgain}) {
            SCOPED_TRACE(testing::Message() << e.how << ", then " << name(r));
            end(e);
            ASSERT_EQ(look(), Stopped);
            retry(r);
            EXPECT_EQ(look(), Playing);
            EXPECT_EQ(player->calls,
                      r == Retry::ChannelAgain ? QStringList({"stop", "url=" + Channel1}) : QStringList({"play"}));
            EXPECT_FALSE(form->ProgressBox.Visible());
            ASSERT_EQ(player->state, media::psTransitioning);
            tick(media::psTransitioning);
            EXPECT_TRUE(form->ProgressBox.Visible());
            EXPECT_EQ(form->lbl_Status.Caption(), QStringLiteral("正在连接，请稍等。。。"));
            form->tolTVList_Click(0);
        }
    }
}

// The list button takes the reason away with the stop picture.
TEST_F(PlayerEnds, TheListButtonTakesTheReasonAway) {
    end(Endings[1]);
    clickAt(QPoint(20, 20));
    EXPECT_EQ(look(), ListAfterStopped);
    EXPECT_FALSE(form->ProgressBox.Visible());
    tick(media::psStopped);
    EXPECT_FALSE(form->ProgressBox.Visible());
    EXPECT_EQ(look(), ListAfterStopped);
}

// Where the window itself stopped the player -- the user's Stop, the list
// button -- a stopped player is no news: the status panel hides, as before.
TEST_F(PlayerEnds, AUsersStopStaysAsItIs) {
    const std::vector<Event> paths[] = {{Event::Channel1, Event::StopButton},
                                        {Event::Channel1, Event::ListButton},
                                        {Event::Channel1, Event::StopButton, Event::ListButton}};
    const Look after[] = {Stopped, ListAfterPlaying, ListAfterStopped};
    for (size_t i = 0; i < std::size(paths); ++i) {
        SCOPED_TRACE(i);
        for (Event event : paths[i]) {
            apply(event);
            tick(player->state == media::psTransitioning ? media::psPlaying : player->state);
        }
        player->statusText = "已停止";
        for (int ticks = 0; ticks < 2; ++ticks) {
            tick(media::psStopped);
            EXPECT_EQ(look(), after[i]);
            EXPECT_FALSE(form->ProgressBox.Visible());
            EXPECT_NE(form->lbl_Status.Caption(), player->statusText);
        }
        form->tolTVList_Click(0);
    }
}
