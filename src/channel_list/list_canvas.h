#pragma once
// Painting on the channel list canvas, shared by the page drawing and the
// pointer handling: the panel's colours, the texts of the page links, and how
// a text or a marked item is put on the canvas.
#include "channel_list/channel_look.h"
#include "channel_list/page_geometry.h"
#include "forms/controls.h"

#include <QString>

namespace channel_list {

constexpr forms::Colour Background = forms::RGB(21, 21, 21);
constexpr forms::Colour NameColour = forms::RGB(255, 255, 255);
constexpr forms::Colour DisabledLinkColour = forms::RGB(127, 127, 127);
constexpr forms::Colour MarkColour = forms::RGB(112, 168, 12);
constexpr forms::Colour MarkTextColour = forms::RGB(0, 0, 0);
constexpr float TextSize = 13;
constexpr forms::Colour DeadColour = forms::RGB(127, 127, 127);
constexpr forms::Colour FavouriteColour = forms::RGB(255, 196, 0);
constexpr forms::Colour NowLineColour = forms::RGB(150, 150, 150);
constexpr forms::Colour MarkedNowLineColour = forms::RGB(40, 60, 0);
constexpr float NowLineSize = 7.5f;
// The band above the grid (groups, the search text): down to the first row's mark boxes.
constexpr int BandBottom = FirstCellY - CellHeight / 4;
constexpr float BandTextY = 60;
constexpr float BandTextSize = 10.5f;
constexpr int GroupGap = 300;
constexpr int GroupWidthLimit = 2250;  // a group's name is cut to a cell's text width
constexpr forms::Colour SearchColour = forms::RGB(255, 220, 120);
// The programme line's top below the name's, and the marks' places left of the name.
constexpr int NowLineDrop = 270;
constexpr int StarLeft = 330;
constexpr int DeadMarkLeft = 600;

QString LinkCaption(Link link);  // "上一页" or "下一页"

// How wide a text printed on the list may be: a name never runs past its
// cell's mark box, where the next column's mark box begins.
constexpr float TextWidthLimit = CellWidth * 3 / 4;

// Prints `text` with its top-left corner at (x, y) in `colour`, shortened
// with "…" when it is wider than TextWidthLimit.
void PrintText(forms::PictureBox& canvas, forms::Colour colour, float x, float y, const QString& text);

// A channel's name as it fits `width` twips at the canvas's font size:
// itself, or shortened with "…" in the middle when its end holds tags in
// brackets ("中央电视…(1080p)"), so that names alike still differ, else at its end.
QString FitName(const forms::PictureBox& canvas, const QString& name, float width);

// Paints the cell of a channel whose name is printed at `cell`: with `box`,
// its mark box first (green when marked, the panel's colour otherwise); then
// the name (white; black when marked; grey when dead), a star before a
// favourite, a small mark before a dead one, and under the name, small, the
// programme on now.
void PaintChannel(forms::PictureBox& canvas, TwipPoint cell, const QString& name, const ChannelLook& look, bool marked,
                  bool box);

// Paints `box` filled in `boxColour`, then `text` at (x, y) in `textColour`:
// the look of a marked item, or of an item whose mark is taken away.
void PaintItem(forms::PictureBox& canvas, const Box& box, forms::Colour boxColour, forms::Colour textColour,
               TwipPoint at, const QString& text);

}  // namespace channel_list
