// The media player over libmpv, against real streams on 127.0.0.1: what its
// picture shows, and the playState and status the window reads.
#include "engine_fixture.h"
#include "support/fixed_http_server.h"
#include "support/stream_server.h"
#include "forms/event_boundary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <algorithm>

namespace {

TEST_F(EngineTest, ShowsBlackAndNoStateBeforeAnAddress) {
    EXPECT_EQ(player->playState(), media::psUndefined);
    EXPECT_EQ(player->URL(), QString());
    EXPECT_TRUE(isBlack());
}

TEST_P(StreamKindTest, PlaysWithItsBitRateAndGoesOn) {
    ASSERT_TRUE(serving(GetParam()));
    const QString url = address(GetParam());
    player->setURL(url);
    note();
    EXPECT_EQ(player->URL(), url);
    EXPECT_EQ(player->playState(), media::psTransitioning);
    EXPECT_EQ(player->status(), QStringLiteral("正在连接…"));

    ASSERT_TRUE(waitForState(media::psPlaying)) << "last state " << player->playState();
    EXPECT_TRUE(startedInOrder()) << testing::PrintToString(states);

    ASSERT_TRUE(waitFor([&] { return showsPicture(); }, 10000));
    EXPECT_TRUE(player->status().startsWith(QStringLiteral("正在播放"))) << player->status().toStdString();

    // It plays on past what was there at the start (a live playlist is
    // fetched again for its new segments): new pictures, never connecting or
    // stopped again (a loaded machine may buffer a moment).
    states = {media::psPlaying};
    expectPlaysOn();

    const int rate = playingRate();
    ASSERT_GE(rate, 0) << player->status().toStdString();
    // The streams carry 0.4 to 1.2 Mbit/s; a stream's first seconds come faster.
    EXPECT_GT(rate, 100);
    EXPECT_LT(rate, 5000);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamKindTest, testing::ValuesIn(AllStreamKinds), KindName);

TEST_F(EngineTest, AMasterPlaylistStartsOnItsFirstVariantAlone) {
    MediaHttpServer server;
    ASSERT_TRUE(server.ok());
    const QString master = server.url(MediaHttpServer::HlsMaster);
    player->setURL(master);
    ASSERT_TRUE(waitForState(media::psPlaying));
    ASSERT_TRUE(waitFor([&] { return showsPicture(); }, 10000));
    EXPECT_EQ(player->URL(), master);
    // The master is loaded at once as it is, and fetched alongside to find
    // its first variant: twice at most. The demuxer, which opens every
    // variant of a master, may have asked for the other variants' playlists
    // before the load went over to the first variant; never for a segment of
    // theirs. The first variant's playlist and segments are what plays.
    const QStringList requests = server.requests();
    const QString all = requests.join('\n');
    const auto count = [&](const QString& pattern) {
        return requests.filter(QRegularExpression(QStringLiteral("^GET /%1 2\\d\\d$").arg(pattern))).size();
    };
    EXPECT_GE(count(QRegularExpression::escape(MediaHttpServer::HlsMaster)), 1) << all.toStdString();
    EXPECT_LE(requests.filter(QStringLiteral("GET /%1 ").arg(MediaHttpServer::HlsMaster)).size(), 2)
        << all.toStdString();
    EXPECT_GE(count(QStringLiteral("hls/v0/index\\.m3u8")), 1) << all.toStdString();
    EXPECT_GE(count(QStringLiteral("hls/v0/seg\\d+\\.ts")), 1) << all.toStdString();
    for (const QString& other : {QStringLiteral("v1"), QStringLiteral("v2")}) {
        EXPECT_TRUE(requests.filter(QStringLiteral("/hls/%1/seg").arg(other)).isEmpty()) << all.toStdString();
        EXPECT_LE(requests.filter(QStringLiteral("/hls/%1/index.m3u8").arg(other)).size(), 1) << all.toStdString();
    }
}

// A radio channel (ASF with one WMA track, no video) plays on its sound: the
// same states and bit rate as a picture, and the channel's name on black.
TEST_F(EngineTest, PlaysASoundOnlyChannelWithItsNameAsAStillPicture) {
    StreamServer server({QStringLiteral("zb11")}, QString(), ClipKind::Radio);
    ASSERT_TRUE(server.ok());
    player->setStillCaption(QStringLiteral("音乐台"));
    player->setURL(server.url());
    note();
    ASSERT_TRUE(waitForState(media::psPlaying)) << "last state " << player->playState();
    EXPECT_TRUE(startedInOrder()) << testing::PrintToString(states);

    const int rate = playingRate();
    ASSERT_GE(rate, 0) << player->status().toStdString();
    EXPECT_GT(rate, 20);  // the clip is 64 kbit/s of sound
    EXPECT_LT(rate, 1000);

    // The name's ink, centred on black.
    QRect ink;
    ASSERT_TRUE(waitFor(
        [&] {
            const QImage shown = picture();
            ink = inkBounds(shown, shown.rect());
            return ink.width() > PlayerWidth / 8;
        },
        5000));
    EXPECT_NEAR(ink.center().x(), PlayerWidth / 2, 6);
    EXPECT_NEAR(ink.center().y(), PlayerHeight / 2, 6);
    EXPECT_LT(ink.width(), PlayerWidth * 9 / 10);
    EXPECT_LT(ink.height(), PlayerHeight / 4);

    // Stopping takes it away like a picture.
    player->controlsStop();
    EXPECT_TRUE(waitFor([&] { return isBlack(); }, 5000));
}

TEST_F(EngineTest, KeepsThePicturesAspectWithBlackBars) {
    StreamServer server;
    ASSERT_TRUE(server.ok());
    // A 4:3 picture in a strip twice as wide as it is high: bars left and right.
    const float x = forms::Screen::TwipsPerPixelX(), y = forms::Screen::TwipsPerPixelY();
    player->Move(0, 0, PlayerWidth * x, PlayerHeight / 2 * y);
    player->setURL(server.url());
    ASSERT_TRUE(waitForState(media::psPlaying));
    ASSERT_TRUE(waitFor([&] { return showsPicture(); }, 10000));
    const QImage shown = picture();
    const int barWidth = (PlayerWidth - PlayerHeight / 2 * 4 / 3) / 2;  // 80 pixels each side
    EXPECT_EQ(nonBlackPixels(shown.copy(0, 0, barWidth - 2, PlayerHeight / 2)), 0);
    EXPECT_EQ(nonBlackPixels(shown.copy(PlayerWidth - barWidth + 2, 0, barWidth - 2, PlayerHeight / 2)), 0);
    EXPECT_GT(nonBlackPixels(shown.copy(barWidth + 2, 0, PlayerWidth - 2 * barWidth - 4, PlayerHeight / 2)), 100);
    EXPECT_EQ(nonBlackPixels(shown.copy(0, PlayerHeight / 2, PlayerWidth, PlayerHeight / 2)), 0)
        << "outside the player";
}

// mpv tells a video's size only after its first frame is drawn; the first
// frame is still shown at once (not lost for want of a size), and drawn again
// at the video's own resolution as soon as that is known. The clip has one
// frame every 4 s: first fine stripes, then blue; the player is as large as
// the video, so the stripes on screen are sharp only when drawn at its size.
TEST_F(EngineTest, TheFirstFrameIsShownAtOnceThenAtItsOwnResolution) {
    const QString clip =
        MediaFile(QStringLiteral("stripes-then-blue.ts"),
                  {"-f", "lavfi", "-i",
                   "nullsrc=s=960x720:r=1/4:d=40,geq=lum='if(eq(N\\,0)\\,if(lt(mod(X\\,4)\\,2)\\,16\\,235)\\,41)':"
                   "cb='if(eq(N\\,0)\\,128\\,240)':cr='if(eq(N\\,0)\\,128\\,110)'",
                   "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-g", "1", "-f", "mpegts"});
    ASSERT_FALSE(clip.isEmpty());
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    FixedHttpServer server;
    ASSERT_TRUE(server.ok());
    server.serve(QStringLiteral("first.ts"), 200, file.readAll(), "video/mp2t");
    constexpr int Width = 960, Height = 720;
    const float x = forms::Screen::TwipsPerPixelX(), y = forms::Screen::TwipsPerPixelY();
    form.Move(0, 0, Width * x, Height * y);
    box.Move(0, 0, Width * x, Height * y);
    player->Move(0, 0, Width * x, Height * y);
    const auto shown = [&] { return box.widget()->grab(QRect(0, 0, Width, Height)).toImage(); };
    // Of the pixels of the middle row: how many are stripes' black or white, how many blue.
    const auto count = [&](const QImage& image, bool blue) {
        int found = 0;
        for (int column = 0; column < Width; ++column) {
            const QRgb pixel = image.pixel(column, Height / 2);
            found += blue ? qBlue(pixel) > 150 && qRed(pixel) < 100 : qGray(pixel) < 40 || qGray(pixel) > 215;
        }
        return found;
    };

    player->setURL(server.url(QStringLiteral("first.ts")));
    // (The stripes are 2 pixels wide: every 4th pixel may be black in a sharp picture.)
    QImage first;
    ASSERT_TRUE(waitFor(
        [&] {
            first = shown();
            return count(first, true) > 0 || qGray(first.pixel(Width / 2, Height / 2)) > 100 ||
                   qGray(first.pixel(Width / 2 + 2, Height / 2)) > 100;
        },
        StartMs));
    EXPECT_EQ(count(first, true), 0) << "the first picture is the second frame";
    // Within a second the stripes are sharp, well before the next frame is due.
    int sharp = 0;
    waitFor(
        [&] {
            sharp = count(shown(), false);
            return sharp > Width * 9 / 10;
        },
        1000);
    EXPECT_GT(sharp, Width * 9 / 10);
    // and the stream goes on to its next frame
    EXPECT_TRUE(waitFor([&] { return count(shown(), true) > Width * 9 / 10; }, 10000));
}

TEST_F(EngineTest, StopsAndPlaysTheSameAddressAgain) {
    StreamServer server;
    ASSERT_TRUE(server.ok());
    player->setURL(server.url());
    ASSERT_TRUE(waitForState(media::psPlaying));
    ASSERT_TRUE(waitFor([&] { return showsPicture(); }, 10000));

    player->controlsStop();
    EXPECT_EQ(player->playState(), media::psStopped);
    EXPECT_EQ(player->status(), QStringLiteral("已停止"));
    EXPECT_TRUE(waitFor([&] { return isBlack(); }, 5000));

    player->controlsPlay();
    EXPECT_EQ(player->playState(), media::psTransitioning);
    EXPECT_TRUE(waitForState(media::psPlaying));
    EXPECT_EQ(player->URL(), server.url());
    EXPECT_TRUE(waitFor([&] { return showsPicture(); }, 10000));
}

TEST_F(EngineTest, VolumeReadsBackAsWrittenWithinItsRange) {
    struct Case {
        int written, read;
    };
    for (const Case c : {Case{80, 80}, {0, 0}, {1, 1}, {100, 100}, {37, 37}, {-5, 0}, {150, 100}}) {
        player->setSettingsVolume(c.written);
        EXPECT_EQ(player->settingsVolume(), c.read) << "written " << c.written;
    }
}

TEST_F(EngineTest, MovesThePictureInTwips) {
    const float x = forms::Screen::TwipsPerPixelX(), y = forms::Screen::TwipsPerPixelY();
    QWidget* view = box.widget()->findChildren<QWidget*>().value(0);
    ASSERT_NE(view, nullptr);
    struct Case {
        float left, top, width, height;
        QRect pixels;
    };
    for (const Case c : {Case{10 * x, 20 * y, 100 * x, 50 * y, QRect(10, 20, 100, 50)},
                         Case{-5 * x, 0, 0, 0, QRect(-5, 0, 0, 0)}, Case{0, 0, -300 * x, -2 * y, QRect(0, 0, 0, 0)}}) {
        player->Move(c.left, c.top, c.width, c.height);
        EXPECT_EQ(view->geometry(), c.pixels);
    }
}

TEST_F(EngineTest, KeysOnThePictureRaiseKeyDown) {
    std::vector<std::pair<int, int>> keys;
    QWidget* view = box.widget()->findChildren<QWidget*>().value(0);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(player->view(), view);
    forms::RaiseKeys(*view, QStringLiteral("WMPlayer"),
                     [&](int16_t KeyCode, int16_t Shift) { keys.emplace_back(KeyCode, Shift); });
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::pair<int, int> raised;
    };
    for (const Case c : {Case{Qt::Key_Space, Qt::NoModifier, {32, 0}}, Case{Qt::Key_A, Qt::ShiftModifier, {65, 1}},
                         Case{Qt::Key_5, Qt::ControlModifier | Qt::AltModifier, {53, 6}}}) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(view, &press);
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.back(), c.raised);
    }
    EXPECT_EQ(keys.size(), 3u);
}

