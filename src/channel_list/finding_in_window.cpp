// Finding a channel in the window: typing filters the list (the search text
// and its matches in the band above the grid), the band's groups choose
// which channels it shows, a right click or F marks a favourite, and what the
// user kept of a playlist (favourites, the last channel, the group and page)
// comes back with it. With the list hidden, digits type a channel's number
// and Backspace goes back to the channel played before.
#include "app/frm_Play.h"
#include "app/key_codes.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "channel_list/page_geometry.h"
#include "playback/channel_step.h"
#include "playback/status_timer.h"
#include "search/groups.h"
#include "system/heap_policy.h"

#include <algorithm>

namespace {
// Search text longer than this is not typed further (the band shows its start anyway).
constexpr int MaxSearchLength = 256;
}  // namespace

void frm_Play::CatalogueInUse() {
    const int count = catalogue::Count();
    std::vector<search::ChannelTexts> texts;
    texts.reserve(size_t(count));
    for (int i = 1; i <= count; ++i) {
        const catalogue::Channel c = catalogue::At(i);
        texts.push_back({c.name, c.tvgName, search::SplitGroups(c.groupTitle, c.group)});
    }
    Filter.setCatalogue(std::move(texts), catalogue::IsPlaylist());
    GroupSources();
    Memory.load(catalogue::Header().source);
    std::vector<int> favourites = catalogue::FindChannels(Memory.favourites);
    std::erase(favourites, 0);
    Filter.setFavourites(std::move(favourites));
    ShowFiltered();
}

void frm_Play::IndexReady() {
    // Indexing a big list freed as much as the index keeps: it goes back to the system.
    os::ReturnFreeMemory();
    if (!Filter.whole()) {
        ShowFiltered();
        return;
    }
    // The whole list stays as the user sees it (its page, its mark, a rest under way); only the groups come.
    channel_list::Band band = Grid.band();
    band.groups = Filter.groupNames();
    Grid.setBand(band);
}

void frm_Play::ShowFiltered() {
    if (Filter.whole())
        Grid.setRows(Sources.Rows());
    else
        Grid.setRows({[this] { return int(Filter.shown().size()); },
                      [this](int position) { return Filter.shown()[size_t(position - 1)]; }, catalogue::Name});
    channel_list::Band band = Grid.band();
    band.groups = Filter.groupNames();
    band.chosen = Filter.group();
    band.search = Filter.searchText();
    band.matches = int(Filter.shown().size());
    Grid.setBand(band);
    Grid.HoverItem.clear();
    Grid.Tm_Preroll.setEnabled(false);
    Grid.CurrentPage = 1;
    if (VideoListBox.Visible())
        LoadTVPage(Grid.CurrentPage);
}

// The list opens where the user left it: the group and the page, the channel
// played last marked, so that Enter or a click plays it.
void frm_Play::RestoreLastChannel() {
    const QStringList groups = Filter.groupNames();
    if (const qsizetype group = groups.indexOf(Memory.group); group > channel_list::ChannelFilter::AllGroup) {
        Filter.setGroup(int(group));
        ShowFiltered();
    }
    const int last = catalogue::FindChannels({Memory.lastChannel}).front();
    if (last == 0)
        return;
    PlayedIndex = last;
    PreviousIndex = catalogue::FindChannels({Memory.previousChannel}).front();
    const auto& shown = Filter.shown();
    const int listed = Sources.FirstOf(last);
    const auto at = std::find(shown.begin(), shown.end(), listed);
    if (at == shown.end() || Grid.PageSize <= 0)
        return;
    Grid.CurrentPage = channel_list::PageHolding(int32_t(at - shown.begin() + 1), Grid.PageSize, Grid.CurrentPage);
    if (VideoListBox.Visible()) {
        LoadTVPage(Grid.CurrentPage);
        Grid.MarkChannel(listed);
    }
}

