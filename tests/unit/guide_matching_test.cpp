// Which guide channel feeds which playlist channel: each rule, their order,
// and the counts the window shows.
#include "guide/captions.h"
#include "guide/channel_matching.h"
#include "support/guide_samples.h"

#include <gtest/gtest.h>

using guide::MatchRule;
using samples::Hour;
using samples::Now;

namespace {

// One programme on now for each guide channel, titled with the channel's id.
QByteArray guideOf(const QList<samples::GuideChannel>& channels) {
    QList<samples::GuideProgramme> programmes;
    for (const samples::GuideChannel& c : channels)
        programmes << samples::Programme(c.id, Now - Hour, Now + Hour, c.id);
    return samples::Xmltv(channels, programmes);
}

}  // namespace

TEST(GuideMatching, Rules) {
    struct Case {
        const char* what;
        guide::Channel channel;
        QList<samples::GuideChannel> guideChannels;
        MatchRule rule;
        QString fedBy;  // the guide channel whose programme the channel gets
    };
    // A channel's fields are id, tvg-name and name. ExactId beats the other rules even when its
    // guide channel comes later. IdWithoutFeed drops an @ feed on either side. DisplayName
    // compares a display-name with the tvg-name or the name, and the pairs here differ only in
    // case, spaces, a hyphen and brackets. Of two guide channels found by one rule, the first
    // listed wins.
    const Case cases[] = {
        {"same id", {"CNN.us", "", "CNN"}, {{"CNN.us", {}}}, MatchRule::ExactId, "CNN.us"},
        {"id in other case", {"cnn.US", "", "CNN"}, {{"CNN.us", {}}}, MatchRule::IdIgnoringCase, "CNN.us"},
        {"feed on the guide's id", {"CNN.us", "", "CNN"}, {{"CNN.us@HD", {}}}, MatchRule::IdWithoutFeed, "CNN.us@HD"},
        {"feed on the playlist's id", {"CNN.us@SD", "", "x"}, {{"cnn.us", {}}}, MatchRule::IdWithoutFeed, "cnn.us"},
        {"display-name is the tvg-name",
         {"", "CCTV-1 综合", "One"},
         {{"cctv1", {"Other", "cctv 1综合"}}},
         MatchRule::DisplayName,
         "cctv1"},
        {"display-name is the name",
         {"nope", "", "BBC One (HD)"},
         {{"bbc1", {"bbc one hd"}}},
         MatchRule::DisplayName,
         "bbc1"},
        {"an exact id later beats a name earlier",
         {"A.x", "", "Alpha"},
         {{"alpha", {"Alpha"}}, {"A.x", {}}},
         MatchRule::ExactId,
         "A.x"},
        {"an exact id later beats the case rule earlier",
         {"A.x", "", "Alpha"},
         {{"a.X", {}}, {"A.x", {}}},
         MatchRule::ExactId,
         "A.x"},
        {"of two by the same rule the first",
         {"", "", "Alpha"},
         {{"one", {"alpha"}}, {"two", {"ALPHA"}}},
         MatchRule::DisplayName,
         "one"},
        {"an id's feed is not a name", {"", "", "CNN"}, {{"CNN@HD", {}}}, MatchRule::None, ""},
        {"nothing alike", {"Foo", "Foo TV", "Foo"}, {{"Bar", {"Bar TV"}}}, MatchRule::None, ""},
        {"empty ids match nothing", {"", "", "?"}, {{"", {"?"}}}, MatchRule::None, ""},
    };
    // Each case reads a one-channel lineup. The title shows which guide channel fed it, because
    // guideOf titles every programme with its channel's id.
    for (const Case& c : cases) {
        const guide::Lineup lineup{{c.channel}};
        const guide::ReadResult r = samples::Read(guideOf(c.guideChannels), lineup);
        EXPECT_TRUE(r.errors.isEmpty()) << c.what << ": " << r.errors.join(' ').toStdString();
        EXPECT_EQ(r.guide.match(0), c.rule) << c.what;
        EXPECT_EQ(samples::Titles(r.guide, 0), c.fedBy.toStdString()) << c.what;
    }
}

TEST(GuideMatching, ProgrammesOfUndeclaredChannels) {
    // Some guides name no <channel> at all: programme ids still match by id,
    // but only playlist channels left without a guide channel.
    const guide::Lineup lineup = samples::LineupOf({"one", "Two", "three"});
    // Only three is declared, so one and two are matched from programme ids alone, two through a
    // case-insensitive match with Two. The THREE programme does not reach channel 3, which the
    // declared three already feeds.
    const QByteArray xml = samples::Xmltv({{"three", {}}}, {
                                                               samples::Programme("one", Now, Now + Hour, "1"),
                                                               samples::Programme("two", Now, Now + Hour, "2"),
                                                               samples::Programme("three", Now, Now + Hour, "3"),
                                                               samples::Programme("THREE", Now, Now + Hour, "not 3"),
                                                           });
    const guide::ReadResult r = samples::Read(xml, lineup);
    EXPECT_EQ(samples::Titles(r.guide, 0), "1");
    EXPECT_EQ(samples::Titles(r.guide, 1), "2");
    EXPECT_EQ(samples::Titles(r.guide, 2), "3");
    EXPECT_EQ(r.guide.match(1), MatchRule::IdIgnoringCase);
}

TEST(GuideMatching, OneGuideChannelForSeveral) {
    // HD and SD entries of one channel share its programmes.
    const guide::Lineup lineup = samples::LineupOf({"News.cn", "News.cn@SD", "news.cn"});
    // Matched exactly, without the @SD feed and ignoring case, all three channels share the one
    // guide channel's programme.
    const guide::ReadResult r = samples::Read(guideOf({{"News.cn", {}}}), lineup);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(samples::Titles(r.guide, c), "News.cn") << c;
}

TEST(GuideMatching, Coverage) {
    // a matches exactly, B by case, c@HD without its feed, and d by its tvg-name Dee against the
    // display-name DEE. e finds nothing, and a2 feeds no channel.
    guide::Lineup lineup = samples::LineupOf({"a", "B", "c@HD", "d", "e"});
    lineup.channels[3].tvgName = QStringLiteral("Dee");
    const guide::ReadResult r =
        samples::Read(guideOf({{"a", {}}, {"b", {}}, {"c", {}}, {"x", {"DEE"}}, {"a2", {"Channel 1"}}}), lineup);
    const guide::Guide& g = r.guide;
    EXPECT_EQ(g.matchedCount(), 4);
    EXPECT_EQ(g.count(MatchRule::ExactId), 1);
    EXPECT_EQ(g.count(MatchRule::IdIgnoringCase), 1);
    EXPECT_EQ(g.count(MatchRule::IdWithoutFeed), 1);
    EXPECT_EQ(g.count(MatchRule::DisplayName), 1);
    // withoutGuide lists the zero-based indices of unmatched channels, here only e.
    EXPECT_EQ(g.withoutGuide(), std::vector<int>{4});
    EXPECT_EQ(guide::CoverageCaption(g.matchedCount(), g.channelCount()), QStringLiteral("节目单：4 / 5 个频道"));
}

TEST(GuideMatching, GuideForNoneOfTheChannels) {
    // A guide that matches no channel is not an error: there are no messages, and every channel is
    // listed as without a guide.
    const guide::ReadResult r = samples::Read(guideOf({{"x", {"X"}}, {"y", {"Y"}}}), samples::LineupOf({"a", "b"}));
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(r.guide.matchedCount(), 0);
    EXPECT_EQ(r.guide.withoutGuide(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(r.guide.programmes(0).empty());
}
