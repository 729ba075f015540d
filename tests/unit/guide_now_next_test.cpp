// The guide in use: now and next at any moment, when captions next change,
// guides of several addresses merged, and the now/next caption.
#include "guide/captions.h"
#include "guide/guide.h"
#include "support/guide_samples.h"

#include <gtest/gtest.h>

using guide::Guide;
using guide::MatchRule;
using guide::Programme;
using samples::Hour;
using samples::Now;

namespace {

// Builds one channel per inner vector, made at Now, adding programmes in the order given. It calls
// settle() only after every add. AtEachMoment feeds its programmes out of order, and the merge
// test shows that settling orders a channel by start and drops a programme that overlaps an
// earlier one.
Guide guideOf(const std::vector<std::vector<Programme>>& channels) {
    Guide g(int(channels.size()), Now);
    for (size_t c = 0; c < channels.size(); ++c)
        for (const Programme& p : channels[c])
            g.add(int(c), p);
    g.settle();
    return g;
}

// A missing programme becomes "-", so the case tables can write "nothing" as a plain string.
QString titleOf(const std::optional<Programme>& p) {
    return p ? p->title : QStringLiteral("-");
}

}  // namespace

TEST(GuideNowNext, AtEachMoment) {
    // 10–11 A, 11–12 B, a gap, 13–14 C (hours after Now); given out of order.
    const Guide g = guideOf({{{Now + 13 * Hour, Now + 14 * Hour, "C"},
                              {Now + 10 * Hour, Now + 11 * Hour, "A"},
                              {Now + 11 * Hour, Now + 12 * Hour, "B"}}});
    struct Case {
        qint64 at;
        const char* now;
        const char* next;
    };
    // Starts count and stops do not: at 11h minus one second A is still on, and at exactly 11h B
    // is. In the gap (12h plus one second) there is no now, and C is next. At 14h C has ended and
    // nothing follows.
    const Case cases[] = {
        {Now + 9 * Hour, "-", "A"},       {Now + 10 * Hour, "A", "B"}, {Now + 10 * Hour + 1800, "A", "B"},
        {Now + 11 * Hour - 1, "A", "B"},  {Now + 11 * Hour, "B", "C"}, {Now + 12 * Hour + 1, "-", "C"},
        {Now + 13 * Hour + 60, "C", "-"}, {Now + 14 * Hour, "-", "-"},
    };
    for (const Case& c : cases) {
        const guide::NowNext n = g.nowNext(0, c.at);
        // The offset from Now, in seconds, names the failing case.
        EXPECT_EQ(titleOf(n.now), QLatin1String(c.now)) << (c.at - Now);
        EXPECT_EQ(titleOf(n.next), QLatin1String(c.next)) << (c.at - Now);
    }
}

TEST(GuideNowNext, NextChange) {
    const Guide g = guideOf({
        {{Now - Hour, Now + 2 * Hour, "long"}},
        {{Now - Hour, Now + Hour, "ends first"}, {Now + Hour, Now + 3 * Hour, "then"}},
        {{Now + Hour / 2, Now + Hour, "starts first"}},
        {},
    });
    // Looks across all four channels for the earliest start or stop strictly after the given time.
    // At Now the candidates are 0.5h, 1h and 2h, so 0.5h wins. From 1h the next is the long
    // programme's stop at 2h, not 3h. At 3h the last stop is not after it, so the answer is
    // nullopt.
    EXPECT_EQ(g.nextChange(Now), Now + Hour / 2);
    EXPECT_EQ(g.nextChange(Now + Hour / 2), Now + Hour);
    EXPECT_EQ(g.nextChange(Now + Hour), Now + 2 * Hour);
    EXPECT_EQ(g.nextChange(Now + 3 * Hour), std::nullopt);
}

