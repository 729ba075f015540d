// The channel keys' step through the channels of the list, past those found
// dead, and the preroll that follows it, and the end of that preroll once the
// keys have rested.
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

QString ChannelCaption(int16_t position, int index) {
    return QString::number(position) + QLatin1Char(' ') + catalogue::Name(index);
}

namespace {

// The channel `step` places from list position `position` that is not found
// dead, and how many dead ones lie between; when every other channel is dead,
// the plain next one.
int16_t LiveStep(const frm_Play& form, int16_t position, int step, int count, int& skipped) {
    const int others = position == 0 ? count : count - 1;
    int16_t at = SteppedIndex(position, step, count);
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
    const int16_t position =
        LiveStep(form, int16_t(form.Sources.PositionOf(mMMS::SelectedIndex)), step, count, skipped);
    const int index = form.Sources.FirstAt(position);
    if (catalogue::Entry(index).isEmpty())
        return;  // nothing to start, as a click on it would start nothing

    // Exactly what a click on the channel's name does, on the page that holds it.
    form.Grid.CurrentPage = channel_list::PageHolding(position, form.Grid.PageSize, form.Grid.CurrentPage);
    form.PlayChannel(index);
    // A click comes from the list, where the stop picture never shows; a key may come from it.
    form.VideoStopBox.setVisible(false);

    QString caption = ChannelCaption(position, index);
    if (skipped > 0)
        caption += QStringLiteral("（跳过 %1 个无法播放的频道）").arg(skipped);
    HoldCaption(form, caption);
    WakeToolBar(form);  // where the caption is seen

    int passed = 0;
    const int16_t next = LiveStep(form, position, step, count, passed);
    if (next != position)
        form.WMPlayer->Preroll(catalogue::Address(form.SourceOrder(form.Sources.FirstAt(next)).front()));
    form.Tm_KeyPreroll.setEnabled(false);  // its time starts anew
    form.Tm_KeyPreroll.setEnabled(true);
}

// The keys have rested: the preroll they asked for is ended.
void frm_Play::Tm_KeyPreroll_Timer() {
    Tm_KeyPreroll.setEnabled(false);
    WMPlayer->CancelPreroll();
}
