#pragma once
// Which guide channel feeds which playlist channel. XMLTV names each of its
// channels first (<channel id> with display-names), then the programmes by
// channel id; the matcher takes the channels, then settles for each playlist
// channel on the guide channel of the best rule (MatchRule, best first; the
// first guide channel among equals), then tells for each programme's channel
// id the playlist channels it feeds. A programme's id that no <channel>
// named still feeds, by the id rules, the playlist channels left without one.
#include "guide/guide.h"
#include "guide/lineup.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace guide {

class ChannelMatcher {
public:
    explicit ChannelMatcher(const Lineup& lineup);

    // A <channel> of the guide, before settle().
    void addGuideChannel(const QString& id, const QStringList& displayNames);
    // Fixes the choices; later guide channels are not taken.
    void settle();
    // The indices of the playlist channels that guide channel `id` feeds
    // (valid until the next call).
    const std::vector<int>& channelsOf(const QString& id);
    MatchRule rule(int channel) const { return best_[size_t(channel)].rule; }

private:
    struct Choice {
        MatchRule rule = MatchRule::None;
        int guideChannel = -1;  // in the order of addGuideChannel
    };
    using Index = QHash<QString, std::vector<int>>;
    // Offers guide channel `ordinal` to the playlist channels of `key` in
    // `index`, by `rule` (once settled, only to those without one).
    void offer(const Index& index, const QString& key, MatchRule rule, int ordinal);
    // The same by the three id rules.
    void offerId(const QString& id, int ordinal);

    Index byId_, byFoldedId_, byBareId_, byName_;
    std::vector<Choice> best_;
    QStringList guideIds_;
    QSet<QString> declared_;
    QHash<QString, std::vector<int>> feeds_;
    bool settled_ = false;
};

// A name as the display-name rule compares it: case folded, only letters and digits.
QString NormalisedName(QStringView name);
// A channel id as the feed rule compares it: case folded, without "@feed".
QString BareId(QStringView id);

}  // namespace guide
