// The channel keys' step through the catalogue and the preroll that follows
// it, and the end of that preroll once the keys have rested.
#include "playback/channel_step.h"

#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "channel_list/page_geometry.h"
#include "playback/status_timer.h"

int SteppedIndex(int index, int step, int count) {
    // With none chosen, the first channel is the next one and the last the previous one.
    if (index == 0)
        index = step > 0 ? count : 1;
    const int from = (index - 1) % count;
    return (from + step % count + 2 * count) % count + 1;
}

QString ChannelCaption(int index) {
    return QString::number(index) + QLatin1Char(' ') + catalogue::Name(index);
}

void StepChannel(frm_Play& form, int step) {
    const int count = catalogue::Count();
    if (count == 0)
        return;
    const int index = SteppedIndex(mMMS::SelectedIndex, step, count);
    if (catalogue::Entry(index).isEmpty())
        return;  // nothing to start, as a click on it would start nothing
    form.StartChannel(index);

    form.HoldStartCaption(index, ChannelCaption(index));
    WakeToolBar(form);  // where the caption is seen

    const int next = SteppedIndex(index, step, count);
    if (next != index)
        form.WMPlayer->Preroll(catalogue::Address(next));
    form.Tm_KeyPreroll.setEnabled(false);  // its time starts anew
    form.Tm_KeyPreroll.setEnabled(true);
}

// Exactly what a click on the channel's name does, on the page that holds it.
void frm_Play::StartChannel(int index) {
    Grid.CurrentPage = channel_list::PageHolding(index, Grid.PageSize, Grid.CurrentPage);
    mMMS::SelectedIndex = index;
    mMMS::SelectedChannel = catalogue::Entry(index);
    List_Menu_Click();
}

// The keys have rested: the preroll they asked for is ended.
void frm_Play::Tm_KeyPreroll_Timer() {
    Tm_KeyPreroll.setEnabled(false);
    WMPlayer->CancelPreroll();
}
