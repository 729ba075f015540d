// The programme guide in the window, with a playlist whose header names a
// small guide written by the test (times around the real now): the title on
// now in grey under a name with a guide and nothing under one without, the
// line drawn anew when the programme ends, the guide read again half a day
// later, now/next in the caption while a name is marked and when a channel
// starts, the coverage when the guide is read, the cached guide at the next
// start, guides that cannot be read, and a dropped playlist's own guide.
#include "catalogue/playlist_source.h"
#include "channel_list_fixture.h"
#include "guide/captions.h"
#include "playback/channel_step.h"
#include "support/fixed_http_server.h"
#include "support/guide_samples.h"
#include "system/user_folders.h"
#include "support/test_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace channel_list_test;
using samples::Hour;

namespace {

// The playlist's channels: 1 and 2 found by tvg-id, 4 by its display name, 3 not in the guide.
struct Entry {
    const char* name;
    const char* tvgId;
};
constexpr Entry Entries[] = {{"News", "news.cn"}, {"Film", "film.cn"}, {"Plain", "absent.cn"}, {"Sport", ""}};

// "HH:mm" of a UTC time on this machine's clock.
QString local(qint64 utc) {
    return QDateTime::fromSecsSinceEpoch(utc).toString(QStringLiteral("HH:mm"));
}

class GuideInTheList : public ChannelList {
protected:
    void SetUp() override {
        now = QDateTime::currentSecsSinceEpoch();
        guidePath = WriteFile(folder.filePath("guide.xml"), guideAround(now));
        catalogue::UsePlaylist(channels(), {folder.filePath("list.m3u"), {guidePath}, {}});
        ChannelList::SetUp();  // the window starts: the guide is read in the background
        threePages(1);
        ASSERT_TRUE(waitUntil([&] { return form->ProgrammeGuide->matchedCount() > 0; }, 5000));
    }
    void TearDown() override {
        ChannelList::TearDown();
        catalogue::UseBuiltIn();
        catalogue::ForgetPlaylist();
        removeGuideCaches();
    }

    // The guide cache files of this test run.
    static QStringList guideCaches() {
        return QDir(os::CacheFolder()).entryList({QStringLiteral("guide-*.cache")}, QDir::Files);
    }
    static void removeGuideCaches() {
        for (const QString& file : guideCaches())
            QFile::remove(QDir(os::CacheFolder()).filePath(file));
    }

    static std::vector<catalogue::Channel> channels() {
        std::vector<catalogue::Channel> out;
        for (const Entry& e : Entries) {
            catalogue::Channel c;
            c.name = QString::fromUtf8(e.name);
            c.address = QStringLiteral("http://127.0.0.1:9/%1").arg(c.name);
            c.tvgId = QString::fromUtf8(e.tvgId);
            out.push_back(c);
        }
        return out;
    }

    // News: the evening news until `end`, then the weather; Film: one long
    // film; Sport (named by its display name): a match.
    static QByteArray guideAround(qint64 at, qint64 end = 0) {
        end = end ? end : at + 1800;
        return samples::Xmltv(
            {{"news.cn", {"News channel"}}, {"film.cn", {"Film channel"}}, {"sport", {"SPORT"}}},
            {samples::Programme("news.cn", at - 1800, end, "Evening news 新闻"),
             samples::Programme("news.cn", end, end + Hour, "Weather"),
             samples::Programme("film.cn", at - Hour, at + 2 * Hour, "A film with a title much longer than its cell"),
             samples::Programme("sport", at - 600, at + Hour, "Match"),
             samples::Programme("other", at, at + Hour, "X")});
    }

    // The twip band under the name of `position` where its now line goes.
    Box nowLineBand(int16_t position) const {
        const TwipPoint c = cell(position);
        return {float(c.X), float(c.Y + channel_list::NowLineDrop + 30), float(c.X) + channel_list::TextWidthLimit,
                float(c.Y + channel_list::CellHeight - 150)};
    }
    int nowLineBrightness(int16_t position) const {
        const Box b = nowLineBand(position);
        return brightest(b.X1, b.Y1, b.X2, b.Y2);
    }
    // Whether the cell of `position` shows channel `entry` with `nowLine` under
    // its name, marked or not, exactly as a reference canvas of the same size draws it.
    bool showsWithNowLine(int16_t position, int entry, const QString& nowLine, bool marked = false) {
        scratch->Move(0, 0, form->Box_TVs.Width(), form->Box_TVs.Height());
        scratch->setForeColor(channel_list::Background);
        scratch->Line(0, 0, scratch->Width(), scratch->Height());
        channel_list::ChannelLook look;
        look.nowLine = nowLine;
        channel_list::PaintChannel(*scratch, cell(position), name(entry), look, marked, true);
        const QRect inner = pixels(itemBox(position)).adjusted(1, 1, -1, -1);
        return scratch->Snapshot().copy(inner) == shot().copy(inner);
    }

