// A left press on the channel list: turn the page or choose a channel.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "channel_list/list_canvas.h"
#include "channel_list/page_geometry.h"
#include "forms/text_and_numbers.h"

using namespace channel_list;

void frm_Play::Box_TVs_MouseDown(int16_t Button, int16_t /*Shift*/, float X, float Y) {
    if (Button != 1)
        return;

    // Only the left button acts; the press is resolved against the page currently shown.
    const PageItem item = ItemAt(ShownPage(*this), X, Y);
    switch (item.kind) {
        case PageItem::PreviousPage:
            // Each page link steps CurrentPage by one and draws that page.
            CurrentPage = forms::Checked16(CurrentPage - 1);
            LoadTVPage(CurrentPage);
            break;
        case PageItem::NextPage:
            CurrentPage = forms::Checked16(CurrentPage + 1);
            LoadTVPage(CurrentPage);
            break;
        case PageItem::Channel:
            // The page and position give the list entry, stored as the selection with its
            // catalogue entry before List_Menu_Click acts on it.
            mMMS::SelectedIndex = EntryIndex(CurrentPage, PageSize, item.position);
            mMMS::SelectedChannel = catalogue::Entry(mMMS::SelectedIndex);
            List_Menu_Click();
            break;
        // A press on nothing is ignored.
        case PageItem::Nothing: break;
    }
}
