// Finding a channel of a playlist: typing filters the list (Chinese, pinyin,
// case and width set aside), the band above the grid shows the search text
// and its matches and the playlist's groups, favourites keep their star and
// their order across a restart, the list opens where the user left it, and
// with the list hidden digits start a channel by its number and Backspace goes
// back to the channel before.
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "catalogue/playlist_memory.h"
#include "channel_list/list_canvas.h"
#include "channel_list_fixture.h"
#include "playback/channel_step.h"
#include "search/groups.h"
#include "system/user_folders.h"

#include <QFile>
#include <QKeyEvent>
#include <QSettings>

using namespace channel_list_test;

namespace {

struct Made {
    const char* name;
    const char* group;
    const char* chno;
};
const Made Channels[] = {
    {"湖南卫视", "卫视", "101"},       {"浙江卫视", "卫视", "102"}, {"CCTV-1 综合", "央视", "1"},
    {"CCTV-5 体育", "央视;体育", "5"}, {"Télé Sport", "体育", ""},  {"ＢＢＣ World", "World", ""},
    {"News 24 (1080p)", "World", ""},  {"东方卫视", "卫视", "103"}, {"北京卫视", "卫视", ""},
    {"广东体育", "体育", ""},          {"Radio One", "", ""},       {"深圳卫视", "卫视", ""},
};
constexpr int Count = int(std::size(Channels));

QString Address(int i) {
    return QStringLiteral("http://127.0.0.1:9/find/%1.m3u8").arg(i);
}

}  // namespace

class Finding : public ChannelList {
protected:
    void SetUp() override {
        putInUse();
        ChannelList::SetUp();
        threePages(1);  // two columns, ten a page
        readyIndex();
    }
    void TearDown() override {
        ChannelList::TearDown();
        catalogue::UseBuiltIn();
        os::UserSettings().clear();
    }
    static void putInUse() {
        std::vector<catalogue::Channel> channels;
        for (int i = 1; i <= Count; ++i) {
            catalogue::Channel c;
            c.name = QString::fromUtf8(Channels[i - 1].name);
            c.address = Address(i);
            c.groupTitle = QString::fromUtf8(Channels[i - 1].group);
            c.tvgChno = QString::fromUtf8(Channels[i - 1].chno);
            channels.push_back(c);
        }
        catalogue::UsePlaylist(std::move(channels), {QStringLiteral("/tmp/finding-test.m3u"), {}, {}});
    }
    // The index is built on a worker: its answer comes through the event loop.
    void readyIndex() {
        for (int i = 0; i < 200 && form->Filter.groupNames().size() <= 2; ++i)
            pump(10);
        ASSERT_GT(form->Filter.groupNames().size(), 2);
    }
    // A new window on the same playlist, as at the next start.
    void restart() {
        ChannelList::TearDown();
        putInUse();
        ChannelList::SetUp();
        threePages(1);
        readyIndex();
        form->RestoreLastChannel();
    }
    void type(const QString& text) {
        for (const QChar c : text)
            form->WMPlayer_KeyPress(QString(c));
    }
    void key(int16_t code) { form->WMPlayer_KeyDown(code, 0); }
    // The names the grid shows now, in order.
    QStringList shown() const {
        QStringList names;
        for (int p = 1; p <= form->Grid.Count(); ++p)
            names << catalogue::Name(form->Grid.IndexAt(p));
        return names;
    }
    // Whether the band's pixels at the right hold bright text (the search text drawn).
    bool bandHasText(float fromX) const {
        return brightest(fromX, 0, form->Box_TVs.Width() - 15, channel_list::BandBottom - 15) > 150;
    }
    void tolTVList() { form->tolTVList_Click(0); }
    int positionOf(int index) const {
        for (int p = 1; p <= form->Grid.Count(); ++p)
            if (form->Grid.IndexAt(p) == index)
                return p;
        return 0;
    }
};

