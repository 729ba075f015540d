#pragma once
// A programme guide as the window uses it: for each channel of the playlist
// (by its index in the lineup) the programmes of a window of time, sorted
// and without overlaps, in UTC seconds with the channel's tvg-shift already
// applied; and for each channel the rule by which a guide channel was found
// for it. Guides read from several addresses merge into one.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace guide {

struct Programme {
    qint64 start = 0, stop = 0;  // UTC seconds since the epoch; start < stop
    QString title;
    friend bool operator==(const Programme&, const Programme&) = default;
};

// How a guide channel was found for a playlist channel, best first.
enum class MatchRule {
    ExactId,         // the guide's channel id is the tvg-id
    IdIgnoringCase,  // ... apart from letter case
    IdWithoutFeed,   // ... once an "@feed" suffix is taken off either
    DisplayName,     // a display-name is the tvg-name or the name, ignoring case, spaces and punctuation
    None,            // no guide channel
};

struct NowNext {
    std::optional<Programme> now, next;
};

class Guide {
public:
    Guide() = default;
    explicit Guide(int channelCount, qint64 madeAt = 0);

    int channelCount() const { return int(programmes_.size()); }
    // The `now` the guide was read for (the start of its window).
    qint64 madeAt() const { return madeAt_; }

    const std::vector<Programme>& programmes(int channel) const { return programmes_[size_t(channel)]; }
    MatchRule match(int channel) const { return matches_[size_t(channel)]; }
    // Channels with a guide channel, and those of one rule.
    int matchedCount() const;
    int count(MatchRule rule) const;
    // The indices of the channels for which no guide channel was found.
    std::vector<int> withoutGuide() const;

    // The programme on at `nowUtc` (start <= now < stop) and the one after it
    // (or, in a gap, the next one to start).
    NowNext nowNext(int channel, qint64 nowUtc) const;
    // When the first of the programmes on at `nowUtc` ends, or, where none
    // is on, the next one starts: when now/next captions change.
    std::optional<qint64> nextChange(qint64 nowUtc) const;

    // For building a guide: programmes are added in any order, then
    // settle() sorts each channel's and drops those overlapping one before
    // them (so of two guides giving the same slot, the one added first wins).
    void setMatch(int channel, MatchRule rule);
    void add(int channel, Programme programme);
    void settle();
    // Adds `other`'s programmes (a guide of the same lineup) after this
    // one's, keeps the better rule of the two for each channel, and settles.
    // Into a guide that knows nothing yet, `other` moves whole.
    void merge(Guide other);

private:
    qint64 madeAt_ = 0;
    std::vector<std::vector<Programme>> programmes_;
    std::vector<MatchRule> matches_;
    bool settled_ = true;  // no programme added since the last settle()
};

// A guide handed between threads and kept by several owners (the window,
// the cache's writer) without copying its programmes: it no longer changes.
using SharedGuide = std::shared_ptr<const Guide>;

}  // namespace guide