TEST_F(EngineTest, ANewAddressReplacesTheOneStillConnecting) {
    StreamServer server({QStringLiteral("zb11"), QStringLiteral("zb12")});
    ASSERT_TRUE(server.ok());
    // The first address fails at once; its failure must not end the second.
    player->setURL(QStringLiteral("mms://127.0.0.1:%1/zb11").arg(UnusedPort()));
    player->setURL(server.url(QStringLiteral("zb12")));
    ASSERT_TRUE(waitForState(media::psPlaying)) << player->status().toStdString();
    EXPECT_EQ(player->URL(), server.url(QStringLiteral("zb12")));
    EXPECT_EQ(std::count(states.begin(), states.end(), media::psStopped), 0);

    // And a channel switch while the first one plays.
    player->setURL(server.url(QStringLiteral("zb11")));
    EXPECT_EQ(player->playState(), media::psTransitioning);
    states.clear();
    EXPECT_TRUE(waitForState(media::psPlaying));
    EXPECT_EQ(std::count(states.begin(), states.end(), media::psStopped), 0);
}

TEST_F(EngineTest, ARefusedConnectionFailsAtOnceWithItsReason) {
    player->setURL(QStringLiteral("mms://127.0.0.1:%1/zb11").arg(UnusedPort()));
    // Well before the connect timeout would end it.
    ASSERT_TRUE(waitForState(media::psStopped, 5000));
    EXPECT_EQ(player->status(), QStringLiteral("连接失败"));
    EXPECT_TRUE(isBlack());
}