TEST_F(Finding, TypingFiltersTheListByTextPinyinCaseAndWidth) {
    struct Case {
        const char* typed;
        QStringList found;
    };
    const Case cases[] = {
        {"hnws", {"湖南卫视"}},
        {"hunan", {"湖南卫视"}},
        {"卫视", {"湖南卫视", "浙江卫视", "东方卫视", "北京卫视", "深圳卫视"}},
        {"cctv", {"CCTV-1 综合", "CCTV-5 体育"}},
        {"bbc", {"ＢＢＣ World"}},                            // full-width letters
        {"tele", {"Télé Sport"}},                             // accents set aside
        {"体育", {"CCTV-5 体育", "Télé Sport", "广东体育"}},  // in the name or the group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        key(27);  // Escape: the whole list again
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(shown(), c.found);
        EXPECT_EQ(form->Grid.CurrentPage, 1);
        EXPECT_EQ(form->Grid.band().search, QString::fromUtf8(c.typed));
        EXPECT_EQ(form->Grid.band().matches, c.found.size());
        EXPECT_TRUE(bandHasText(form->Box_TVs.Width() / 2)) << "the search text and its matches in the band";
    }
}

TEST_F(Finding, BackspaceEditsEscapeClearsAndSpaceIsTextOnlyWhileTyping) {
    const QImage whole = shot();
    key(32);  // no search text: the space bar keeps its meaning (nothing to play yet) and types nothing
    EXPECT_TRUE(form->Filter.searchText().isEmpty());
    type(QStringLiteral("cctv"));
    key(8);
    EXPECT_EQ(form->Filter.searchText(), QStringLiteral("cct"));
    key(32);
    type(QStringLiteral(" "));  // the key's text: a space typed into the search
    EXPECT_EQ(form->Filter.searchText(), QStringLiteral("cct "));
    EXPECT_TRUE(player->calls.filter("play").isEmpty());
    key(27);
    EXPECT_TRUE(form->Filter.searchText().isEmpty());
    EXPECT_EQ(form->Grid.Count(), Count);
    EXPECT_TRUE(form->VideoListBox.Visible()) << "Escape with search text only clears it";
    EXPECT_EQ(shot(), whole);
}

TEST_F(Finding, BadSearchTextNeitherCrashesNorFreezes) {
    type(QString(5000, QChar(u'数')));
    EXPECT_EQ(form->Filter.searchText().size(), 256);
    key(27);
    form->WMPlayer_KeyPress(QStringLiteral("\U0001F600\u0007\u200B中"));  // an emoji, a bell, a zero-width space
    EXPECT_EQ(form->Grid.Count(), 0);
    key(8);
    key(8);
    key(8);
    EXPECT_FALSE(form->Filter.searchText().contains(QChar::ReplacementCharacter));
    key(27);
    EXPECT_EQ(form->Grid.Count(), Count);
}

TEST_F(Finding, TheGroupRowChoosesWhatTheGridShowsAndSearchWorksInsideIt) {
    const QStringList groups = form->Filter.groupNames();
    ASSERT_EQ(groups.mid(0, 2), (QStringList{"全部", "收藏"}));
    const int sport = int(groups.indexOf(QStringLiteral("体育")));
    ASSERT_GT(sport, 1);
    form->GroupClicked(sport);
    EXPECT_EQ(shown(), (QStringList{"CCTV-5 体育", "Télé Sport", "广东体育"}));
    EXPECT_EQ(form->Grid.band().chosen, sport);
    type(QStringLiteral("cctv"));
    EXPECT_EQ(shown(), QStringList{"CCTV-5 体育"});

    // A click on "全部" in the band shows everything again.
    key(27);
    form->Box_TVs_MouseDown(1, 0, channel_list::FirstCellX + 100, channel_list::BandTextY + 60);
    EXPECT_EQ(form->Filter.group(), 0);
    EXPECT_EQ(form->Grid.Count(), Count);
}

