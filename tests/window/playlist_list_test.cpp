// The channel list with a playlist in use: long names stay in their cells,
// the wheel and the page keys turn pages, a click hands the player the
// channel's address with its request settings, a drop opens a playlist, a
// remembered playlist that fails says why in the status caption, and one that
// is slow to download does not hold the start.
#include "app/start_catalogue.h"
#include "catalogue/catalogue.h"
#include "channel_list/preroll_dwell.h"
#include "playback/status_text.h"
#include "channel_list_fixture.h"
#include "catalogue/playlist_source.h"
#include "support/fixed_http_server.h"
#include "support/unreachable_port.h"
#include "support/virtual_display.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace channel_list_test;

namespace {

const QString LongName = QStringLiteral("A very long channel name that is much wider than its cell 超长频道名称");

// Channel i (from 1) of a made-up playlist: a few long names and names with spaces.
catalogue::Channel madeUp(int i) {
    catalogue::Channel c;
    c.name = i % 4 == 1 ? LongName + QString::number(i) : QStringLiteral("Ch %1 新闻").arg(i);
    c.address = QStringLiteral("http://127.0.0.1:9/live/%1.m3u8").arg(i);
    if (i == 2) {
        c.requests.userAgent = QStringLiteral("TestAgent/1.0, like Gecko");
        c.requests.referrer = QStringLiteral("https://example.test/watch?x=1");
    }
    return c;
}

// The built-in catalogue at start; playlists are opened by the test.
class PlaylistOpening : public ChannelList {
protected:
    void TearDown() override {
        ChannelList::TearDown();
        catalogue::UseBuiltIn();
        catalogue::ForgetPlaylist();
    }

    void drop(const QUrl& url) {
        QMimeData data;
        data.setUrls({url});
        const QPointF at(200, 200);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->widget(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->widget(), &event);
        // A file is read on a thread of its own; the window shows what it found when it comes.
        if (url.isLocalFile())
            ASSERT_TRUE(waitUntil([&] { return form->CatalogueNotice != QStringLiteral("正在打开播放列表…"); }, 5000));
    }
};

// A playlist of 30 made-up channels in use when the window starts; page 1 of
// an 800 x 600 screen's list (pages of ten) drawn.
class PlaylistList : public PlaylistOpening {
protected:
    void SetUp() override {
        std::vector<catalogue::Channel> channels;
        for (int i = 1; i <= 30; ++i)
            channels.push_back(madeUp(i));
        catalogue::UsePlaylist(std::move(channels));
        PlaylistOpening::SetUp();
        threePages(1);
    }

    void wheel(int delta) {
        QWidget* w = form->Box_TVs.widget();
        const QPointF at(50, 50);
        QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &event);
    }
    void key(Qt::Key k) { pressKey(form->widget(), k); }
};

}  // namespace

TEST_F(PlaylistList, LongNamesAreShortenedWithinTheirCellsAndShortNamesShowWhole) {
    EXPECT_EQ(form->Grid.PageSize, 10);
    // Position 1 holds a long name, position 2 (its right neighbour) a short one.
    const QString fitted = form->Box_TVs.FitText(LongName + "1", channel_list::TextWidthLimit);
    EXPECT_TRUE(fitted.endsWith(QStringLiteral("…"))) << fitted.toStdString();
    EXPECT_LT(fitted.size(), LongName.size());
    EXPECT_EQ(form->Box_TVs.FitText(name(2), channel_list::TextWidthLimit), name(2));
    EXPECT_EQ(name(2), QStringLiteral("Ch 2 新闻"));

    for (int16_t position : {1, 2, 5}) {
        EXPECT_TRUE(showsName(position, position)) << position;
        // Text is printed, and nothing between the end of the text's room and the next column.
        EXPECT_EQ(textBrightness(cell(position)), 255) << position;
        const TwipPoint c = cell(position);
        EXPECT_EQ(brightest(float(c.X) + channel_list::TextWidthLimit + 15, float(c.Y),
                            float(c.X + channel_list::CellWidth - 15), float(c.Y + channel_list::CellHeight - 15)),
                  0x15)
            << position;
    }

    // Marking the long name paints inside its mark box only.
    const QImage before = shot();
    moveOnto(1);
    EXPECT_TRUE(showsMarked(1, 1));
    EXPECT_EQ(changes(before, shot(), {itemBox(1)}).outside, 0);
    moveOnto(2);
    EXPECT_TRUE(showsName(1, 1));
    EXPECT_TRUE(showsMarked(2, 2));
}

