// The keyboard: the space bar stops a playing channel and starts a stopped one
// again; while the channel list shows, Page Up and Page Down turn its pages;
// while it is hidden, Page Down and Down go to the next channel and Page Up and
// Up to the previous one. Key presses reach the window from wherever the focus
// is, and all of them end in WMPlayer_KeyDown. No other key has a meaning.
#include "app/frm_Play.h"
#include "app/key_codes.h"
#include "playback/button_rows.h"
#include "playback/channel_step.h"
#include "toolbar/button_names.h"

namespace {

// The channel step a key stands for: 1 next, -1 previous, 0 none.
int ChannelStep(int16_t KeyCode) {
    if (KeyCode == keys::PageDown || KeyCode == keys::Down)
        return 1;
    if (KeyCode == keys::PageUp || KeyCode == keys::Up)
        return -1;
    return 0;
}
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
    // Finding a channel first: the search's keys while the list shows, a channel number's Enter and the recall while
    // not.
    bool handled = false;
    SearchKey(KeyCode, handled);
    if (handled)
        return;
    // The list shown: the page keys turn its pages.
    if (VideoListBox.Visible() && (KeyCode == keys::PageUp || KeyCode == keys::PageDown)) {
        TurnPage(KeyCode == keys::PageUp ? -1 : 1);
        return;
    }
    // While a channel plays or stops on its stop picture, a channel key changes it as a television would.
    if (!VideoListBox.Visible() && ChannelStep(KeyCode) != 0) {
        StepChannel(*this, ChannelStep(KeyCode));
        return;
    }
    if (KeyCode == keys::Escape) {
        CloseList();
        return;
    }
    if (KeyCode != keys::Space)
        return;
    // The player's state decides, not the buttons' states: the rows are found by name only.
    if (WMPlayer->playState() == media::psPlaying) {
        const int stop = FindButtonRow(*this, toolbar::StopButton);
        if (stop >= 0)
            tolStop_Click(int16_t(stop));
        return;
    }
    if (WMPlayer->playState() == media::psStopped) {
        const int play = FindButtonRow(*this, toolbar::PlayButton);
        if (play >= 0)
            tolPlay_Click(int16_t(play));
    }
}
