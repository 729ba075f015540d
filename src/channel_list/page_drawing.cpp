// Drawing one page of the channel list: the names in a grid and the two page links.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "channel_list/list_canvas.h"
#include "channel_list/page_geometry.h"
#include "forms/text_and_numbers.h"

using namespace channel_list;
using forms::Checked16;

void frm_Play::LoadTVPage(int16_t Page) {
    const int count = catalogue::Count();
    // A page with no entry on it (the page size grew while a later page was
    // shown) becomes the last page. Every caller passes CurrentPage, so the
    // page drawn and CurrentPage stay the same.
    if (PageSize > 0) {
        Page = PageWithinCatalogue(Page, PageSize, count);
        CurrentPage = Page;
    }

    Box_TVs.setForeColor(Background);
    Box_TVs.Line(0, 0, Box_TVs.Width(), Box_TVs.Height());

    PageFirst = EntryIndex(Page, PageSize, 1);
    PageLast = Checked16(Page * PageSize);
    if (count < PageLast && count >= PageFirst)
        PageLast = int16_t(count);

    const int16_t positions = PositionsOnPage(PageLast, Page, PageSize);
    for (int i = 1; i <= positions; ++i) {
        const TwipPoint cell = CellOrigin(int16_t(i), PageColumns);
        const QString name = DisplayName(EntryIndex(Page, PageSize, int16_t(i)));
        PrintText(Box_TVs, NameColour, float(cell.X), float(cell.Y), name);
    }

    const float y = LinkTextY(Box_TVs.Height());
    PrintText(Box_TVs, PreviousPageEnabled(PageFirst) ? NameColour : DisabledLinkColour,
              LinkTextX(Link::Previous, Box_TVs.Width()), y, LinkCaption(Link::Previous));
    PrintText(Box_TVs, NextPageEnabled(PageLast, count) ? NameColour : DisabledLinkColour,
              LinkTextX(Link::Next, Box_TVs.Width()), y, LinkCaption(Link::Next));
}
