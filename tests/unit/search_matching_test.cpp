// What typed text finds in a small playlist: case, width and accents ignored;
// Chinese names found by their pinyin, whole, by initials and mixed; groups
// searched and searched within; absurd names and queries.
#include "search/index.h"

#include <gtest/gtest.h>

using search::ChannelTexts;
using search::Index;
using search::ParseQuery;

namespace {

const std::vector<ChannelTexts> Playlist = {
    {u"CCTV-1 综合"_qs, u"CCTV1"_qs, {u"央视"_qs}},
    {u"湖南卫视"_qs, {}, {u"卫视"_qs}},
    {u"Télé Monte-Carlo"_qs, {}, {u"Europe"_qs}},
    {u"ＣＣＴＶ－５ 体育"_qs, {}, {u"央视"_qs}},
    {u"重庆卫视"_qs, {}, {u"卫视"_qs}},
    {u"BBC One (1080p)"_qs, u"bbc1.uk"_qs, {u"UK"_qs, u"Nachrichten"_qs}},
    {u"Straße TV"_qs, {}, {}},
    {u"湖北卫视"_qs, u"HBTV"_qs, {u"卫视"_qs}},
    {u"😀 Kids"_qs, {}, {u"Kinder"_qs}},
};

const std::shared_ptr<const Index>& PlaylistIndex() {
    static const std::shared_ptr<const Index> index = Index::Build(Playlist);
    return index;
}

std::vector<int> All(int count) {
    std::vector<int> all(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        all[size_t(i)] = i;
    return all;
}

}  // namespace

TEST(SearchMatching, FindsByFoldedTextAndPinyin) {
    const struct {
        QString typed;
        std::vector<int> found;
    } cases[] = {
        // case, width, accents, full case folding
        {u"cctv"_qs, {0, 3}},
        {u"CcTv"_qs, {0, 3}},
        {u"ＣＣＴＶ"_qs, {0, 3}},
        {u"cctv-5"_qs, {3}},
        {u"cctv1"_qs, {0}},
        {u"tele"_qs, {2}},
        {u"TÉLÉ"_qs, {2}},
        {u"strasse"_qs, {6}},
        {u"STRASSE"_qs, {6}},
        {u"straße"_qs, {6}},
        {u"ＢＢＣ　ｏｎｅ"_qs, {5}},
        {u"(1080p)"_qs, {5}},
        // Chinese as typed
        {u"湖南"_qs, {1}},
        {u"卫视"_qs, {1, 4, 7}},
        // pinyin: whole, initials, mixed, with spaces, in upper case
        {u"hunan"_qs, {1}},
        {u"HUNAN"_qs, {1}},
        {u"hunanweishi"_qs, {1}},
        {u"nanwei"_qs, {1}},
        {u"hnws"_qs, {1}},
        {u"hunws"_qs, {1}},
        {u"hnweis"_qs, {1}},
        {u"hu nan"_qs, {1}},
        {u"hu"_qs, {1, 7}},
        {u"ws"_qs, {1, 4, 7}},
        {u"tiyu"_qs, {3}},
        {u"ty"_qs, {3}},
        {u"zh"_qs, {0, 4}},  // zonghe, and 重's usual reading zhong
        {u"cctv5"_qs, {3}},  // Latin in a Chinese name spells along: "cctv5tiyu"
        {u"cctv5ty"_qs, {3}},
        // no match across a unit's middle, nor across two texts
        {u"unws"_qs, {}},
        {u"hbwshbtv"_qs, {}},
        // groups, as text and as pinyin
        {u"央视"_qs, {0, 3}},
        {u"ys"_qs, {0, 3}},
        {u"nachrichten"_qs, {5}},
        {u"kinder"_qs, {8}},
        // emoji, controls, spaces, nothing
        {u"😀"_qs, {8}},
        {u"c\x01"
         "c\x7ft\nv"_qs,
         {0, 3}},
        {u"  one  "_qs, {5}},
        {u"xyz"_qs, {}},
        {u""_qs, All(9)},
        {u"   "_qs, All(9)},
        {u"\t"_qs, All(9)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaylistIndex()->matches(c.typed), c.found) << c.typed.toStdString();
}

TEST(SearchMatching, SearchesWithinAGroup) {
    const Index& index = *PlaylistIndex();
    const auto group = [&](const QString& name) {
        for (const auto& g : index.groups())
            if (g.name == name)
                return g.channels;
        return std::vector<int>{};
    };
    const struct {
        std::vector<int> within;
        QString typed;
        std::vector<int> found;
    } cases[] = {
        {group(u"卫视"_qs), u"hu"_qs, {1, 7}}, {group(u"卫视"_qs), u""_qs, {1, 4, 7}},
        {group(u"央视"_qs), u"hu"_qs, {}},     {group(u"央视"_qs), u"ys"_qs, {0, 3}},
        {{1, 4}, u"weishi"_qs, {1, 4}},        {{}, u"cctv"_qs, {}},
        {{-1, 0, 99, 3}, u"cctv"_qs, {0, 3}},  // numbers out of the list are passed over
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.matches(c.typed, &c.within), c.found) << c.typed.toStdString();
}

TEST(SearchMatching, QueriesAreCutWithoutSplittingACharacter) {
    const QString emoji = u"😀"_qs;
    EXPECT_EQ(ParseQuery(QString(255, u'a') + emoji).text, std::u16string(255, u'a'));
    EXPECT_EQ(ParseQuery(QString(254, u'a') + emoji).text, std::u16string(254, u'a') + u"😀");
    // Beyond the cut nothing counts: a query of 100 000 letters is its first 256.
    const auto index = Index::Build(std::vector<ChannelTexts>{{QString(300, u'a'), {}, {}}});
    EXPECT_EQ(index->matches(QString(100'000, u'a')), std::vector<int>{0});
}

TEST(SearchMatching, AbsurdNamesAndQueriesAreHarmless) {
    const QChar highAlone(0xd83d), lowAlone(0xde00);
    const std::vector<ChannelTexts> channels = {
        {QString(10'000, QChar(0x6e56)), QString(10'000, u'x'), {QString(10'000, u'g')}},  // 湖湖湖…
        {QString(highAlone) + u"name"_qs + lowAlone, u"\0\x01\x1f"_qs, {}},
        {u"\u0301\u0301e\u0301"_qs, u"\uFDFA"_qs, {}},  // bare marks; a ligature that folds to 18 letters
        {{}, {}, {}},
    };
    const auto index = Index::Build(channels);
    const struct {
        QString typed;
        std::vector<int> found;
    } cases[] = {
        {u"huhuhu"_qs, {0}},
        {u"xxx"_qs, {0}},
        {u"ggg"_qs, {0}},
        {u"name"_qs, {1}},
        {QString(highAlone), {1}},
        {u"e"_qs, {1, 2}},
        {u"\u0301"_qs, All(4)},  // only a mark: nothing left to look for
        {QString(highAlone) + u"a"_qs, {}},
        {QString(u'\0'), All(4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(index->matches(c.typed), c.found) << c.typed.toStdString();
}
