// Turning the list's pages with the mouse wheel (and, from the keyboard, with
// Page Up and Page Down): down is the next page, up the previous one.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "channel_list/page_geometry.h"
#include "forms/text_and_numbers.h"

#include <algorithm>

namespace {
// One notch of a common wheel; a touchpad's small steps add up to it.
constexpr int WheelNotch = 120;
}  // namespace

void frm_Play::TurnPage(int16_t Step) {
    if (Step < 0 ? !channel_list::PreviousPageEnabled(PageFirst)
                 : !channel_list::NextPageEnabled(PageLast, catalogue::Count()))
        return;
    CurrentPage = forms::Checked16(CurrentPage + (Step < 0 ? -1 : 1));
    LoadTVPage(CurrentPage);
    // The page is drawn anew without a mark, and the name under the pointer is
    // another one: the next move marks it and starts its rest.
    HoverItem.clear();
    Tm_Preroll.setEnabled(false);
}

void frm_Play::Box_TVs_MouseWheel(int16_t Delta, int16_t /*Shift*/) {
    if ((Delta > 0) != (WheelRest > 0))
        WheelRest = 0;  // the wheel turned the other way
    WheelRest = int16_t(std::clamp(WheelRest + Delta, -WheelNotch, WheelNotch));
    if (WheelRest == WheelNotch || WheelRest == -WheelNotch) {
        const int16_t step = WheelRest > 0 ? -1 : 1;
        WheelRest = 0;
        TurnPage(step);
    }
}
