// Typing and erasing in the search box: each keystroke, narrowed from the
// ones before, finds what a fresh search finds.
#include "search/typing_filter.h"

#include <gtest/gtest.h>
#include <random>

using search::ChannelTexts;
using search::Index;
using search::TypingFilter;

namespace {

// Names put together at random (a fixed seed) from Chinese and Latin pieces,
// so that a few letters find many channels, and more letters fewer.
std::vector<ChannelTexts> MixedPlaylist() {
    const QStringList pieces = {u"湖南"_qs, u"湖北"_qs,  u"卫视"_qs, u"新闻"_qs, u"体育"_qs, u"CCTV"_qs, u"HD"_qs,
                                u"News"_qs, u"Hunan"_qs, u"-1"_qs,   u" "_qs,    u"综合"_qs, u"少儿"_qs};
    const QStringList groups = {u"卫视"_qs, u"News"_qs, u"央视"_qs, u"Sports"_qs};
    std::mt19937 random(7);
    std::vector<ChannelTexts> channels;
    for (int i = 0; i < 400; ++i) {
        QString name;
        for (int n = 1 + int(random() % 4); n > 0; --n)
            name += pieces[int(random() % pieces.size())];
        channels.push_back({name, {}, {groups[int(random() % groups.size())]}});
    }
    return channels;
}

}  // namespace

TEST(SearchTyping, NarrowingGivesWhatAFreshSearchGives) {
    const auto index = Index::Build(MixedPlaylist());
    const std::vector<int> group = index->groups()[0].channels;
    const struct {
        QString typed;
        const std::vector<int>* within;
    } keystrokes[] = {
        {u"h"_qs, nullptr},
        {u"hu"_qs, nullptr},
        {u"hun"_qs, nullptr},
        {u"hunw"_qs, nullptr},
        {u"hunws"_qs, nullptr},
        {u"unws"_qs, nullptr},   // the first letter erased: inside the longer query, not at its
                                 // start
        {u"hunws"_qs, nullptr},  // typed at the front: finds 湖南卫视, which "unws" does not
        {u"hnws"_qs, nullptr},
        {u"nws"_qs, nullptr},  // finds "Hunan卫视", which "hnws" does not
        {u"hunan"_qs, nullptr},
        {u"hunan "_qs, nullptr},
        {u"hunan w"_qs, nullptr},
        {u"hunan"_qs, nullptr},
        {u"hu"_qs, nullptr},
        {u"hu"_qs, &group},  // the same text within a group
        {u"hub"_qs, &group},
        {u"hub"_qs, nullptr},
        {u""_qs, nullptr},
        {u"c"_qs, nullptr},
        {u"cc"_qs, nullptr},
        {u"cctv"_qs, nullptr},
        {u"cctv-"_qs, nullptr},  // no longer pinyin
        {u"cctv-1"_qs, nullptr},
        {u"cctv1"_qs, nullptr},  // pinyin again
        {u"cctv1z"_qs, nullptr},
        {u"'"_qs, nullptr},
        {u"'x"_qs, nullptr},  // pinyin, after text that is not
        {u"湖"_qs, nullptr},
        {u"湖南"_qs, nullptr},
        {u"湖南卫"_qs, nullptr},
        {u"湖"_qs, nullptr},
        {u"x"_qs, nullptr},
        {u"xw"_qs, nullptr},
        {u"xinwen"_qs, nullptr},
    };
    TypingFilter filter(index);
    for (const auto& k : keystrokes) {
        EXPECT_EQ(filter.matches(k.typed, k.within), index->matches(k.typed, k.within)) << k.typed.toStdString();
    }
    // The table narrows for real: more letters find fewer channels, and some.
    EXPECT_GT(index->matches(u"nws"_qs).size(), index->matches(u"hnws"_qs).size());
    EXPECT_GT(index->matches(u"hnws"_qs).size(), 0u);
}