TEST_F(EngineTest, AnHlsPlaylistThatCannotBeFetchedFailsAtOnceWithItsReason) {
    FixedHttpServer server;  // every path it does not serve is answered 404
    ASSERT_TRUE(server.ok());
    for (const QString& address :
         {QStringLiteral("http://127.0.0.1:%1/%2").arg(UnusedPort()).arg(MediaHttpServer::HlsLive),
          server.url(QStringLiteral("hls/none.m3u8"))}) {
        SCOPED_TRACE(address.toStdString());
        states.clear();
        player->setURL(address);
        ASSERT_TRUE(waitForState(media::psStopped, 5000));  // well before the connect timeout
        EXPECT_EQ(states, (std::vector<int>{media::psTransitioning, media::psStopped}));
        EXPECT_EQ(player->status(), QStringLiteral("连接失败"));
    }
}

TEST_F(EngineTest, AServerThatNeverAnswersTimesOut) {
    SilentServer server;
    const QString http = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    for (const QString& address : {server.url(), http + MediaHttpServer::HlsLive, http + MediaHttpServer::TsLive}) {
        SCOPED_TRACE(address.toStdString());
        states.clear();
        player->setURL(address);
        ASSERT_TRUE(waitForState(media::psStopped, 30000));
        EXPECT_EQ(states, (std::vector<int>{media::psTransitioning, media::psStopped}));
        EXPECT_EQ(player->status(), QStringLiteral("连接超时"));
    }
}

