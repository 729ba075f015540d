// Every state of the window meets every command of the user: for each pair,
// what the user sees afterwards keeps a few rules, whatever the path that led
// there. One table of states, one of commands, one loop; a failing pair is
// named by both.
//
// The rules:
// - no stop picture over a playing or connecting channel, nor over the list;
// - no reason panel over the list;
// - the list is shown exactly when the list button has its pressed look;
// - with the list hidden, Play is offered exactly when nothing plays;
// - once a channel plays, the caption shows its status within 3 s.
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "channel_list/page_geometry.h"
#include "playback/status_text.h"
#include "playback/status_timer.h"
#include "support/checker_results.h"
#include "support/window_fixture.h"
#include "toolbar/button_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

constexpr int TicksIn3s = 3000 / 150;
const QString PlayingStatus = QStringLiteral("正在播放 300 千比特/秒");
const QString FailedStatus = QStringLiteral("连接失败");

// The tables' steps are lambdas outside the fixture, so what they use is public.
class WindowStates : public WindowTest {
public:
    using WindowTest::form;
    using WindowTest::player;

protected:
    void TearDown() override {
        WindowTest::TearDown();
        catalogue::UseBuiltIn();
    }
    void restart() {
        TearDown();
        SetUp();
    }

public:
    void tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i)
            form->Tm_Play_Timer();
    }

    // ---- the user's commands ----
    void clickChannel(int16_t position) {
        if (!form->VideoListBox.Visible())
            return;  // nothing of the list to click
        const channel_list::TwipPoint cell = channel_list::CellOrigin(position, form->Grid.PageColumns);
        form->Box_TVs_MouseDown(1, 0, float(cell.X + 300), float(cell.Y + 200));
    }
    // A left press on toolbar row `row`, as the pointer handling takes it (a disabled button does nothing).
    void pressRow(int row) {
        const auto& button = form->ToolButtons.at(size_t(row));
        form->ToolBar_MouseDown(1, 0, button[1].toFloat() + 120, button[2].toFloat() + 120);
    }
    void pressNamed(const char* name) {
        for (int row = 0; row < int(form->ToolButtons.size()); ++row)
            if (form->ToolButtons[size_t(row)][0] == QLatin1String(name))
                pressRow(row);
    }
    void key(int16_t code) { form->WMPlayer_KeyDown(code, 0); }
    void dropPlaylist() {
        const QString path = folder.filePath(QStringLiteral("dropped.m3u"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "#EXTM3U\n#EXTINF:-1,Dropped A\nhttp://127.0.0.1:9/a.m3u8\n#EXTINF:-1,Dropped B\n"
            "http://127.0.0.1:9/b.m3u8\n");
        file.close();
        form->Form_DragDrop(path);
        // It is read on a thread of its own; the window shows it when it comes.
        ASSERT_TRUE(RunUntil([this] { return form->CatalogueNotice.startsWith(QStringLiteral("已打开播放列表")); },
                             std::chrono::seconds(5)));
    }

    // ---- how the player goes on ----
    void playerPlays(const QString& status = PlayingStatus) {
        player->state = media::psPlaying;
        player->statusText = status;
    }
    void playerFails() {
        player->state = media::psStopped;
        player->statusText = FailedStatus;
        tick();
    }

    // ---- the rules ----
    bool active() const {
        const int s = player->state;
        return s == media::psTransitioning || s == media::psBuffering || s == media::psReady || s == media::psPlaying ||
               s == media::psPaused;
    }
    QString row(const char* name) const {
        for (const auto& button : form->ToolButtons)
            if (button[0] == QLatin1String(name))
                return button[3];
        return QStringLiteral("none");
    }
    void expectTheRules(const std::string& pair) {
        if (form->Unloaded())
            return;  // a closed window shows nothing
        const bool listShown = form->VideoListBox.Visible();
        const bool stopShown = form->VideoStopBox.Visible();
        EXPECT_FALSE(stopShown && (active() || listShown))
            << pair << ": the stop picture covers the channel or the list";
        EXPECT_FALSE(listShown && form->ProgressBox.Visible() && form->EndReasonShown)
            << pair << ": the reason panel covers the list";
        EXPECT_EQ(listShown, row(toolbar::TVListButton) == QLatin1String("2"))
            << pair << ": the list button's look does not say whether the list is shown";
        if (!listShown && form->ToolButtons.size() == 3) {
            const bool playOffered = row(toolbar::PlayButton) == QLatin1String("0");
            EXPECT_EQ(playOffered, !active())
                << pair << ": Play offered " << playOffered << " with the player in state " << player->state;
        }
    }

    QTemporaryDir folder;
};

struct State {
    const char* name;
    std::function<void(WindowStates&)> reach;
};

struct Command {
    const char* name;
    std::function<void(WindowStates&)> apply;
};

}  // namespace

