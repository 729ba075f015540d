// The keyboard: the space bar stops a playing channel and starts a stopped one
// again; while the channel list shows, Page Up and Page Down turn its pages.
// Key presses reach the window from wherever the focus is, and all of them end
// in WMPlayer_KeyDown. No other key has a meaning.
#include "app/frm_Play.h"
#include "playback/button_rows.h"
#include "toolbar/button_names.h"

namespace {
constexpr int16_t SpaceBar = 32;
constexpr int16_t PageUpKey = 33;
constexpr int16_t PageDownKey = 34;
}  // namespace

void frm_Play::Form_KeyDown(int16_t KeyCode, int16_t Shift) {
    WMPlayer_KeyDown(KeyCode, Shift);
}

void frm_Play::PlyerBox_KeyDown(int16_t KeyCode, int16_t Shift) {
    WMPlayer_KeyDown(KeyCode, Shift);
}

void frm_Play::ToolBar_KeyDown(int16_t KeyCode, int16_t Shift) {
    WMPlayer_KeyDown(KeyCode, Shift);
}

void frm_Play::WMPlayer_KeyDown(int16_t KeyCode, int16_t /*Shift*/) {
    // The list shown: the page keys turn its pages.
    if (VideoListBox.Visible() && (KeyCode == PageUpKey || KeyCode == PageDownKey)) {
        TurnPage(KeyCode == PageUpKey ? -1 : 1);
        return;
    }
    if (KeyCode != SpaceBar)
        return;
    // The player's state decides, not the buttons' states: the rows are found by name only.
    if (WMPlayer->playState() == platform::psPlaying) {
        const int stop = FindButtonRow(*this, toolbar::StopButton);
        if (stop >= 0)
            tolStop_Click(int16_t(stop));
        return;
    }
    if (WMPlayer->playState() == platform::psStopped) {
        const int play = FindButtonRow(*this, toolbar::PlayButton);
        if (play >= 0)
            tolPlay_Click(int16_t(play));
    }
}