TEST_F(EngineTest, AStreamThatStallsBuffersAndGoesOn) {
    StreamServer server;
    ASSERT_TRUE(server.ok());
    player->setURL(server.url());
    ASSERT_TRUE(waitForState(media::psPlaying));
    server.pause();
    ASSERT_TRUE(waitForState(media::psBuffering, 15000));
    EXPECT_TRUE(player->status().startsWith(QStringLiteral("正在缓冲"))) << player->status().toStdString();
    EXPECT_TRUE(showsPicture());  // the last picture stays meanwhile
    server.resume();
    EXPECT_TRUE(waitForState(media::psPlaying));
}

TEST_F(EngineTest, AKilledServerIsReconnectedAFewTimesThenGivenUp) {
    StreamServer server;
    ASSERT_TRUE(server.ok());
    player->setURL(server.url());
    ASSERT_TRUE(waitForState(media::psPlaying));
    states = {media::psPlaying};
    server.kill();
    expectReconnectedThreeTimesThenGivenUp();
}

TEST_F(EngineTest, StopCancelsAPendingReconnection) {
    StreamServer server;
    ASSERT_TRUE(server.ok());
    player->setURL(server.url());
    ASSERT_TRUE(waitForState(media::psPlaying));
    server.kill();
    ASSERT_TRUE(waitFor([&] { return player->status().startsWith(QStringLiteral("正在重连")); }, 30000));
    player->controlsStop();
    states.clear();
    // The back-off pauses of every try would have passed by now.
    waitFor([] { return false; }, 4000);
    EXPECT_EQ(states, std::vector<int>{media::psStopped});
    EXPECT_EQ(player->status(), QStringLiteral("已停止"));
}

