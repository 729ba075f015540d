// The channel grid: drawing a page, marking the item under the pointer,
// presses, the wheel and the rest on a name.
#include "channel_list/channel_grid.h"

#include "channel_list/list_canvas.h"
#include "forms/text_and_numbers.h"

#include <algorithm>

namespace channel_list {

namespace {
// One notch of a common wheel; a touchpad's small steps add up to it.
constexpr int WheelNotch = 120;
}  // namespace

ChannelGrid::ChannelGrid(forms::PictureBox& canvas) : Tm_Preroll(canvas), canvas_(canvas) {
    Tm_Preroll.setName(QStringLiteral("Tm_Preroll"));
    Tm_Preroll.setInterval(PrerollDwellMs);
    Tm_Preroll.setEnabled(false);
    Tm_Preroll.Tick = [this] { DwellOver(); };
}

PageState ChannelGrid::pageState() const {
    return {canvas_.Width(), canvas_.Height(), PageColumns, PageSize, CurrentPage, PageFirst, PageLast, Count()};
}

int ChannelGrid::indexOfPosition(int16_t position) const {
    const int32_t at = EntryIndex(CurrentPage, PageSize, position);
    return at >= 1 && at <= Count() ? IndexAt(at) : 0;
}

// ---- drawing ----

void ChannelGrid::LoadPage(int16_t Page) {
    const int count = Count();
    // A page with no entry on it (the page size grew while a later page was
    // shown) becomes the last page. Every caller passes CurrentPage, so the
    // page drawn and CurrentPage stay the same.
    if (PageSize > 0) {
        Page = PageWithinCatalogue(Page, PageSize, count);
        CurrentPage = Page;
    }

    canvas_.setForeColor(Background);
    canvas_.Line(0, 0, canvas_.Width(), canvas_.Height());

    PageFirst = EntryIndex(Page, PageSize, 1);
    PageLast = int32_t(Page) * PageSize;
    if (count < PageLast && count >= PageFirst)
        PageLast = count;
    if (count == 0)
        PageLast = PageFirst - 1;  // a search that finds nothing: an empty page

    const int32_t positions = PositionsOnPage(PageLast, Page, PageSize);
    for (int i = 1; i <= positions; ++i)
        paintName(int16_t(i), false, false);  // on the canvas just cleared

    paintBand();
    const float y = LinkTextY(canvas_.Height());
    PrintText(canvas_, PreviousPageEnabled(PageFirst) ? NameColour : DisabledLinkColour,
              LinkTextX(Link::Previous, canvas_.Width()), y, LinkCaption(Link::Previous));
    PrintText(canvas_, NextPageEnabled(PageLast, count) ? NameColour : DisabledLinkColour,
              LinkTextX(Link::Next, canvas_.Width()), y, LinkCaption(Link::Next));
}

void ChannelGrid::paintName(int16_t position, bool marked, bool box) {
    const int index = indexOfPosition(position);
    const TwipPoint cell = CellOrigin(position, PageColumns);
    PaintChannel(canvas_, cell, rows_.name(index), facts_ ? facts_(index) : ChannelLook{}, marked, box);
}

void ChannelGrid::Redraw(int index) {
    if (PageSize <= 0 || Count() == 0)
        return;
    for (int16_t position = 1; position <= PositionsOnPage(PageLast, CurrentPage, PageSize); ++position)
        if (indexOfPosition(position) == index)
            paintName(position, HoverItem == ItemName({PageItem::Channel, position}), true);
}

// ---- the mark under the pointer ----

// Paints a page link in the given look at its rounded anchor.
void ChannelGrid::paintLink(Link link, forms::Colour boxColour, forms::Colour textColour) {
    const TwipPoint anchor = LinkAnchor(link, canvas_.Width(), canvas_.Height());
    PaintItem(canvas_, LinkMarkBox(anchor), boxColour, textColour, anchor, LinkCaption(link));
}

void ChannelGrid::MouseMove(int16_t Button, float X, float Y) {
    // A drag with the left or the right button leaves the mark where it is.
    if (Button == 1 || Button == 2)
        return;

    // Marks the item under the pointer, unless it is marked already, after
    // taking the mark away from the item that had it.
    const PageItem item = ItemAt(pageState(), X, Y);
    if (item.kind == PageItem::Nothing) {
        ClearMark(HoverItem);
    } else if (const QString name = ItemName(item); HoverItem != name) {
        if (!HoverItem.isEmpty())
            ClearMark(HoverItem);
        switch (item.kind) {
            case PageItem::PreviousPage: paintLink(Link::Previous, MarkColour, MarkTextColour); break;
            case PageItem::NextPage: paintLink(Link::Next, MarkColour, MarkTextColour); break;
            default: paintName(item.position, true, true);
        }
        HoverItem = name;
        if (Hovered)
            Hovered(MarkedChannel());
    }
    restartDwell();
}

void ChannelGrid::ClearMark(const QString& LastCommand) {
    if (LastCommand == PreviousPageName) {
        if (!PreviousPageEnabled(PageFirst))
            return;
        paintLink(Link::Previous, Background, NameColour);
    } else if (LastCommand == NextPageName) {
        if (!NextPageEnabled(PageLast, Count()))
            return;
        paintLink(Link::Next, Background, NameColour);
    } else if (!LastCommand.startsWith(ChannelNamePrefix)) {
        return;
    } else {
        const int16_t n = NamedPosition(LastCommand);
        if (indexOfPosition(n) > 0) {
            paintName(n, false, true);
        } else {
            const Box box = ItemMarkBox(CellOrigin(n, PageColumns));
            // The page size changed since the mark was made and this position
            // now lies past the list's end: the cell is empty, so only the
            // mark's box is painted over.
            canvas_.setForeColor(Background);
            canvas_.Line(box.X1, box.Y1, box.X2, box.Y2);
        }
    }
    const bool wasChannel = LastCommand == HoverItem && HoverItem.startsWith(ChannelNamePrefix);
    HoverItem.clear();
    if (wasChannel && Hovered)
        Hovered(0);
}

int ChannelGrid::ChannelAt(float X, float Y) const {
    const PageItem item = ItemAt(pageState(), X, Y);
    return item.kind == PageItem::Channel ? indexOfPosition(item.position) : 0;
}

int ChannelGrid::MarkedChannel() const {
    return HoverItem.startsWith(ChannelNamePrefix) ? indexOfPosition(NamedPosition(HoverItem)) : 0;
}

void ChannelGrid::MarkChannel(int index) {
    if (PageSize <= 0 || Count() == 0)
        return;
    for (int16_t position = 1; position <= PositionsOnPage(PageLast, CurrentPage, PageSize); ++position)
        if (indexOfPosition(position) == index) {
            if (!HoverItem.isEmpty())
                ClearMark(HoverItem);
            paintName(position, true, true);
            HoverItem = ItemName({PageItem::Channel, position});
        }
}

void ChannelGrid::MarkUnderPointer() {
    HoverItem.clear();
    if (const auto at = canvas_.PointerPosition())
        MouseMove(0, at->first, at->second);
}

// ---- presses, the wheel and page turns ----

void ChannelGrid::MouseDown(int16_t Button, float X, float Y) {
    if (Button == 2) {
        if (const int index = ChannelAt(X, Y); index > 0 && RightClicked)
            RightClicked(index);
        return;
    }
    if (Button != 1)
        return;
    if (overBand(Y)) {
        for (const Span& span : groupSpans_)
            if (X >= span.left && X < span.right && GroupChosen)
                GroupChosen(span.group);
        return;
    }
    const PageItem item = ItemAt(pageState(), X, Y);
    switch (item.kind) {
        case PageItem::PreviousPage:
            CurrentPage = forms::Checked16(CurrentPage - 1);
            LoadPage(CurrentPage);
            if (PageChanged)
                PageChanged();
            break;
        case PageItem::NextPage:
            CurrentPage = forms::Checked16(CurrentPage + 1);
            LoadPage(CurrentPage);
            if (PageChanged)
                PageChanged();
            break;
        case PageItem::Channel:
            if (Chosen)
                Chosen(IndexAt(EntryIndex(CurrentPage, PageSize, item.position)));
            break;
        case PageItem::Nothing: break;
    }
}

void ChannelGrid::TurnPage(int16_t Step) {
    if (Step < 0 ? !PreviousPageEnabled(PageFirst) : !NextPageEnabled(PageLast, Count()))
        return;
    CurrentPage = forms::Checked16(CurrentPage + (Step < 0 ? -1 : 1));
    LoadPage(CurrentPage);
    // The page is drawn anew without a mark, and the name under the pointer is
    // another one: the next move marks it and starts its rest.
    HoverItem.clear();
    Tm_Preroll.setEnabled(false);
    if (PageChanged)
        PageChanged();
}

void ChannelGrid::MouseWheel(int16_t Delta) {
    // Over the band, the wheel scrolls its row of groups.
    if (const auto at = canvas_.PointerPosition(); at && overBand(at->second) && band_.groups.size() > 2) {
        band_.first = std::clamp(band_.first + (Delta > 0 ? -1 : 1), 2, int(band_.groups.size()) - 1);
        paintBand();
        return;
    }
    if ((Delta > 0) != (WheelRest > 0))
        WheelRest = 0;  // the wheel turned the other way
    WheelRest = int16_t(std::clamp(WheelRest + Delta, -WheelNotch, WheelNotch));
    if (WheelRest == WheelNotch || WheelRest == -WheelNotch) {
        const int16_t step = WheelRest > 0 ? -1 : 1;
        WheelRest = 0;
        TurnPage(step);
    }
}

// ---- the rest on a name ----

// After a pointer move: the rest starts anew while the mark is on a channel
// name, and is cancelled otherwise.
void ChannelGrid::restartDwell() {
    Tm_Preroll.setEnabled(false);
    if (HoverItem.startsWith(ChannelNamePrefix))
        Tm_Preroll.setEnabled(true);
}

void ChannelGrid::DwellOver() {
    Tm_Preroll.setEnabled(false);
    if (const int index = MarkedChannel(); index > 0 && RestedOn)
        RestedOn(index);
}

// ---- the band above the grid ----

void ChannelGrid::setBand(Band band) {
    band_ = std::move(band);
    band_.first = std::clamp(band_.first, 2, std::max(2, int(band_.groups.size()) - 1));
    if (canvas_.Visible())
        paintBand();
}

bool ChannelGrid::overBand(float Y) const {
    return Y >= 0 && Y < BandBottom;
}

void ChannelGrid::paintBand() {
    canvas_.setForeColor(Background);
    canvas_.Line(0, 0, canvas_.Width(), BandBottom - 1);
    groupSpans_.clear();
    canvas_.setFontSize(BandTextSize);
    // The search text and its matches at the right; the groups take the room left of it.
    float right = canvas_.Width() - FirstCellX;
    if (!band_.search.isEmpty()) {
        const QString count = QStringLiteral("  找到 %1 个频道").arg(band_.matches);
        const QString text = QStringLiteral("搜索：") +
                             canvas_.FitText(band_.search, std::max(0.f, right / 2 - canvas_.TextWidth(count))) + count;
        const float width = canvas_.TextWidth(text);
        canvas_.setForeColor(SearchColour);
        canvas_.setCurrentX(std::max(float(FirstCellX), right - width));
        canvas_.setCurrentY(BandTextY);
        canvas_.Print(text);
        right -= width + GroupGap;
    }
    float x = FirstCellX;
    for (int g = 0; g < int(band_.groups.size()); ++g) {
        if (g >= 2 && g < band_.first)
            continue;  // scrolled away
        const QString name = canvas_.FitText(band_.groups[g], GroupWidthLimit);
        const float width = canvas_.TextWidth(name);
        if (x + width > right)
            break;
        canvas_.setForeColor(g == band_.chosen ? MarkColour : NameColour);
        canvas_.setCurrentX(x);
        canvas_.setCurrentY(BandTextY);
        canvas_.Print(name);
        groupSpans_.push_back({x, x + width, g});
        x += width + GroupGap;
    }
}

}  // namespace channel_list