TEST_F(PlaylistList, TheWheelAndThePageKeysTurnPages) {
    // Pages of ten: 1..10, 11..20, 21..30.
    struct Step {
        const char* what;
        std::function<void()> act;
        int16_t page;
    };
    const Step steps[] = {
        {"wheel down", [&] { wheel(-120); }, 2},
        {"half a notch does nothing yet", [&] { wheel(-60); }, 2},
        {"the other half turns", [&] { wheel(-60); }, 3},
        {"past the last page nothing", [&] { wheel(-120); }, 3},
        {"wheel up", [&] { wheel(120); }, 2},
        {"Page Down", [&] { key(Qt::Key_PageDown); }, 3},
        {"Page Down on the last page", [&] { key(Qt::Key_PageDown); }, 3},
        {"Page Up", [&] { key(Qt::Key_PageUp); }, 2},
        {"Page Up", [&] { key(Qt::Key_PageUp); }, 1},
        {"Page Up on the first page", [&] { key(Qt::Key_PageUp); }, 1},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(form->Grid.CurrentPage, s.page) << s.what;
        const int first = (s.page - 1) * 10 + 1;
        EXPECT_TRUE(showsName(1, first)) << s.what;
    }
    // The page drawn is the page the pointer works on: a click on position 3 of page 3.
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);
    pressOn(3);
    EXPECT_EQ(player->url, madeUp(23).address);
}

TEST_F(PlaylistList, AClickHandsThePlayerTheAddressAndItsRequestSettings) {
    ASSERT_EQ(player->requests.size(), 1);
    pressOn(2);
    EXPECT_EQ(player->url, madeUp(2).address);
    EXPECT_FALSE(form->VideoListBox.Visible());
    const media::RequestOptions options = player->requests.value(player->url);
    EXPECT_EQ(options.userAgent, "TestAgent/1.0, like Gecko");
    EXPECT_EQ(options.referrer, "https://example.test/watch?x=1");
    // A channel without settings gets none.
    EXPECT_FALSE(player->requests.contains(madeUp(3).address));

    // The space bar plays it again after a stop; the list button shows the playlist again.
    player->state = media::psPlaying;
    form->WMPlayer_KeyDown(32, 0);
    EXPECT_EQ(player->calls.back(), "stop");
    form->WMPlayer_KeyDown(32, 0);
    EXPECT_EQ(player->calls.back(), "play");
    form->List_Menu_Click();
    EXPECT_EQ(player->url, madeUp(2).address);

    // A rest on a name prerolls that channel's address.
    player->state = media::psStopped;
    form->tolTVList_Click(0);
    ASSERT_TRUE(form->VideoListBox.Visible());
    moveOnto(5);
    pump(channel_list::PrerollDwellMs + 300);
    EXPECT_EQ(player->calls.back(), "preroll=" + madeUp(5).address);
}

TEST_F(PlaylistOpening, ADroppedPlaylistFileOpensAndIsRemembered) {
    QTemporaryDir folder;
    const QString path = folder.filePath("dropped list.m3u");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "#EXTM3U\n#EXTINF:-1,Dropped One\nhttp://127.0.0.1:9/one\n#EXTINF:-1,Dropped Two\nmms://127.0.0.1:9/two\n");
    file.close();
    threePages(1);

    drop(QUrl::fromLocalFile(path));
    EXPECT_TRUE(catalogue::IsPlaylist());
    EXPECT_EQ(catalogue::Count(), 2);
    EXPECT_EQ(catalogue::RememberedPlaylist(), path);
    EXPECT_TRUE(showsName(1, 1));
    EXPECT_EQ(name(1), "Dropped One");
    EXPECT_EQ(form->Grid.PageLast, 2);
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("已打开播放列表：2 个频道"));

    // A drop that is no playlist changes nothing, and says why.
    const QString other = folder.filePath("picture.png");
    QFile png(other);
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    png.close();
    drop(QUrl::fromLocalFile(other));
    EXPECT_EQ(catalogue::Count(), 2);
    EXPECT_EQ(catalogue::RememberedPlaylist(), path);
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("播放列表无法打开（不是播放列表）"));
}

TEST_F(PlaylistOpening, ADroppedAddressThatNeverAnswersLeavesTheWindowWorking) {
    UnreachablePort silent;
    ASSERT_TRUE(silent.ok());
    threePages(1);
    drop(QUrl(silent.url("list.m3u")));
    // The window goes on while the download waits: its timers tick and the list answers the pointer.
    form->lbl_Time.setCaption(QString());
    pump(400);
    EXPECT_FALSE(form->lbl_Time.Caption().isEmpty());
    moveOnto(2);
    EXPECT_TRUE(showsMarked(2, 2));
    EXPECT_FALSE(catalogue::IsPlaylist());
}