TEST_F(EngineTest, GoesAwayCleanlyWhateverTheStreamDoes) {
    SilentServer silent;
    StreamServer server;
    ASSERT_TRUE(server.ok());
    for (const QString& address : {silent.url(), server.url()}) {
        auto other = media::CreatePlayer(*box.widget());
        other->setURL(address);
        waitFor([&] { return other->playState() == media::psPlaying; }, address == server.url() ? StartMs : 500);
        other.reset();  // must neither hang nor leave a call behind that touches it
        waitFor([] { return false; }, 200);
        EXPECT_EQ(box.widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1)
            << "its picture is gone with it";
    }
}

// Breaks of the kinds of live stream over HTTP, each case with a server of its own.
class LiveHttpBreakTest : public EngineTest, public testing::WithParamInterface<StreamKind> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.ok());
        player->setURL(
            server.url(GetParam() == StreamKind::HlsLive ? MediaHttpServer::HlsLive : MediaHttpServer::TsLive));
        ASSERT_TRUE(waitForState(media::psPlaying));
    }
    MediaHttpServer server;
};

TEST_P(LiveHttpBreakTest, AStreamThatStallsBuffersAndGoesOn) {
    server.pause();
    // A live playlist buffers a few segments ahead: it plays them out first.
    ASSERT_TRUE(waitForState(media::psBuffering, 20000));
    EXPECT_TRUE(player->status().startsWith(QStringLiteral("正在缓冲"))) << player->status().toStdString();
    EXPECT_TRUE(showsPicture());  // the last picture stays meanwhile
    server.resume();
    EXPECT_TRUE(waitForState(media::psPlaying));
    EXPECT_EQ(std::count(states.begin(), states.end(), int(media::psStopped)), 0);
}

TEST_P(LiveHttpBreakTest, AKilledServerIsReconnectedThreeTimesThenGivenUp) {
    states = {media::psPlaying};
    server.kill();
    expectReconnectedThreeTimesThenGivenUp();
    EXPECT_TRUE(isBlack());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LiveHttpBreakTest, testing::Values(StreamKind::HlsLive, StreamKind::TsOverHttp),
                         KindName);

class HlsTest : public LiveHttpBreakTest {};

TEST_P(HlsTest, ASegmentAnswered404IsSkippedAndTheStreamPlaysOn) {
    // The segment after the newest one listed: the player asks for it once
    // it appears in the window.
    const QStringList window = server.window();
    ASSERT_FALSE(window.isEmpty());
    const QString newest = window.last();
    const int number = newest.mid(newest.lastIndexOf(QStringLiteral("seg")) + 3).chopped(3).toInt();
    const QString refused = QStringLiteral("hls/v0/seg%1.ts").arg(number + 1);
    server.refuse(refused);

    states = {media::psPlaying};
    const QString refusal = QStringLiteral("GET /%1 404").arg(refused);
    ASSERT_TRUE(waitFor([&] { return server.requests().contains(refusal); }, 20000))
        << "never asked for " << refused.toStdString();
    // It goes on with the segments after it: new pictures, never reconnecting or stopped.
    const QString after = QStringLiteral("hls/v0/seg%1.ts").arg(number + 2);
    EXPECT_TRUE(
        waitFor([&] { return server.requests().filter(QStringLiteral("GET /%1 2").arg(after)).size() > 0; }, 20000));
    expectPlaysOn();
}

TEST_P(HlsTest, AStreamWithoutDataForTwentySecondsIsReconnected) {
    server.pause();
    ASSERT_TRUE(waitForState(media::psBuffering, 20000));
    QElapsedTimer buffering;
    buffering.start();
    ASSERT_TRUE(waitForState(media::psTransitioning, 40000));
    // The stall rule's 20 s; before it, mpv's own wait for the server (its
    // network timeout) must not end the stream.
    EXPECT_GT(buffering.elapsed(), 15000);
    EXPECT_EQ(player->status(), QStringLiteral("正在重连（1/3）…"));
    server.resume();
    EXPECT_TRUE(waitForState(media::psPlaying));
    EXPECT_EQ(std::count(states.begin(), states.end(), int(media::psStopped)), 0);
}

INSTANTIATE_TEST_SUITE_P(Live, HlsTest, testing::Values(StreamKind::HlsLive), KindName);

}  // namespace
