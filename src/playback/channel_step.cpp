// The channel keys' step through the catalogue and the preroll that follows
// it, and the end of that preroll once the keys have rested.
#include "playback/channel_step.h"

#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "channel_list/page_geometry.h"
#include "playback/status_timer.h"

int16_t SteppedIndex(int16_t index, int step, int count) {
    // With none chosen, the first channel is the next one and the last the previous one.
    if (index == 0)
        index = int16_t(step > 0 ? count : 1);
    const int from = (index - 1) % count;
    return int16_t((from + step % count + 2 * count) % count + 1);
}

QString ChannelCaption(int16_t index) {
    return QString::number(index) + QLatin1Char(' ') + catalogue::Name(index);
}

void StepChannel(frm_Play& form, int step) {
    const int count = catalogue::Count();
    if (count == 0)
        return;
    const int16_t index = SteppedIndex(mMMS::SelectedIndex, step, count);
    const QString entry = catalogue::Entry(index);
    if (entry.isEmpty())
        return;  // nothing to start, as a click on it would start nothing

    // Exactly what a click on the channel's name does, on the page that holds it.
    form.Grid.CurrentPage = channel_list::PageHolding(index, form.Grid.PageSize, form.Grid.CurrentPage);
    mMMS::SelectedIndex = index;
    mMMS::SelectedChannel = entry;
    form.List_Menu_Click();
    // A click comes from the list, where the stop picture never shows; a key may come from it.
    form.VideoStopBox.setVisible(false);

    QStringList caption{ChannelCaption(index)};  // and what is on it, when the guide knows
    if (const QString onNow = form.GuideCaption(index); !onNow.isEmpty())
        caption << onNow;
    HoldCaption(form, caption.join(QStringLiteral(" · ")));
    WakeToolBar(form);  // where the caption is seen

    const int16_t next = SteppedIndex(index, step, count);
    if (next != index)
        form.WMPlayer->Preroll(catalogue::Address(next));
    form.Tm_KeyPreroll.setEnabled(false);  // its time starts anew
    form.Tm_KeyPreroll.setEnabled(true);
}

// The keys have rested: the preroll they asked for is ended.
void frm_Play::Tm_KeyPreroll_Timer() {
    Tm_KeyPreroll.setEnabled(false);
    WMPlayer->CancelPreroll();
}
