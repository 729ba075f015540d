// A channel's group names, and a playlist's groups: order, repeats, and
// input built to exhaust memory.
#include "search/groups.h"

#include <gtest/gtest.h>

using search::ChannelTexts;
using search::CollectGroups;
using search::SplitGroups;

// group-title wins over the #EXTGRP line whenever it has a non-empty piece; each text is split at
// ASCII ';' only, with pieces trimmed and empty ones dropped, so " ; ; " falls back to the group
// line.
TEST(SearchGroups, SplitsTheGroupTitleOrElseTheGroupLine) {
    const struct {
        QString groupTitle, extGrp;
        QStringList names;
    } cases[] = {
        {u"News;Sports"_qs, {}, {u"News"_qs, u"Sports"_qs}},
        {u" News ; ;Sports;"_qs, {}, {u"News"_qs, u"Sports"_qs}},
        {u"新闻；体育"_qs, {}, {u"新闻；体育"_qs}},  // only the ASCII semicolon parts
        {{}, u"Movies"_qs, {u"Movies"_qs}},
        {{}, u" Movies;Kids "_qs, {u"Movies"_qs, u"Kids"_qs}},
        {u"News"_qs, u"Movies"_qs, {u"News"_qs}},
        {u" ; ; "_qs, u"Movies"_qs, {u"Movies"_qs}},
        {{}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitGroups(c.groupTitle, c.extGrp), c.names) << c.groupTitle.toStdString();
}

// Groups come in the order first seen, walking channels in order and each channel's names in
// order; each group lists its channels by index.
TEST(SearchGroups, CollectsDistinctGroupsInFirstSeenOrder) {
    const std::vector<ChannelTexts> channels = {
        {{}, {}, {u"B"_qs, u"A"_qs}},
        {{}, {}, {u"A"_qs}},
        {{}, {}, {}},
        {{}, {}, {u"C"_qs, u"A"_qs, u"A"_qs, {}}},
    };
    // Channel 3 names A twice and appears once in A; its empty name makes no group, and channel 2
    // with no names joins none.
    const auto groups = CollectGroups(channels);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, u"B"_qs);
    EXPECT_EQ(groups[0].channels, std::vector<int>{0});
    EXPECT_EQ(groups[1].name, u"A"_qs);
    EXPECT_EQ(groups[1].channels, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(groups[2].name, u"C"_qs);
    EXPECT_EQ(groups[2].channels, std::vector<int>{3});
}

TEST(SearchGroups, LongNamesAreCutAndGroupsPerChannelBounded) {
    // Two names of 10 000 characters that differ only past the cut are one
    // group; a channel in 500 groups keeps the first 32.
    QStringList many;
    for (int i = 0; i < 500; ++i)
        many << QString::number(i);
    // 2000 identical channels each naming groups "0" to "499", then one channel with two 10
    // 000-character names.
    std::vector<ChannelTexts> channels(2000, ChannelTexts{{}, {}, many});
    channels.push_back({{}, {}, {QString(10'000, u'g') + u"1"_qs, QString(10'000, u'g') + u"2"_qs}});
    const auto groups = CollectGroups(channels);
    // The first 32 names shared by the 2000 channels, plus one group for both long names, which
    // are the same once cut to search::MaxGroupLength.
    ASSERT_EQ(groups.size(), size_t(search::MaxGroupsPerChannel) + 1);
    EXPECT_EQ(groups[31].name, u"31"_qs);
    EXPECT_EQ(groups[31].channels.size(), 2000u);
    // A long name is cut to search::MaxGroupLength characters.
    EXPECT_EQ(groups[32].name, QString(search::MaxGroupLength, u'g'));
    EXPECT_EQ(groups[32].channels, std::vector<int>{2000});
}
