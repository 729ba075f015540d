// The pointer's rest on a channel name, and the preroll that follows it.
#include "channel_list/preroll_dwell.h"

#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "channel_list/page_geometry.h"

namespace channel_list {

void RestartPrerollDwell(frm_Play& form) {
    form.Tm_Preroll.setEnabled(false);
    if (form.HoverItem.startsWith(ChannelNamePrefix))
        form.Tm_Preroll.setEnabled(true);
}

}  // namespace channel_list

// The dwell is over: the marked channel is prerolled while the list shows and
// nothing plays. The window's own state stays as it is.
void frm_Play::Tm_Preroll_Timer() {
    Tm_Preroll.setEnabled(false);
    if (!VideoListBox.Visible() || WMPlayer->playState() == media::psPlaying)
        return;
    if (!HoverItem.startsWith(channel_list::ChannelNamePrefix))
        return;

    const int16_t index = channel_list::EntryIndex(CurrentPage, PageSize, channel_list::NamedPosition(HoverItem));
    if (index < 1 || index > catalogue::Count())
        return;
    // This preroll replaces one made for the channel keys, and the keys' time no longer ends it.
    Tm_KeyPreroll.setEnabled(false);
    WMPlayer->Preroll(catalogue::Address(index));
}
