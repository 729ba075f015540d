// The window's channel list handlers: each hands its event to the channel
// grid, and the window acts on what the grid reports (a channel chosen is
// started, a name rested on is prerolled).
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "playback/status_timer.h"

void frm_Play::LoadTVPage(int16_t Page) {
    Grid.LoadPage(Page);
    PageShown();
}

void frm_Play::Box_TVs_MouseMove(int16_t Button, int16_t /*Shift*/, float X, float Y) {
    Grid.MouseMove(Button, X, Y);
}

void frm_Play::ClearPageMenu(const QString& LastCommand) {
    Grid.ClearMark(LastCommand);
}

void frm_Play::Box_TVs_MouseDown(int16_t Button, int16_t /*Shift*/, float X, float Y) {
    Grid.MouseDown(Button, X, Y);
}

void frm_Play::Box_TVs_MouseWheel(int16_t Delta, int16_t /*Shift*/) {
    Grid.MouseWheel(Delta);
}

// The pointer left the list: the name it rested on last is not going to be
// started from it, so its preroll goes. (Hidden by a start, the list keeps the
// preroll that the start uses.)
void frm_Play::Box_TVs_MouseLeave() {
    if (!VideoListBox.Visible())
        return;
    Grid.Tm_Preroll.setEnabled(false);
    WMPlayer->CancelPreroll();
}

void frm_Play::TurnPage(int16_t Step) {
    Grid.TurnPage(Step);
}

void frm_Play::ChannelChosen(int index) {
    PlayChannel(index);
}

// The rest is over: the marked channel is prerolled while the list shows and
// nothing plays. The window's own state stays as it is.
void frm_Play::ChannelRestedOn(int index) {
    if (!VideoListBox.Visible() || WMPlayer->playState() == media::psPlaying)
        return;
    // This preroll replaces one made for the channel keys, and the keys' time no longer ends it.
    Tm_KeyPreroll.setEnabled(false);
    WMPlayer->Preroll(catalogue::Address(SourceOrder(index).front()));  // the source a click would play
}

void frm_Play::ChannelHovered(int index) {
    if (index > 0)
        HoldCaption(*this, HoverCaption(index));
}