TEST_F(Finding, FavouritesKeepTheirStarAndTheirOrderAcrossARestart) {
    // The star is yellow: its red is bright, where the bare panel is dark.
    const auto star = [&](int index) {
        const channel_list::TwipPoint c = cell(int16_t(positionOf(index)));
        return brightest(float(c.X - channel_list::StarLeft), float(c.Y), float(c.X - 30), float(c.Y + 250));
    };
    EXPECT_LT(star(2), 100);
    pressOn(2);  // nothing: a left press starts
    player->calls.clear();
    form->Box_TVs_MouseDown(2, 0, float(cell(3).X + 100), float(cell(3).Y + 100));  // right click: 3 marked
    tolTVList();
    moveOnto(2);
    type(QStringLiteral("f"));  // F on the marked name: 2 marked after 3
    EXPECT_GT(star(3), 150);
    EXPECT_GT(star(2), 150);
    EXPECT_TRUE(form->Filter.searchText().isEmpty()) << "F marked a favourite, it typed nothing";

    restart();
    form->GroupClicked(channel_list::ChannelFilter::FavouritesGroup);
    EXPECT_EQ(shown(), (QStringList{catalogue::Name(3), catalogue::Name(2)}));  // in the order they were marked
    form->GroupClicked(channel_list::ChannelFilter::AllGroup);
    form->Box_TVs_MouseDown(2, 0, float(cell(3).X + 100), float(cell(3).Y + 100));  // unmarked
    restart();
    EXPECT_EQ(form->Filter.favourites(), std::vector<int>{2});
}

// Outsized input stays usable: a thousand entries in 500 groups each (each
// keeps its first MaxGroupsPerChannel), a group named by 10 000 characters
// (cut), and 10 000 favourites read back in the order they were marked.
TEST_F(Finding, OutsizedGroupsAndFavouritesStayUsable) {
    constexpr int Entries = 10000;
    QStringList many;
    for (int g = 0; g < 500; ++g)
        many << QStringLiteral("组%1").arg(g);
    const QString manyGroups = many.join(QLatin1Char(';'));
    const QString longGroup(10000, QChar(u'长'));
    std::vector<catalogue::Channel> channels;
    for (int i = 1; i <= Entries; ++i) {
        catalogue::Channel c;
        c.name = QStringLiteral("频道 %1").arg(i);
        c.address = Address(i);
        c.groupTitle = i <= 1000 ? manyGroups : longGroup;
        channels.push_back(c);
    }
    const QString source = QStringLiteral("/tmp/finding-outsized.m3u");
    catalogue::UsePlaylist(std::move(channels), {source, {}, {}});
    const auto indexed = [&] {
        form->CatalogueInUse();
        for (int i = 0; i < 3000 && form->Filter.groupNames().size() <= 2; ++i)
            pump(10);
        return form->Filter.groupNames().size();
    };
    constexpr int Groups = 2 + search::MaxGroupsPerChannel + 1;
    ASSERT_EQ(indexed(), Groups);
    EXPECT_EQ(form->Filter.groupNames().back(), longGroup.left(search::MaxGroupLength));
    form->GroupClicked(Groups - 2);
    EXPECT_EQ(form->Grid.Count(), 1000);
    EXPECT_TRUE(showsName(1, 1));
    form->GroupClicked(Groups - 1);
    EXPECT_EQ(form->Grid.Count(), Entries - 1000);
    EXPECT_TRUE(showsName(1, 1001));

    // Every entry a favourite, marked from the last to the first, as the settings file keeps them.
    catalogue::PlaylistMemory memory;
    memory.load(source);
    for (int i = Entries; i >= 1; --i)
        memory.favourites.push_back(catalogue::KeyOf(i));
    memory.save();
    ASSERT_EQ(indexed(), Groups);  // read again, as at the next start
    form->GroupClicked(channel_list::ChannelFilter::FavouritesGroup);
    ASSERT_EQ(form->Grid.Count(), Entries);
    EXPECT_EQ(form->Grid.IndexAt(1), Entries);
    EXPECT_EQ(form->Grid.IndexAt(Entries), 1);
    // A right click on the first of them unmarks it, and the file keeps the rest.
    form->Box_TVs_MouseDown(2, 0, float(cell(1).X + 100), float(cell(1).Y + 100));
    EXPECT_EQ(form->Grid.Count(), Entries - 1);
    memory.load(source);
    EXPECT_EQ(memory.favourites.size(), size_t(Entries - 1));
}