    QString caption() const { return form->lbl_Caption.Caption(); }
    QString newsNowNext() const {
        return QStringLiteral("正在播放 %1–%2 Evening news 新闻 · 下一个 %2 Weather")
            .arg(local(now - 1800), local(now + 1800));
    }

    QTemporaryDir folder;
    qint64 now = 0;
    QString guidePath;
};

}  // namespace

TEST_F(GuideInTheList, TheTitleOnNowIsGreyUnderANameWithAGuideAndAbsentUnderOneWithout) {
    EXPECT_EQ(form->ProgrammeGuide->matchedCount(), 3);
    // The now line's grey (its small text never quite reaches the full 150), nothing brighter.
    for (int16_t position : {1, 2, 4}) {
        EXPECT_GT(nowLineBrightness(position), 100) << position;
        EXPECT_LE(nowLineBrightness(position), 150) << position;
    }
    EXPECT_EQ(nowLineBrightness(3), 0x15);  // the bare panel
    EXPECT_TRUE(showsWithNowLine(1, 1, "Evening news 新闻"));
    EXPECT_TRUE(showsWithNowLine(3, 3, QString()));
    // A long title is shortened with "…" to the cell, never into the next column.
    EXPECT_TRUE(showsWithNowLine(2, 2, "A film with a title much longer than its cell"));
    const TwipPoint film = cell(2);
    EXPECT_EQ(brightest(float(film.X) + channel_list::TextWidthLimit + 15, float(film.Y),
                        float(film.X + channel_list::CellWidth - 15), float(film.Y + channel_list::CellHeight - 15)),
              0x15);
    // Marked, the line is drawn in the mark's own colours.
    moveOnto(1);
    EXPECT_TRUE(showsWithNowLine(1, 1, "Evening news 新闻", true));
}

TEST_F(GuideInTheList, CaptionsSayWhatIsOnNowAndNext) {
    // When the guide is read: how many channels of the list it covers.
    EXPECT_EQ(caption(), guide::CoverageCaption(3, 4));
    EXPECT_EQ(caption(), QStringLiteral("节目单：3 / 4 个频道"));
    // While a name is marked: the name, then now and next.
    moveOnto(1);
    EXPECT_EQ(caption(), "News · " + newsNowNext());
    moveOnto(3);
    EXPECT_EQ(caption(), "Plain");
    // A channel started: its now/next for a few seconds, then the player's status.
    pressOn(1);
    EXPECT_EQ(caption(), newsNowNext());
    for (int tick = 0; tick < 30; ++tick)
        form->Tm_Play_Timer();
    EXPECT_EQ(caption(), newsNowNext());
    for (int tick = 0; tick < 10; ++tick)
        form->Tm_Play_Timer();
    EXPECT_FALSE(caption().contains(QStringLiteral("正在播放"))) << caption().toStdString();
    // A channel key: its number and name, and what is on it.
    StepChannel(*form, 3);
    EXPECT_EQ(caption(), QStringLiteral("4 Sport · 正在播放 %1–%2 Match").arg(local(now - 600), local(now + Hour)));
    StepChannel(*form, -1);
    EXPECT_EQ(caption(), "3 Plain");
}

TEST_F(GuideInTheList, TheNowLineIsDrawnAnewWhenTheProgrammeEnds) {
    // The guide's clock is 100 ms before the news ends.
    const qint64 end = now + 600;
    WriteFile(guidePath, guideAround(now, end));
    qint64 clockMs = end * 1000 - 100;
    form->GuideClock = [&] { return clockMs; };
    form->StartGuide();
    ASSERT_TRUE(waitUntil([&] { return !form->GuideLoader.busy(); }, 5000));
    EXPECT_TRUE(showsWithNowLine(1, 1, "Evening news 新闻"));
    ASSERT_TRUE(form->Tm_GuideChange.Enabled());
    EXPECT_EQ(form->Tm_GuideChange.Interval(), 100);

    clockMs = end * 1000;
    EXPECT_TRUE(waitUntil([&] { return showsWithNowLine(1, 1, "Weather"); }, 2000));
    EXPECT_TRUE(showsWithNowLine(2, 2, "A film with a title much longer than its cell"));
    // Next: the match's end.
    EXPECT_EQ(form->Tm_GuideChange.Interval(), (now + Hour - end) * 1000);
}

TEST_F(GuideInTheList, TheGuideIsReadAgainHalfADayLater) {
    const qint64 later = form->GuideAskedAt + 12 * Hour;
    WriteFile(guidePath, samples::Xmltv({{"news.cn", {}}},
                                        {samples::Programme("news.cn", later - 60, later + Hour, "Late news")}));
    qint64 clockMs = later * 1000 - 100;  // nothing on any more, and the guide due again
    form->GuideClock = [&] { return clockMs; };
    form->ArmGuideChange();
    EXPECT_EQ(form->Tm_GuideChange.Interval(), 100);
    clockMs += 100;
    EXPECT_TRUE(waitUntil([&] { return showsWithNowLine(1, 1, "Late news"); }, 5000));
    EXPECT_EQ(form->GuideAskedAt, later);
}