TEST(GuideNowNext, MergingGuides) {
    // Two addresses' guides for three channels: the same programmes at the
    // same or slightly other times, and programmes only one of them has.
    Guide first = guideOf({
        {{Now, Now + Hour, "News"}, {Now + Hour, Now + 2 * Hour, "Film"}},
        {{Now, Now + Hour, "Only in the first"}},
        {},
    });
    first.setMatch(0, MatchRule::DisplayName);
    first.setMatch(1, MatchRule::ExactId);
    Guide second = guideOf({
        {{Now + 300, Now + Hour + 300, "News (late)"},
         {Now + Hour, Now + 2 * Hour, "Film (again)"},
         {Now + 2 * Hour, Now + 3 * Hour, "Late show"}},
        {},
        {{Now, Now + Hour, "Only in the second"}},
    });
    second.setMatch(0, MatchRule::IdIgnoringCase);
    second.setMatch(2, MatchRule::IdWithoutFeed);
    // On channel 0 the second guide's late News and its repeated Film overlap the first's and are
    // dropped, and Late show fills the time after. Channels 1 and 2 each take the one guide that
    // has programmes. For rules, the second guide's IdIgnoringCase replaces DisplayName, and a
    // rule set by only one guide is kept.
    first.merge(second);
    EXPECT_EQ(samples::Titles(first, 0), "News | Film | Late show");
    EXPECT_EQ(samples::Titles(first, 1), "Only in the first");
    EXPECT_EQ(samples::Titles(first, 2), "Only in the second");
    EXPECT_EQ(first.match(0), MatchRule::IdIgnoringCase);
    EXPECT_EQ(first.match(1), MatchRule::ExactId);
    EXPECT_EQ(first.match(2), MatchRule::IdWithoutFeed);
}

// The first guide read moves whole into the loader's empty one, and comes
// out settled even when it was not.
TEST(GuideNowNext, MergingIntoAGuideThatKnowsNothing) {
    // This guide is made an hour before the receiver and never settled. Overlapping (300–600 s
    // after Now) lies inside News.
    Guide unsettled(2, Now - Hour);
    unsettled.add(0, {Now + Hour, Now + 2 * Hour, "Film"});
    unsettled.add(0, {Now, Now + Hour, "News"});
    unsettled.add(0, {Now + 300, Now + 600, "Overlapping"});
    unsettled.setMatch(0, MatchRule::ExactId);
    Guide empty(2, Now);
    empty.merge(unsettled);
    EXPECT_EQ(samples::Titles(empty, 0), "News | Film");
    EXPECT_EQ(empty.match(0), MatchRule::ExactId);
    // The receiver keeps its own creation time, even though it took the other guide's programmes
    // and rules.
    EXPECT_EQ(empty.madeAt(), Now);
    // Merged on, it merges as any other.
    empty.merge(guideOf({{{Now + 2 * Hour, Now + 3 * Hour, "Late show"}}, {}}));
    EXPECT_EQ(samples::Titles(empty, 0), "News | Film | Late show");
}

TEST(GuideNowNext, Caption) {
    // A fixed UTC+8 offset: Now (12:00 UTC) shows as 20:00, and Now + 5400 as 21:30.
    const QTimeZone beijing(8 * 3600);
    const Programme now{Now, Now + 5400, "新闻联播"}, next{Now + 5400, Now + 7200, "Weather"};
    struct Case {
        guide::NowNext programmes;
        QString caption;
    };
    // With both programmes, now shows its start–stop range and next only its start, joined by " ·
    // ". Either one alone gives its half, and neither gives an empty QString.
    const Case cases[] = {
        {{now, next}, QStringLiteral("正在播放 20:00–21:30 新闻联播 · 下一个 21:30 Weather")},
        {{now, {}}, QStringLiteral("正在播放 20:00–21:30 新闻联播")},
        {{{}, next}, QStringLiteral("下一个 21:30 Weather")},
        {{}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(guide::NowNextCaption(c.programmes, beijing), c.caption);
    EXPECT_EQ(guide::CoverageCaption(812, 1204), QStringLiteral("节目单：812 / 1204 个频道"));
}