TEST_F(Finding, TheListOpensWhereTheUserLeftItWithTheLastChannelMarked) {
    pressOn(2);  // page 1 shows entries 1 to 10; 2 plays
    tolTVList();
    form->Grid.TurnPage(1);
    form->Box_TVs_MouseDown(1, 0, float(cell(2).X + 100), float(cell(2).Y + 100));  // 12 plays
    restart();
    EXPECT_EQ(form->Grid.CurrentPage, 2);
    EXPECT_EQ(form->Grid.HoverItem, "Menu_2");
    EXPECT_EQ(at(float(cell(2).X - 500), float(cell(2).Y)), long(channel_list::MarkColour));
    key(13);  // Enter plays it
    EXPECT_EQ(player->url, Address(12));
}

TEST_F(Finding, DigitsStartAChannelByItsNumberAndBackspaceGoesBack) {
    pressOn(3);  // CCTV-1 plays; the list hides
    ASSERT_FALSE(form->VideoListBox.Visible());
    type(QStringLiteral("10"));
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("频道 10"));
    EXPECT_FALSE(form->Tm_ChannelNumber.Interval() != ChannelNumberMs);
    form->Tm_ChannelNumber_Timer();       // 1.5 s after the last digit
    EXPECT_EQ(player->url, Address(10));  // no tvg-chno 10: the tenth channel

    type(QStringLiteral("102"));
    key(13);  // at once: tvg-chno 102
    EXPECT_EQ(player->url, Address(2));

    key(8);  // the remote's recall: the channel before
    EXPECT_EQ(player->url, Address(10));
    key(8);
    EXPECT_EQ(player->url, Address(2));

    type(QStringLiteral("999"));
    key(13);
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("没有频道 999"));
    EXPECT_EQ(player->url, Address(2));
}

TEST_F(Finding, ANameWithTagsIsShortenedInTheMiddleSoItsTagsStay) {
    const QString name = QStringLiteral("中央电视台综合频道高清直播中央电视台 (1080p)");
    form->Box_TVs.setFontSize(channel_list::TextSize);
    const QString fitted = channel_list::FitName(form->Box_TVs, name, channel_list::TextWidthLimit);
    EXPECT_TRUE(fitted.endsWith(QStringLiteral("…(1080p)"))) << fitted.toStdString();
    EXPECT_LE(form->Box_TVs.TextWidth(fitted), channel_list::TextWidthLimit);
    const QString plain = QStringLiteral("中央电视台综合频道高清直播中央电视台综合频道");
    EXPECT_TRUE(channel_list::FitName(form->Box_TVs, plain, channel_list::TextWidthLimit).endsWith(QChar(u'…')));
}

TEST_F(Finding, ASettingsFileFromALaterVersionIsLeftAsItIs) {
    {
        QSettings settings = os::UserSettings();
        settings.setValue(QStringLiteral("memory/version"), 99);
        settings.setValue(QStringLiteral("future/thing"), 1);
    }
    restart();
    form->Box_TVs_MouseDown(2, 0, float(cell(3).X + 100), float(cell(3).Y + 100));  // a favourite, not kept
    const QSettings settings = os::UserSettings();
    EXPECT_EQ(settings.value(QStringLiteral("memory/version")).toInt(), 99);
    EXPECT_EQ(settings.value(QStringLiteral("future/thing")).toInt(), 1);
    EXPECT_FALSE(settings.allKeys().join(' ').contains(QStringLiteral("favourites")));
}
