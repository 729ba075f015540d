// Several sources of one channel in the window: the list shows the channel
// once, a start plays its first source not found dead, and when that source
// fails to start the next one is started at once, the caption saying so,
// before the channel is given up.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "health/checker.h"
#include "playback/status_timer.h"

#include <algorithm>

void frm_Play::GroupSources() {
    Sources = catalogue::IsPlaylist() && !AllSources ? sources::SourceGroups::Grouped(catalogue::Count(), catalogue::At)
                                                     : sources::SourceGroups();
    Filter.setListedAs([this](int index) { return Sources.FirstOf(index); });
    // A start under way belongs to the catalogue it came from.
    StartingAddress.clear();
    SourcesToTry.clear();
}

std::vector<int> frm_Play::SourceOrder(int index) const {
    std::vector<int> order = Sources.SourcesOf(index);
    std::vector<int> alive;
    std::copy_if(order.begin(), order.end(), std::back_inserter(alive), [this](int s) { return !SourceDead(s); });
    // Servers come back: a channel found dead is tried all the same, every source in turn.
    return alive.empty() ? order : alive;
}

namespace {

// Starts entry `index` as a click on its name does, with `rest` to try after it.
void StartSource(frm_Play& form, int index, std::vector<int> rest) {
    mMMS::SelectedIndex = index;
    mMMS::SelectedChannel = catalogue::Entry(index);
    form.List_Menu_Click();
    form.SourcesToTry = std::move(rest);
}

}  // namespace

void frm_Play::PlayChannel(int index) {
    std::vector<int> order = SourceOrder(index);
    const int first = order.front();
    order.erase(order.begin());
    StartSource(*this, first, std::move(order));
}

void frm_Play::SourceStarting() {
    // Checks would share the line with the start: they end, every connection closed, before it connects.
    if (Health)
        Health->stop();
    StartingAddress = catalogue::Address(mMMS::SelectedIndex);
    SourcesToTry.clear();  // a start from elsewhere than PlayChannel has none
}

bool frm_Play::TryNextSource() {
    if (StartingAddress.isEmpty())
        return false;  // it had played, or it was not a start of this window's
    const QString why = WMPlayer->status();
    JudgeStart(false);
    if (SourcesToTry.empty())
        return false;
    const int next = SourcesToTry.front();
    const std::vector<int> all = Sources.SourcesOf(next);
    const auto number = std::find(all.begin(), all.end(), next) - all.begin() + 1;
    StartSource(*this, next, std::vector<int>(SourcesToTry.begin() + 1, SourcesToTry.end()));
    HoldCaption(
        *this,
        QStringLiteral("来源无法播放（%1），正在尝试第 %2 个来源，共 %3 个").arg(why).arg(number).arg(all.size()));
    return true;
}

QString frm_Play::SourcesNote(int index) const {
    const size_t sources = Sources.SourcesOf(index).size();
    return sources > 1 ? QStringLiteral("%1 个来源").arg(sources) : QString();
}
