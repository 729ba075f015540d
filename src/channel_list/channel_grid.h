#pragma once
// The channel list: a grid of channel names painted on the list canvas, a
// page at a time, with the two page links below. It owns what the list is
// doing (the page shown and how many names a page holds, the item marked under
// the pointer, the wheel's turn not yet spent, the pointer's rest on a name)
// and reports what the user does with it: a channel chosen, a name rested on,
// the page changed. It is handed the list it shows (every channel of the
// catalogue in use, or any selection of them), so it knows neither the window
// nor where the channels come from.
//
// Page numbers, page sizes and positions follow the list's 16-bit page rules
// (page_geometry.h); a position is counted from 1 on the list shown, and the
// list turns it into a catalogue index.
#include "channel_list/channel_look.h"
#include "channel_list/page_geometry.h"
#include "channel_list/preroll_dwell.h"
#include "forms/controls.h"

#include <QString>
#include <cstdint>
#include <QStringList>
#include <functional>
#include <vector>

namespace channel_list {

// The channels a grid shows, in the order shown.
struct ChannelRows {
    std::function<int()> count;
    std::function<int(int position)> index;  // the catalogue index at a position (from 1)
    std::function<QString(int index)> name;  // the name shown for a catalogue index
};

// What the band above the grid shows: the row of groups (none for a list
// without groups), the chosen one marked, scrolled by `first` groups after the
// two fixed ones; and the search text with its number of matches.
struct Band {
    QStringList groups;
    int chosen = 0;
    int first = 2;
    QString search;
    int matches = 0;
    bool operator==(const Band&) const = default;
};

class ChannelGrid {
public:
    explicit ChannelGrid(forms::PictureBox& canvas);

    // The channels shown from now on; the page, the mark and the rest are the caller's to reset.
    void setRows(ChannelRows rows) { rows_ = std::move(rows); }
    // The band above the grid; drawn at once when the list shows.
    void setBand(Band band);
    const Band& band() const { return band_; }
    // What the grid asks of each channel it draws; none at first.
    void setFacts(ChannelFacts facts) { facts_ = std::move(facts); }
    // Draws again the cell of catalogue index `index`, when it is on the page shown (a fact about it changed).
    void Redraw(int index);
    int Count() const { return rows_.count ? rows_.count() : 0; }
    // The catalogue index shown at `position` of the list (from 1).
    int IndexAt(int position) const { return rows_.index(position); }

    // ---- the page, as the window has always named it ----
    int16_t PageSize = 50;
    int16_t PageColumns = 5;
    int16_t CurrentPage = 1;
    int32_t PageFirst = 0;  // list positions of the first and last name drawn
    int32_t PageLast = 0;
    // The item marked under the pointer: "PrePage", "NxtPage", "Menu_" and a position, or empty.
    QString HoverItem;
    int16_t WheelRest = 0;    // wheel turn not yet spent on a page, eighths of a degree
    forms::Timer Tm_Preroll;  // the pointer's rest on a channel name

    // Repaints the whole canvas with page `Page` (a page past the list's end
    // becomes the last page, and CurrentPage with it). The mark is not drawn.
    void LoadPage(int16_t Page);
    // The pointer moved over the canvas: the item under it is marked (the old
    // mark taken away) and the rest on a channel name starts anew.
    void MouseMove(int16_t Button, float X, float Y);
    // Restores the look of the item named `LastCommand` and empties HoverItem.
    void ClearMark(const QString& LastCommand);
    // A press: a page link turns the page, a name is chosen.
    void MouseDown(int16_t Button, float X, float Y);
    void MouseWheel(int16_t Delta);
    void TurnPage(int16_t Step);  // -1 previous, +1 next, when there is such a page
    // Marks the name of catalogue index `index` when it is on the page shown.
    void MarkChannel(int index);
    // The list is shown again: the item under the pointer is marked at once
    // (the mark remembered from before is on a page drawn anew, unmarked).
    void MarkUnderPointer();
    // The rest on the marked name is over: it is reported when it is a channel's.
    void DwellOver();

    // The catalogue index of the name whose zone holds (X, Y), or 0.
    int ChannelAt(float X, float Y) const;
    // The catalogue index of the marked name, or 0.
    int MarkedChannel() const;

    std::function<void(int index)> Chosen;
    std::function<void(int index)> RestedOn;
    // A right click on the name of catalogue index `index`.
    std::function<void(int index)> RightClicked;
    // A group of the band was clicked (its place in Band::groups).
    std::function<void(int group)> GroupChosen;
    // The mark moved to the name of catalogue index `index`, or (0) off every name.
    std::function<void(int index)> Hovered;
    std::function<void()> PageChanged;

private:
    PageState pageState() const;
    int indexOfPosition(int16_t position) const;  // 0 past the list's end
    void paintLink(Link link, forms::Colour boxColour, forms::Colour textColour);
    // The name at `position` of the page, marked or not, with what is known of it.
    void paintName(int16_t position, bool marked, bool box);
    void restartDwell();
    void paintBand();
    bool overBand(float Y) const;

    struct Span {
        float left, right;
        int group;
    };
    Band band_;
    std::vector<Span> groupSpans_;  // where the band's groups are drawn

    forms::PictureBox& canvas_;
    ChannelRows rows_;
    ChannelFacts facts_;
};

}  // namespace channel_list