TEST_F(PlaylistOpening, ARememberedPlaylistThatFailsGivesTheBuiltInListAndSaysWhy) {
    QTemporaryDir folder;
    const QString gone = folder.filePath("gone.m3u");
    catalogue::RememberPlaylist(gone);

    const StartCatalogue start = OpenStartCatalogue(CommandLineResult{}, 0, nullptr);
    EXPECT_EQ(start.exitCode, -1);
    EXPECT_FALSE(catalogue::IsPlaylist());
    ASSERT_EQ(start.messages.size(), 1);
    EXPECT_TRUE(start.messages[0].contains("no such file")) << start.messages[0].toStdString();
    EXPECT_EQ(catalogue::RememberedPlaylist(), gone);  // a failed open never replaces it

    form->CatalogueNotice = start.notice;
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("上次的播放列表无法打开（文件不存在），显示内置频道"));
    // Until a channel starts: the caption then names it while it connects.
    threePages(1);
    pressOn(1);
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), ConnectingCaption(catalogue::Name(1), player->statusText));
}

TEST_F(PlaylistOpening, ARememberedPlaylistSlowToDownloadDoesNotHoldTheStart) {
    UnreachablePort silent;
    ASSERT_TRUE(silent.ok());
    const QString address = QStringLiteral("http://127.0.0.1:%1/list.m3u").arg(silent.port());
    catalogue::RememberPlaylist(address);

    const StartCatalogue start = OpenStartCatalogue(CommandLineResult{}, 0, nullptr);
    EXPECT_EQ(start.exitCode, -1);
    EXPECT_EQ(start.pending.toStdString(), address.toStdString());
    EXPECT_TRUE(start.messages.isEmpty()) << start.messages.join("; ").toStdString();
    EXPECT_TRUE(start.notice.isEmpty());
    EXPECT_FALSE(catalogue::IsPlaylist());
    EXPECT_EQ(catalogue::RememberedPlaylist(), address);
}

// The window opens a remembered playlist that was still downloading at start:
// its list replaces the built-in one when it comes, or the caption says why not.
TEST_F(PlaylistOpening, TheWindowOpensTheRememberedPlaylistWhenItArrives) {
    FixedHttpServer server;
    ASSERT_TRUE(server.ok());
    server.serve(
        QStringLiteral("list.m3u"), 200,
        "#EXTM3U\n#EXTINF:-1,Remote One\nhttp://127.0.0.1:9/one\n#EXTINF:-1,Remote Two\nhttp://127.0.0.1:9/two\n");
    server.serve(QStringLiteral("gone.m3u"), 404, "not here");
    catalogue::RememberPlaylist(server.url("list.m3u"));
    threePages(1);

    form->OpenRememberedPlaylist(server.url("list.m3u"));
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("正在打开上次的播放列表…"));
    EXPECT_TRUE(waitUntil([] { return catalogue::IsPlaylist(); }, 10000));
    EXPECT_EQ(catalogue::Count(), 2);
    EXPECT_EQ(name(1), "Remote One");
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("已打开播放列表：2 个频道"));

    catalogue::UseBuiltIn();
    form->OpenRememberedPlaylist(server.url("gone.m3u"));
    EXPECT_TRUE(waitUntil([&] { return form->CatalogueNotice.contains(QStringLiteral("无法打开")); }, 10000));
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(),
              QStringLiteral("上次的播放列表无法打开（服务器回答 HTTP 404），显示内置频道"));
    EXPECT_FALSE(catalogue::IsPlaylist());
    EXPECT_EQ(catalogue::RememberedPlaylist(), server.url("list.m3u"));
}

// A playlist dropped while the remembered one is still on its way stays: the
// late answer is not heard.
TEST_F(PlaylistOpening, APlaylistDroppedMeanwhileIsNotReplacedByTheLateRememberedOne) {
    FixedHttpServer server;
    ASSERT_TRUE(server.ok());
    server.serve(QStringLiteral("list.m3u"), 200, "#EXTM3U\n#EXTINF:-1,Remote One\nhttp://127.0.0.1:9/one\n");
    QTemporaryDir folder;
    const QString path = folder.filePath("dropped.m3u");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXTINF:-1,Dropped One\nhttp://127.0.0.1:9/a\n#EXTINF:-1,Dropped Two\nhttp://127.0.0.1:9/b\n");
    file.close();
    threePages(1);

    form->OpenRememberedPlaylist(server.url("list.m3u"));
    drop(QUrl::fromLocalFile(path));
    ASSERT_EQ(catalogue::Count(), 2);
    ASSERT_TRUE(waitUntil([&] { return !server.requests().isEmpty(); }, 10000));
    pump(500);  // the remembered playlist's answer arrives and is not heard
    EXPECT_EQ(catalogue::Count(), 2);
    EXPECT_EQ(name(1), "Dropped One");
    EXPECT_EQ(catalogue::RememberedPlaylist(), path);
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("已打开播放列表：2 个频道"));
}