TEST_F(WindowStates, EveryStateMeetsEveryCommandCleanly) {
    const auto connecting = [](WindowStates& t) {
        t.clickChannel(3);
        t.tick();
    };
    const auto playing = [=](WindowStates& t) {
        connecting(t);
        t.playerPlays();
        t.tick(2);
    };
    const std::vector<State> states{
        {"the list before any start", [](WindowStates& t) { t.tick(); }},
        {"connecting", connecting},
        {"playing", playing},
        {"paused",
         [=](WindowStates& t) {
             playing(t);
             t.player->state = media::psPaused;
             t.tick();
         }},
        {"stopped",
         [=](WindowStates& t) {
             playing(t);
             t.pressNamed(toolbar::StopButton);
             t.tick();
         }},
        {"failed with the list hidden",
         [=](WindowStates& t) {
             playing(t);
             t.playerFails();
         }},
        {"failed with the list shown",
         [=](WindowStates& t) {
             playing(t);
             t.pressNamed(toolbar::StopButton);
             t.pressNamed(toolbar::TVListButton);
             t.key(32);  // starts the channel again behind the list
             t.tick();
             t.playerFails();
         }},
        {"a sound-only channel playing",
         [=](WindowStates& t) {
             connecting(t);
             t.playerPlays(QStringLiteral("正在播放 64 千比特/秒"));
             t.tick(2);
         }},
    };
    const std::vector<Command> commands{
        {"click a channel", [](WindowStates& t) { t.clickChannel(5); }},
        {"list button", [](WindowStates& t) { t.pressNamed(toolbar::TVListButton); }},
        {"space", [](WindowStates& t) { t.key(32); }},
        {"Play", [](WindowStates& t) { t.pressNamed(toolbar::PlayButton); }},
        {"Pause", [](WindowStates& t) { t.pressNamed(toolbar::PauseButton); }},
        {"Stop", [](WindowStates& t) { t.pressNamed(toolbar::StopButton); }},
        {"Page Up", [](WindowStates& t) { t.key(33); }},
        {"Page Down", [](WindowStates& t) { t.key(34); }},
        {"a dropped playlist", [](WindowStates& t) { t.dropPlaylist(); }},
        {"Escape", [](WindowStates& t) { t.key(27); }},
        {"close", [](WindowStates& t) { forms::Unload(*t.form); }},
    };

    for (const State& state : states) {
        for (const Command& command : commands) {
            const std::string pair = std::string(state.name) + " × " + command.name;
            restart();
            state.reach(*this);
            expectTheRules(pair + " (before)");
            command.apply(*this);
            tick();
            expectTheRules(pair);
            if (form->Unloaded())
                continue;
            // Whatever was started comes to play: the rules hold, and the caption shows the status.
            if (active()) {
                playerPlays();
                tick(TicksIn3s);
                expectTheRules(pair + ", then playing");
                EXPECT_EQ(form->lbl_Caption.Caption(), RewriteBitRate(PlayingStatus))
                    << pair << ": the caption does not show the status 3 s after the channel plays";
            }
            // And whatever shows the list can leave it again without a stop picture over a playing channel.
            if (form->VideoListBox.Visible() && !mMMS::SelectedChannel.isEmpty()) {
                key(27);
                tick();
                expectTheRules(pair + ", then Escape");
            }
        }
    }
}

// The pairs that were wrong before, each told as the user met it.
TEST_F(WindowStates, AnEndWhileTheListShowsWaitsForTheListToCloseAndSaysWhyInTheCaption) {
    clickChannel(3);
    playerPlays();
    tick(2);
    pressNamed(toolbar::StopButton);
    pressNamed(toolbar::TVListButton);
    key(32);  // the channel starts again behind the list
    tick();
    playerFails();
    tick(TicksIn3s);
    EXPECT_TRUE(form->VideoListBox.Visible());
    EXPECT_FALSE(form->VideoStopBox.Visible());
    EXPECT_FALSE(form->EndReasonShown);
    EXPECT_EQ(form->lbl_Caption.Caption(), FailedStatus);
    EXPECT_EQ(row(toolbar::PlayButton), QStringLiteral("2"));  // no Play offered over the list

    key(27);  // the list closes onto the channel that failed, and now says why over the stop picture
    EXPECT_FALSE(form->VideoListBox.Visible());
    EXPECT_TRUE(form->VideoStopBox.Visible());
    EXPECT_TRUE(form->ProgressBox.Visible());
    EXPECT_EQ(form->lbl_Status.Caption(), FailedStatus);
    EXPECT_EQ(row(toolbar::PlayButton), QStringLiteral("0"));
}

TEST_F(WindowStates, AChannelClickedAfterAFailureIsNotCoveredByTheStopPicture) {
    clickChannel(3);
    playerFails();  // the stop picture and the reason
    ASSERT_TRUE(form->VideoStopBox.Visible());
    pressNamed(toolbar::TVListButton);
    clickChannel(7);
    EXPECT_FALSE(form->VideoStopBox.Visible());
    EXPECT_FALSE(form->ProgressBox.Visible() && form->EndReasonShown);
}

TEST_F(WindowStates, ANoticeHoldsTheCaptionAFewSecondsThenTheStatusComesBack) {
    clickChannel(3);
    playerPlays();
    tick(2);
    dropPlaylist();
    for (int i = 0; i < CaptionHoldMs / 150; ++i) {
        tick();
        EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("已打开播放列表：2 个频道")) << "tick " << i;
    }
    tick(2);
    EXPECT_EQ(form->lbl_Caption.Caption(), RewriteBitRate(PlayingStatus));
}

TEST_F(WindowStates, TheCaptionNamesTheChannelWhileItConnects) {
    clickChannel(3);
    player->statusText = QStringLiteral("正在连接…");
    tick(TicksIn3s);  // past the hover's and the start's held texts
    EXPECT_EQ(form->lbl_Caption.Caption(), ConnectingCaption(catalogue::Name(3), QStringLiteral("正在连接…")));
}

TEST_F(WindowStates, UpFromNoChannelGoesToTheLastOne) {
    dropPlaylist();  // a new list: nothing chosen in it
    clickChannel(1);
    pressNamed(toolbar::StopButton);
    dropPlaylist();
    ASSERT_EQ(mMMS::SelectedIndex, 0);
    key(38);
    EXPECT_EQ(player->url, catalogue::Address(catalogue::Count()));
}
