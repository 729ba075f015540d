// Guide channels to playlist channels, rule by rule (see the header).
#include "guide/channel_matching.h"

namespace guide {

// Keeps only letters and digits, case-folded, so names differing in spacing, punctuation or case
// match; whole code points are tested, so characters outside the BMP are kept.
QString NormalisedName(QStringView name) {
    QString out;
    for (char32_t c : name.toUcs4())
        if (QChar::isLetterOrNumber(c))
            out += QString::fromUcs4(&c, 1);
    return out.toCaseFolded();
}

QString BareId(QStringView id) {
    // Cuts at the last '@' unless it is the first character: "One.uk@HD" gives "one.uk", while
    // "@x" stays "@x".
    const qsizetype at = id.lastIndexOf(u'@');
    return (at > 0 ? id.first(at) : id).toString().toCaseFolded();
}

ChannelMatcher::ChannelMatcher(const Lineup& lineup) : best_(lineup.channels.size()) {
    // Maps a key to the playlist channels that have it; the back check keeps a channel from being
    // listed twice when its name and tvg name normalise alike.
    const auto put = [](Index& index, const QString& key, int i) {
        if (key.isEmpty())
            return;
        std::vector<int>& list = index[key];
        if (list.empty() || list.back() != i)
            list.push_back(i);
    };
    for (size_t i = 0; i < lineup.channels.size(); ++i) {
        const Channel& c = lineup.channels[i];
        if (!c.tvgId.isEmpty()) {
            put(byId_, c.tvgId, int(i));
            put(byFoldedId_, c.tvgId.toCaseFolded(), int(i));
            put(byBareId_, BareId(c.tvgId), int(i));
        }
        put(byName_, NormalisedName(c.tvgName), int(i));
        put(byName_, NormalisedName(c.name), int(i));
    }
}

void ChannelMatcher::offer(const Index& index, const QString& key, MatchRule rule, int ordinal) {
    const auto it = index.constFind(key);
    if (it == index.constEnd())
        return;
    for (int i : *it) {
        Choice& choice = best_[size_t(i)];
        // Once settled, only channels still without a guide channel are open.
        if (rule < choice.rule && (!settled_ || choice.rule == MatchRule::None))
            choice = {rule, ordinal};
    }
}

void ChannelMatcher::offerId(const QString& id, int ordinal) {
    offer(byId_, id, MatchRule::ExactId, ordinal);
    offer(byFoldedId_, id.toCaseFolded(), MatchRule::IdIgnoringCase, ordinal);
    offer(byBareId_, BareId(id), MatchRule::IdWithoutFeed, ordinal);
}

void ChannelMatcher::addGuideChannel(const QString& id, const QStringList& displayNames) {
    // Declarations after settle() are ignored, since feeds_ has already been built from best_.
    if (settled_ || id.isEmpty())
        return;
    const int ordinal = int(guideIds_.size());
    guideIds_ << id;
    declared_.insert(id);
    offerId(id, ordinal);
    for (const QString& name : displayNames)
        offer(byName_, NormalisedName(name), MatchRule::DisplayName, ordinal);
}

void ChannelMatcher::settle() {
    if (settled_)
        return;
    settled_ = true;
    // Groups playlist channels under the id of the guide channel each one chose.
    for (size_t i = 0; i < best_.size(); ++i)
        if (best_[i].rule != MatchRule::None)
            feeds_[guideIds_[best_[i].guideChannel]].push_back(int(i));
}

const std::vector<int>& ChannelMatcher::channelsOf(const QString& id) {
    // The first lookup settles the matcher, so later addGuideChannel calls have no effect.
    settle();
    auto it = feeds_.find(id);
    if (it != feeds_.end())
        return *it;
    std::vector<int>& fed = feeds_[id];
    // A declared id missing from feeds_ matched no channel; it and an empty id get an empty list,
    // kept for later lookups.
    if (declared_.contains(id) || id.isEmpty())
        return fed;
    // An id never declared is matched by the id rules alone, and since matching is settled it can
    // take only channels still unmatched.
    const int ordinal = int(guideIds_.size());
    guideIds_ << id;
    offerId(id, ordinal);
    for (size_t i = 0; i < best_.size(); ++i)
        if (best_[i].guideChannel == ordinal)
            fed.push_back(int(i));
    return fed;
}

}  // namespace guide