TEST_F(GuideInTheList, TheCachedGuideShowsAtTheNextStartAndAGuideThatCannotBeReadLeavesItShown) {
    ASSERT_TRUE(waitUntil([&] { return !guideCaches().isEmpty(); }, 5000));
    ASSERT_TRUE(QFile::remove(guidePath));
    testing::internal::CaptureStderr();
    form->StartGuide();
    EXPECT_EQ(form->ProgrammeGuide->channelCount(), 0);
    ASSERT_TRUE(
        waitUntil([&] { return !form->GuideLoader.busy() && form->ProgrammeGuide->matchedCount() == 3; }, 5000));
    pump(100);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("livetv: guide: " + guidePath.toStdString() + ": "), std::string::npos) << errors;
    EXPECT_TRUE(showsWithNowLine(1, 1, "Evening news 新闻"));
    EXPECT_TRUE(showsWithNowLine(3, 3, QString()));
}

// Without a cache: a guide that fails to download, is no guide, or has none
// of the channels leaves the list as it was and says why on standard error.
TEST_F(GuideInTheList, AGuideThatCannotBeReadLeavesTheListAsItWas) {
    ASSERT_TRUE(waitUntil([&] { return !guideCaches().isEmpty(); }, 5000));
    removeGuideCaches();
    FixedHttpServer http;
    ASSERT_TRUE(http.ok());
    http.serve("gone.xml", 404, "not here", "text/plain");
    struct Case {
        QString source;
        std::string said;
        QString caption;  // held when a guide was read; none when none was
    };
    const Case cases[] = {
        {http.url("gone.xml"), ": the server answered HTTP 404", {}},
        {WriteFile(folder.filePath("page.xml"), "<!DOCTYPE html><html><body>Not found</body></html>"),
         ": not a programme guide",
         {}},
        {WriteFile(folder.filePath("list.xml"), "#EXTM3U\n#EXTINF:-1,A\nhttp://127.0.0.1:9/a\n"),
         ": not a programme guide",
         {}},
        {WriteFile(folder.filePath("others.xml"),
                   samples::Xmltv({{"elsewhere.cn", {"Elsewhere"}}},
                                  {samples::Programme("elsewhere.cn", now, now + Hour, "Not here")})),
         "livetv: guide: none of the playlist's channels is in it", QStringLiteral("节目单：0 / 4 个频道")},
    };
    for (const Case& c : cases) {
        catalogue::UsePlaylist(channels(), {folder.filePath("other.m3u"), {c.source}, {}});
        form->StartGuide();
        form->LoadTVPage(1);
        form->ShowNotice(QString());  // the last guide's coverage is no longer the caption's
        form->lbl_Caption.setCaption(QString());
        const QImage before = shot();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(waitUntil([&] { return !form->GuideLoader.busy(); }, 5000));
        pump(50);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(c.said), std::string::npos) << c.source.toStdString() << "\n" << errors;
        EXPECT_EQ(shot(), before) << c.source.toStdString();
        EXPECT_EQ(nowLineBrightness(1), 0x15) << c.source.toStdString();
        EXPECT_FALSE(form->Tm_GuideChange.Enabled()) << c.source.toStdString();
        if (c.caption.isEmpty())
            EXPECT_FALSE(caption().contains(QStringLiteral("节目单"))) << c.source.toStdString();
        else
            EXPECT_EQ(caption(), c.caption) << c.source.toStdString();
    }
}

TEST_F(GuideInTheList, ADroppedPlaylistBringsItsOwnGuide) {
    const QString otherGuide =
        WriteFile(folder.filePath("other guide.xml.gz"),
                  samples::Gzipped(
                      samples::Xmltv({{"news.cn", {}}}, {samples::Programme("news.cn", now - 60, now + 60, "Flash")})));
    const QString list = WriteFile(folder.filePath("dropped.m3u"),
                                   "#EXTM3U url-tvg=\"" + otherGuide.toUtf8() +
                                       "\"\n#EXTINF:-1 tvg-id=\"NEWS.CN\",Dropped news\nhttp://127.0.0.1:9/a\n"
                                       "#EXTINF:-1 tvg-id=\"film.cn\",Dropped film\nhttp://127.0.0.1:9/b\n");
    form->Form_DragDrop(list);
    ASSERT_TRUE(waitUntil([] { return catalogue::Count() == 2; }, 5000));
    // The last playlist's guide is gone from the list at once; the new one comes.
    EXPECT_EQ(nowLineBrightness(2), 0x15);
    EXPECT_TRUE(waitUntil([&] { return showsWithNowLine(1, 1, "Flash"); }, 5000));
    EXPECT_EQ(form->ProgrammeGuide->match(0), guide::MatchRule::IdIgnoringCase);
    EXPECT_EQ(nowLineBrightness(2), 0x15);
}
