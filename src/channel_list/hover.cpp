// Marking the channel list item under the pointer, and taking the mark away.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "channel_list/list_canvas.h"
#include "channel_list/page_geometry.h"
#include "channel_list/preroll_dwell.h"

using namespace channel_list;

namespace {

// Paints a page link in the given look at its rounded anchor.
void paintLink(forms::PictureBox& canvas, Link link, forms::Colour boxColour, forms::Colour textColour) {
    const TwipPoint anchor = LinkAnchor(link, canvas.Width(), canvas.Height());
    PaintItem(canvas, LinkMarkBox(anchor), boxColour, textColour, anchor, LinkCaption(link));
}

// Marks the item under the pointer, unless it is marked already, after taking
// the mark away from the item that had it.
void markItemAt(frm_Play& form, float X, float Y) {
    const PageItem item = ItemAt(ShownPage(form), X, Y);
    if (item.kind == PageItem::Nothing) {
        form.ClearPageMenu(form.HoverItem);
        return;
    }
    const QString name = ItemName(item);
    if (form.HoverItem == name)
        return;
    if (!form.HoverItem.isEmpty())
        form.ClearPageMenu(form.HoverItem);

    switch (item.kind) {
        case PageItem::PreviousPage: paintLink(form.Box_TVs, Link::Previous, MarkColour, MarkTextColour); break;
        case PageItem::NextPage: paintLink(form.Box_TVs, Link::Next, MarkColour, MarkTextColour); break;
        default: {
            const TwipPoint cell = CellOrigin(item.position, form.PageColumns);
            const QString text = DisplayName(EntryIndex(form.CurrentPage, form.PageSize, item.position));
            PaintItem(form.Box_TVs, ItemMarkBox(cell), MarkColour, MarkTextColour, cell, text);
        }
    }
    form.HoverItem = name;
}

}  // namespace

void frm_Play::Box_TVs_MouseMove(int16_t Button, int16_t /*Shift*/, float X, float Y) {
    // A drag with the left or the right button leaves the mark where it is.
    if (Button == 1 || Button == 2)
        return;

    markItemAt(*this, X, Y);
    RestartPrerollDwell(*this);
}

void frm_Play::ClearPageMenu(const QString& LastCommand) {
    if (LastCommand == PreviousPageName) {
        if (!PreviousPageEnabled(PageFirst))
            return;
        paintLink(Box_TVs, Link::Previous, Background, NameColour);
    } else if (LastCommand == NextPageName) {
        if (!NextPageEnabled(PageLast, catalogue::Count()))
            return;
        paintLink(Box_TVs, Link::Next, Background, NameColour);
    } else if (!LastCommand.startsWith(ChannelNamePrefix)) {
        return;
    } else {
        const int16_t n = NamedPosition(LastCommand);
        const TwipPoint cell = CellOrigin(n, PageColumns);
        const int16_t index = EntryIndex(CurrentPage, PageSize, n);
        const Box box = ItemMarkBox(cell);
        if (index >= 1 && index <= catalogue::Count()) {
            PaintItem(Box_TVs, box, Background, NameColour, cell, DisplayName(index));
        } else {
            // The page size changed since the mark was made and this position
            // now lies past the catalogue's end: the cell is empty, so only
            // the mark's box is painted over.
            Box_TVs.setForeColor(Background);
            Box_TVs.Line(box.X1, box.Y1, box.X2, box.Y2);
        }
    }
    HoverItem.clear();
}
