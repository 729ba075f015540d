// A programme guide per playlist channel: now/next, the next change, merging.
#include "guide/guide.h"

#include <algorithm>

namespace guide {

// Each channel starts with no programmes and rule None; `channelCount` must not be negative.
Guide::Guide(int channelCount, qint64 madeAt)
    : madeAt_(madeAt), programmes_(size_t(channelCount)), matches_(size_t(channelCount), MatchRule::None) {}

int Guide::matchedCount() const {
    return int(std::count_if(matches_.begin(), matches_.end(), [](MatchRule r) { return r != MatchRule::None; }));
}

int Guide::count(MatchRule rule) const {
    return int(std::count(matches_.begin(), matches_.end(), rule));
}

std::vector<int> Guide::withoutGuide() const {
    std::vector<int> out;
    for (size_t i = 0; i < matches_.size(); ++i)
        if (matches_[i] == MatchRule::None)
            out.push_back(int(i));
    return out;
}

NowNext Guide::nowNext(int channel, qint64 nowUtc) const {
    // `channel` is not range-checked here; callers keep it within channelCount().
    const std::vector<Programme>& list = programmes_[size_t(channel)];
    // The first programme still running or yet to come (stops are sorted too:
    // the list has no overlaps).
    auto it =
        std::upper_bound(list.begin(), list.end(), nowUtc, [](qint64 now, const Programme& p) { return now < p.stop; });
    NowNext out;
    // The programme found is on now only if it has started. With [100,200) and [300,400): at 150
    // it is the first, so now=[100,200) and next=[300,400); at 250 it is [300,400), which has not
    // started, so now is empty and next=[300,400).
    if (it != list.end() && it->start <= nowUtc)
        out.now = *it++;
    if (it != list.end())
        out.next = *it;
    return out;
}

std::optional<qint64> Guide::nextChange(qint64 nowUtc) const {
    std::optional<qint64> first;
    for (size_t c = 0; c < programmes_.size(); ++c) {
        const NowNext n = nowNext(int(c), nowUtc);
        // A channel with nothing on and nothing to come adds no time; when no channel has either,
        // the result is empty.
        const std::optional<qint64> change = n.now ? n.now->stop : n.next ? std::optional(n.next->start) : std::nullopt;
        if (change && (!first || *change < *first))
            first = change;
    }
    return first;
}

void Guide::setMatch(int channel, MatchRule rule) {
    matches_[size_t(channel)] = rule;
}

void Guide::add(int channel, Programme programme) {
    programmes_[size_t(channel)].push_back(std::move(programme));
    // Marks the list unsorted so that merge() knows whether a guide moved in whole must still be
    // settled.
    settled_ = false;
}

void Guide::settle() {
    for (std::vector<Programme>& list : programmes_) {
        // The stable sort keeps the order of adding among programmes with equal starts, so the
        // loop below keeps the one added first.
        std::stable_sort(list.begin(), list.end(),
                         [](const Programme& a, const Programme& b) { return a.start < b.start; });
        std::vector<Programme> kept;
        kept.reserve(list.size());
        for (Programme& p : list)
            if (kept.empty() || p.start >= kept.back().stop)
                kept.push_back(std::move(p));
        list = std::move(kept);
    }
    settled_ = true;
}

void Guide::merge(Guide other) {
    // Empty means no programmes and no matched channel, so taking `other` whole loses nothing.
    const bool knowsNothing =
        std::all_of(programmes_.begin(), programmes_.end(), [](const auto& list) { return list.empty(); }) &&
        matchedCount() == 0;
    if (knowsNothing && other.programmes_.size() >= programmes_.size()) {
        // This guide's madeAt is kept unless it has no channels at all (a default-constructed
        // guide), in which case `other`'s is used.
        const qint64 madeAt = programmes_.empty() ? other.madeAt_ : madeAt_;
        *this = std::move(other);
        madeAt_ = madeAt;
        if (!settled_)
            settle();
        return;
    }
    if (programmes_.empty())
        madeAt_ = other.madeAt_;
    programmes_.resize(std::max(programmes_.size(), other.programmes_.size()));
    // Channels that only `other` has start with rule None, so the min below takes `other`'s rule.
    matches_.resize(programmes_.size(), MatchRule::None);
    for (size_t c = 0; c < other.programmes_.size(); ++c) {
        // This guide's programmes come first, so after settle() it wins a slot both guides start
        // at the same time.
        programmes_[c].insert(programmes_[c].end(), other.programmes_[c].begin(), other.programmes_[c].end());
        // The enumerators run best first, so the lower one is the better rule: ExactId and
        // DisplayName give ExactId.
        matches_[c] = std::min(matches_[c], other.matches_[c]);
    }
    settle();
}

}  // namespace guide