void frm_Play::WMPlayer_KeyPress(const QString& Text) {
    if (VideoListBox.Visible()) {
        // F on a marked name, before any search text: the name becomes a favourite (or stops being one).
        const int marked = Grid.MarkedChannel();
        if (Filter.searchText().isEmpty() && Text.compare(QLatin1String("f"), Qt::CaseInsensitive) == 0 && marked > 0) {
            ToggleFavourite(marked);
            return;
        }
        QString typed = Filter.searchText() + Text;
        if (typed.trimmed().isEmpty() || Filter.searchText().size() >= MaxSearchLength)
            return;  // a search does not start with a space
        Filter.setSearch(typed.left(MaxSearchLength));
        ShowFiltered();
        return;
    }
    // The list hidden: digits type a channel's number, as on a remote.
    if (Text.size() != 1 || !Text[0].isDigit() || Text[0].digitValue() < 0 || NumberTyped.size() >= 6)
        return;
    NumberTyped += QChar(u'0' + Text[0].digitValue());
    HoldCaption(*this, QStringLiteral("频道 ") + NumberTyped);
    WakeToolBar(*this);
    Tm_ChannelNumber.setEnabled(false);  // its time starts anew
    Tm_ChannelNumber.setEnabled(true);
}

void frm_Play::SearchKey(int16_t KeyCode, bool& Handled) {
    Handled = true;
    if (VideoListBox.Visible()) {
        if (KeyCode == keys::Backspace && !Filter.searchText().isEmpty()) {
            QString text = Filter.searchText();
            text.chop(text.size() > 1 && text[text.size() - 1].isLowSurrogate() ? 2 : 1);
            Filter.setSearch(text);
            ShowFiltered();
        } else if (KeyCode == keys::Escape && !Filter.searchText().isEmpty()) {
            Filter.setSearch(QString());
            ShowFiltered();
        } else if (KeyCode == keys::Enter && Grid.MarkedChannel() > 0) {
            ChannelChosen(Grid.MarkedChannel());
        } else if (KeyCode == keys::Enter && !Filter.searchText().isEmpty() && Grid.Count() > 0) {
            ChannelChosen(Grid.IndexAt(1));  // the first match
        } else {
            // Space types itself while search text is being typed; otherwise the key is the window's.
            Handled = KeyCode == keys::Space && !Filter.searchText().isEmpty();
        }
        return;
    }
    if (KeyCode == keys::Enter && !NumberTyped.isEmpty()) {
        Tm_ChannelNumber_Timer();
    } else if (KeyCode == keys::Backspace && PreviousIndex > 0 && PreviousIndex <= catalogue::Count()) {
        StartChannel(PreviousIndex);  // the remote's "recall"
    } else {
        Handled = false;
    }
}

// The number typed rested: its channel starts, numbered by the playlist's
// tvg-chno when it gives one, else by its place in the list.
void frm_Play::Tm_ChannelNumber_Timer() {
    Tm_ChannelNumber.setEnabled(false);
    const QString number = std::exchange(NumberTyped, QString());
    int index = 0;
    for (int i = 1; i <= catalogue::Count() && index == 0; ++i)
        if (catalogue::At(i).tvgChno == number)
            index = i;
    const int place = number.toInt();
    if (index == 0 && place >= 1 && place <= Sources.Channels())
        index = Sources.FirstAt(place);
    if (index == 0) {
        HoldCaption(*this, QStringLiteral("没有频道 %1").arg(number));
        return;
    }
    StartChannel(index);
    HoldStartCaption(index, ChannelCaption(Sources.PositionOf(index), index));
}

void frm_Play::ToggleFavourite(int index) {
    const catalogue::ChannelKey key = catalogue::KeyOf(index);
    const auto kept = std::find(Memory.favourites.begin(), Memory.favourites.end(), key);
    if (kept == Memory.favourites.end())
        Memory.favourites.push_back(key);
    else
        Memory.favourites.erase(kept);
    Memory.save();
    std::vector<int> favourites = catalogue::FindChannels(Memory.favourites);
    std::erase(favourites, 0);
    Filter.setFavourites(std::move(favourites));
    if (Filter.group() == channel_list::ChannelFilter::FavouritesGroup)
        ShowFiltered();
    else
        Grid.Redraw(index);
}

void frm_Play::GroupClicked(int group) {
    Filter.setGroup(group);
    Memory.group = group > channel_list::ChannelFilter::AllGroup ? Filter.groupNames().value(group) : QString();
    Memory.save();
    ShowFiltered();
}
