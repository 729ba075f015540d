/*
 * Computes the list's layout in twips and its page arithmetic. CellOrigin builds a cell corner
 * from Column and Row, and LinkAnchor rounds a link's text place. The zones and the mark boxes are
 * both built from these corners, so a hover test and the mark it paints share one origin. Division
 * by zero and overflow raise the forms errors.
 */
#include "channel_list/page_geometry.h"

#include "forms/errors.h"
#include "forms/text_and_numbers.h"

#include <cmath>
#include <limits>

using forms::Checked16;

namespace channel_list {

int32_t RoundTwips(double value) {
    const double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
    // The negated test also rejects NaN, since every comparison with NaN is false.
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        throw forms::OverflowError();
    return int32_t(rounded);
}

static void checkDivisor(int divisor) {
    if (divisor == 0)
        throw forms::RuntimeError("division by zero");
}

static int16_t columnRemainder(int16_t position, int16_t columns) {
    checkDivisor(columns);
    // For positive positions the remainder runs from 0 to columns - 1.
    return int16_t(position % columns);
}

int16_t Column(int16_t position, int16_t columns) {
    const int16_t r = columnRemainder(position, columns);
    // Position 8 in 4 columns has remainder 0, so column 4 and row 8/4 = 2; position 9 gives
    // column 1, row 3.
    return r == 0 ? columns : r;
}

int16_t Row(int16_t position, int16_t columns) {
    const int16_t r = columnRemainder(position, columns);
    return Checked16((position - r) / columns + (r > 0 ? 1 : 0));
}

TwipPoint CellOrigin(int16_t position, int16_t columns) {
    // Position 6 in 4 columns is column 2, row 2: (3000 + 500, 580 + 500) = (3500, 1080).
    return {(int32_t(Column(position, columns)) - 1) * CellWidth + FirstCellX,
            (int32_t(Row(position, columns)) - 1) * CellHeight + FirstCellY};
}

float LinkTextX(Link link, float canvasWidth) {
    return canvasWidth - float(link == Link::Previous ? 2 * CellWidth : CellWidth);
}

float LinkTextY(float canvasHeight) {
    return canvasHeight - float(CellHeight);
}

TwipPoint LinkAnchor(Link link, float canvasWidth, float canvasHeight) {
    return {RoundTwips(LinkTextX(link, canvasWidth)), RoundTwips(LinkTextY(canvasHeight))};
}

bool InZone(TwipPoint origin, float x, float y) {
    const double left = origin.X, top = origin.Y;
    // Strict comparisons mean a point on the shared border of two neighbouring cells is in
    // neither.
    return left < x && x < left + CellWidth && top < y && y < top + CellHeight;
}

// A box the size of a zone around `corner`: 1/parts of it lies above and left
// of the corner, the rest below and right.
static Box markBox(TwipPoint corner, int parts) {
    const double w = CellWidth, h = CellHeight;
    // A channel at (3500, 1080) with parts 4 gets the box (2750, 935) to (5750, 1515).
    return {float(corner.X - w / parts), float(corner.Y - h / parts), float(corner.X + (parts - 1) * w / parts),
            float(corner.Y + (parts - 1) * h / parts)};
}

Box LinkMarkBox(TwipPoint anchor) {
    return markBox(anchor, 3);
}
Box ItemMarkBox(TwipPoint cell) {
    return markBox(cell, 4);
}

// Page numbers are 16-bit; positions in the list are 32-bit (a list may hold
// more than 32767 channels), and no product of two 16-bit numbers leaves 32 bits.
int32_t EntryIndex(int16_t page, int16_t pageSize, int16_t position) {
    // Page 3, page size 12, position 5 gives 2 * 12 + 5 = 29.
    return int32_t(Checked16(page - 1)) * pageSize + position;
}

int32_t PositionsOnPage(int32_t pageLast, int16_t page, int16_t pageSize) {
    return pageLast - int32_t(Checked16(page - 1)) * pageSize;
}

int16_t PageWithinCatalogue(int16_t page, int16_t pageSize, int count) {
    // The product is taken in 64 bits, so it cannot overflow here.
    if (int64_t(Checked16(page - 1)) * pageSize < count)
        return page;
    checkDivisor(pageSize);
    const int r = count % pageSize;
    const int full = (count - r) / pageSize;
    // With 29 entries and page size 12: r is 5 and full is 2, so page 3. An empty catalogue gives
    // page 0.
    return Checked16(r > 0 ? full + 1 : full);
}

int16_t PageHolding(int32_t index, int16_t pageSize, int16_t page) {
    if (pageSize <= 0)
        return page;
    // Index 25 with page size 12 gives 24 / 12 + 1 = 3.
    return Checked16((index - 1) / pageSize + 1);
}

bool PreviousPageEnabled(int32_t pageFirst) {
    return pageFirst != 1;
}
bool NextPageEnabled(int32_t pageLast, int count) {
    return pageLast < count;
}

PageItem ItemAt(const PageState& page, float x, float y) {
    // Links are tested before names, so where zones overlap the link wins.
    if (PreviousPageEnabled(page.pageFirst) &&
        InZone(LinkAnchor(Link::Previous, page.canvasWidth, page.canvasHeight), x, y))
        return {PageItem::PreviousPage};
    if (NextPageEnabled(page.pageLast, page.count) &&
        InZone(LinkAnchor(Link::Next, page.canvasWidth, page.canvasHeight), x, y))
        return {PageItem::NextPage};
    const int16_t positions = PositionsOnPage(page.pageLast, page.currentPage, page.pageSize);
    for (int i = 1; i <= positions; ++i) {
        if (InZone(CellOrigin(int16_t(i), page.pageColumns), x, y))
            return {PageItem::Channel, int16_t(i)};
    }
    return {};
}

int16_t NamedPosition(const QString& name) {
    // For example, "Menu_7" gives 7.
    return forms::CInt(forms::Val(forms::Split(name, QStringLiteral("_"))[1]));
}

QString ItemName(const PageItem& item) {
    switch (item.kind) {
        case PageItem::PreviousPage: return PreviousPageName;
        case PageItem::NextPage: return NextPageName;
        case PageItem::Channel: return ChannelNamePrefix + QString::number(item.position);
        case PageItem::Nothing: break;
    }
    return {};
}

}  // namespace channel_list
