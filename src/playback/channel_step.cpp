// The channel keys' step through the channels of the list, past those found
// dead, and the preroll that follows it, and the end of that preroll once the
// keys have rested.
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

QString ChannelCaption(int position, int index) {
    return QString::number(position) + QLatin1Char(' ') + catalogue::Name(index);
}

namespace {

// The channel `step` places from list position `position` that is not found
// dead, and how many dead ones lie between; when every other channel is dead,
// the plain next one.
int LiveStep(const frm_Play& form, int position, int step, int count, int& skipped) {
    const int others = position == 0 ? count : count - 1;
    int at = SteppedIndex(position, step, count);
    for (skipped = 0; skipped < others; ++skipped, at = SteppedIndex(at, step, count))
        if (!form.ChannelDead(form.Sources.FirstAt(at)))
            return at;
    skipped = 0;
    return SteppedIndex(position, step, count);
}

}  // namespace

void StepChannel(frm_Play& form, int step) {
    const int count = form.Sources.Channels();
    if (count == 0)
        return;
    int skipped = 0;
    const int position = LiveStep(form, form.Sources.PositionOf(mMMS::SelectedIndex), step, count, skipped);
    const int index = form.Sources.FirstAt(position);
    if (catalogue::Entry(index).isEmpty())
        return;  // nothing to start, as a click on it would start nothing
    form.StartChannel(index);

    QString caption = ChannelCaption(position, index);
    if (skipped > 0)
        caption += QStringLiteral("（跳过 %1 个无法播放的频道）").arg(skipped);
    form.HoldStartCaption(index, caption);
    WakeToolBar(form);  // where the caption is seen

    int passed = 0;
    const int next = LiveStep(form, position, step, count, passed);
    if (next != position)
        form.WMPlayer->Preroll(catalogue::Address(form.SourceOrder(form.Sources.FirstAt(next)).front()));
    form.Tm_KeyPreroll.setEnabled(false);  // its time starts anew
    form.Tm_KeyPreroll.setEnabled(true);
}

// Exactly what a click on the channel's name does, on the page that holds it.
void frm_Play::StartChannel(int index) {
    Grid.CurrentPage = channel_list::PageHolding(Sources.PositionOf(index), Grid.PageSize, Grid.CurrentPage);
    PlayChannel(index);
}

// The keys have rested: the preroll they asked for is ended.
void frm_Play::Tm_KeyPreroll_Timer() {
    Tm_KeyPreroll.setEnabled(false);
    WMPlayer->CancelPreroll();
}
