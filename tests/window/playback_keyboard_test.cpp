// The space bar: it stops a playing channel and starts a stopped one again,
// from wherever the keyboard focus is; no other key does anything.
#include "catalogue/mMMS.h"
#include "support/window_fixture.h"
#include "toolbar/button_names.h"

#include <QCoreApplication>
#include <QWidget>
#include <functional>

namespace {

using Table = std::vector<std::array<QString, 5>>;

// The playing look. The test compares the whole table, so any field the key handler changes must
// match one of these two tables. The 2 sits on the Pause row.
const Table PlayingRows = {{toolbar::TVListButton, "180", "180", "0", ""},
                           {toolbar::PauseButton, "780", "180", "2", ""},
                           {toolbar::StopButton, "1380", "180", "0", ""}};
// The stopped look puts Play where Pause was and moves the 2 to the Stop row. A space-bar stop
// must turn PlayingRows into exactly this table, and a play must turn it back.
const Table StoppedRows = {{toolbar::TVListButton, "180", "180", "0", ""},
                           {toolbar::PlayButton, "780", "180", "0", ""},
                           {toolbar::StopButton, "1380", "180", "2", ""}};

// A channel has been started, so the player has an address and the toolbar its playing look.
class SpaceBar : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Ticks run only when a test calls for them, so no timer work falls between a test's
        // steps.
        form->Tm_Play.setEnabled(false);
        // The index and the channel both point at item 2 before List_Menu_Click starts it.
        mMMS::SelectedIndex = 2;
        mMMS::SelectedChannel = mMMS::Channels->Item(2);
        form->List_Menu_Click();
        // Clearing the record means later checks see only what the test's own presses caused.
        player->calls.clear();
    }

    // Virtual key codes and shift bits as the engine's widget reports them.
    static int16_t keyCode(Qt::Key key) {
        switch (key) {
            case Qt::Key_Return: return 13;
            case Qt::Key_Escape: return 27;
            case Qt::Key_Left: return 37;
            case Qt::Key_F5: return 116;
            // Qt::Key_Space is 0x20, which is 32, the key code the tests pass straight to
            // WMPlayer_KeyDown.
            default: return int16_t(key);  // space, letters and digits: their ASCII codes
        }
    }
    static int16_t shiftCode(Qt::KeyboardModifiers m) {
        // Each modifier sets one bit. For example, Shift with Alt gives 1|4 = 5, and all three
        // give 7.
        return int16_t((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                       (m & Qt::AltModifier ? 4 : 0));
    }

    // The four places a key press comes from.
    std::vector<std::pair<const char*, std::function<void(Qt::Key, Qt::KeyboardModifiers)>>> places() {
        // Each entry pairs a label that failure messages print with a sender that presses keys on
        // a different widget.
        return {
            {"window", [this](Qt::Key k, Qt::KeyboardModifiers m) { pressKey(form->widget(), k, m); }},
            {"PlyerBox", [this](Qt::Key k, Qt::KeyboardModifiers m) { pressKey(form->PlyerBox.widget(), k, m); }},
            {"ToolBar", [this](Qt::Key k, Qt::KeyboardModifiers m) { pressKey(form->ToolBar.widget(), k, m); }},
            {"WMPlayer", [this](Qt::Key k, Qt::KeyboardModifiers m) { pressKey(player->view(), k, m); }},
        };
    }
};

}  // namespace

