#pragma once
// Where things lie on the channel list canvas: the grid of name cells, the two
// page links, the zones in which the pointer counts as over an item, and the
// boxes that mark an item. All positions are twips of the canvas.
//
// Page numbers, positions and catalogue indices are 16-bit. Canvas
// coordinates are 32-bit: a canvas on a wide screen (a 2560- or 3840-pixel
// display at 96 DPI) is wider than 32767 twips, so its right-hand cells and
// links lie beyond the 16-bit range.
#include <QString>
#include <cstdint>

namespace channel_list {

constexpr int CellWidth = 3000;  // column pitch, and the width of every zone and mark box
constexpr int CellHeight = 580;  // row pitch, and the height of every zone and mark box
constexpr int FirstCellX = 500;
constexpr int FirstCellY = 500;

struct TwipPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TwipPoint&) const = default;
};

// A filled box's two corners, as handed to the canvas.
struct Box {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool operator==(const Box&) const = default;
};

enum class Link { Previous, Next };

// Rounds to the nearest whole twip, halves to the even neighbour; raises
// OverflowError outside the 32-bit range.
int32_t RoundTwips(double value);

// Column and row (both from 1) of position `position` in a grid of `columns`
// columns, filled row by row. Raises an error when there are no columns.
int16_t Column(int16_t position, int16_t columns);
int16_t Row(int16_t position, int16_t columns);
// Top-left corner of the cell of `position`, where its name is printed.
TwipPoint CellOrigin(int16_t position, int16_t columns);

// Where a link's text is printed on a canvas of this size: the previous-page
// link 6000 twips and the next-page link 3000 twips from the right edge, both
// 580 twips above the bottom edge.
float LinkTextX(Link link, float canvasWidth);
float LinkTextY(float canvasHeight);
// The same place rounded to whole twips: the corner of the link's zone and mark box.
TwipPoint LinkAnchor(Link link, float canvasWidth, float canvasHeight);

// The open rectangle CellWidth x CellHeight from `origin`: a point on its
// border is outside.
bool InZone(TwipPoint origin, float x, float y);

// The marks: a box the size of a zone, shifted up and left of it, by a third
// for a link and by a quarter for a channel name.
Box LinkMarkBox(TwipPoint anchor);
Box ItemMarkBox(TwipPoint cell);

// Page arithmetic: page numbers 16-bit and checked (OverflowError), places in the list 32-bit.
// Catalogue index of `position` on page `page`.
int32_t EntryIndex(int16_t page, int16_t pageSize, int16_t position);
// How many names the page drawn holds, from its last catalogue index.
int32_t PositionsOnPage(int32_t pageLast, int16_t page, int16_t pageSize);
// `page` when it still starts on one of the `count` catalogue entries,
// otherwise the last page of `pageSize` entries (16-bit arithmetic).
int16_t PageWithinCatalogue(int16_t page, int16_t pageSize, int count);
// The page of `pageSize` entries that holds catalogue entry `index` (from 1);
// `page` itself when pages hold no entries (`pageSize` 0 or less).
int16_t PageHolding(int32_t index, int16_t pageSize, int16_t page);

bool PreviousPageEnabled(int32_t pageFirst);
bool NextPageEnabled(int32_t pageLast, int count);

// What the pointer handling needs to know of the page drawn.
struct PageState {
    float canvasWidth = 0, canvasHeight = 0;
    int16_t pageColumns = 0, pageSize = 0, currentPage = 0;
    int32_t pageFirst = 0, pageLast = 0;
    int count = 0;  // catalogue entries
};

// An item of the page: a page link or the name at a position.
struct PageItem {
    enum Kind { Nothing, PreviousPage, NextPage, Channel } kind = Nothing;
    int16_t position = 0;  // for Channel
    bool operator==(const PageItem&) const = default;
};

// The item whose zone holds (x, y): the enabled links first, then the names
// in position order; the first match wins.
PageItem ItemAt(const PageState& page, float x, float y);

// The name under which a marked item is remembered: "PrePage", "NxtPage",
// "Menu_" and the position; empty for Nothing.
QString ItemName(const PageItem& item);
// The position that a channel's item name ("Menu_" and digits) holds: its
// second piece split at "_", read as a 16-bit number.
int16_t NamedPosition(const QString& name);
inline const QString PreviousPageName = QStringLiteral("PrePage");
inline const QString NextPageName = QStringLiteral("NxtPage");
inline const QString ChannelNamePrefix = QStringLiteral("Menu_");

}  // namespace channel_list