TEST_F(SpaceBar, StopsWhilePlayingAndPlaysWhileStoppedInNoOtherState) {
    const struct {
        int state;
        QStringList calls;
        bool stopPanel;
        Table rows;
    } cases[] = {
        {media::psPlaying, {"stop"}, true, StoppedRows},  {media::psStopped, {"play"}, false, PlayingRows},
        {media::psTransitioning, {}, false, PlayingRows}, {media::psBuffering, {}, false, PlayingRows},
        {media::psReady, {}, false, PlayingRows},         {media::psPaused, {}, false, PlayingRows},
    };
    // The state, record, panel and toolbar are reset every case because each case runs on the
    // window the previous one left. Only psPlaying and psStopped may cause a call. The other four
    // states must keep the playing rows.
    for (const auto& c : cases) {
        // Stopped, the toolbar shows Play; otherwise it shows its playing look.
        form->ToolButtons = c.state == media::psStopped ? StoppedRows : PlayingRows;
        form->VideoStopBox.setVisible(c.state == media::psStopped);
        player->state = c.state;
        player->calls.clear();
        // The space bar with no shift bits.
        form->WMPlayer_KeyDown(32, 0);
        EXPECT_EQ(player->calls, c.calls) << c.state;
        EXPECT_EQ(form->VideoStopBox.Visible(), c.stopPanel) << c.state;
        EXPECT_EQ(form->ToolButtons, c.rows) << c.state;
    }
}

TEST_F(SpaceBar, WorksFromEachOfTheFourPlacesWithOrWithoutModifiers) {
    // Five modifier sets are tried per place. Each round starts from a playing state set here, so
    // every round tests both directions.
    for (const auto& [where, pressIn] : places()) {
        for (Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
              Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier),
              Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier}) {
            player->state = media::psPlaying;
            player->calls.clear();
            pressIn(Qt::Key_Space, modifiers);
            EXPECT_EQ(player->calls, QStringList{"stop"}) << where << " " << modifiers;
            EXPECT_EQ(form->ToolButtons, StoppedRows) << where;

            // The test sets no state before the second press, which follows a first press that
            // left StoppedRows.
            player->calls.clear();
            pressIn(Qt::Key_Space, modifiers);
            EXPECT_EQ(player->calls, QStringList{"play"}) << where << " " << modifiers;
            EXPECT_EQ(form->ToolButtons, PlayingRows) << where;
        }
    }
}

TEST_F(SpaceBar, TheShiftStateMakesNoDifference) {
    // The values 1, 2 and 4 are the single bits, and 7 is all three together.
    for (int16_t shift : {1, 2, 4, 7}) {
        player->state = media::psPlaying;
        player->calls.clear();
        // Two presses in a row: the first must stop and the second must play.
        form->WMPlayer_KeyDown(32, shift);
        form->WMPlayer_KeyDown(32, shift);
        EXPECT_EQ(player->calls, (QStringList{"stop", "play"})) << shift;
    }
}

TEST_F(SpaceBar, NoOtherKeyDoesAnything) {
    for (const auto& [where, pressIn] : places()) {
        // Seven keys are pressed in both states. The call record is checked only once per place,
        // after all 14 presses.
        for (int state : {media::psPlaying, media::psStopped}) {
            player->state = state;
            for (Qt::Key key :
                 {Qt::Key_Return, Qt::Key_Escape, Qt::Key_P, Qt::Key_S, Qt::Key_0, Qt::Key_Left, Qt::Key_F5})
                pressIn(key, Qt::NoModifier);
        }
        EXPECT_TRUE(player->calls.isEmpty()) << where << ": " << player->calls.join(", ").toStdString();
        // The table must still be the playing look that SetUp left.
        EXPECT_EQ(form->ToolButtons, PlayingRows) << where;
    }
}

TEST_F(SpaceBar, AMissingRowMakesTheKeyDoNothing) {
    form->ToolButtons = PlayingRows;
    // Renaming the Stop row removes it, so a press while playing finds no Stop row.
    form->ToolButtons[2][0] = "Other";
    player->state = media::psPlaying;
    form->WMPlayer_KeyDown(32, 0);
    // Playing rows while stopped offer no Play row.
    form->ToolButtons = PlayingRows;  // no "Play" row while stopped
    player->state = media::psStopped;
    form->WMPlayer_KeyDown(32, 0);
    // Neither press may reach the player.
    EXPECT_TRUE(player->calls.isEmpty());
}
