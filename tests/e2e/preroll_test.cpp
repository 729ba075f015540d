// Instant channel change: a silent preroll of the channel the window expects
// next, against real streams on 127.0.0.1. What the player shows and reports,
// and how many streams it holds open at the server.
#include "engine_fixture.h"
#include "support/stream_server.h"

#include <QFile>
#include <QTemporaryFile>
#include <QStringList>
#include <algorithm>

namespace {

// Established client connections to 127.0.0.1:port, as the kernel lists them.
int Connections(int port) {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    const QString remote = QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    table.readLine();  // the heading
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QStringList fields = QString::fromLatin1(line).simplified().split(' ');
        count += fields.size() > 3 && fields[2] == remote && fields[3] == QLatin1String("01");
    }
    return count;
}

class Preroll : public EngineTest {
protected:
    bool waitForConnections(int port, int count, int ms = 10000) {
        return waitFor([&] { return Connections(port) == count; }, ms);
    }
    bool waitForPreroll(int ms = StartMs) {
        return waitFor([&] { return player->prerollReady(); }, ms);
    }
};

TEST_F(Preroll, TheSetAddressThatIsPrerolledShowsItsPictureAtOnceAndPlaysOn) {
    StreamServer server({QStringLiteral("zb11"), QStringLiteral("zb12")});
    ASSERT_TRUE(server.ok());
    // A channel played and stopped, as when the list is opened again.
    player->setURL(server.url(QStringLiteral("zb12")));
    ASSERT_TRUE(waitForState(media::psPlaying));
    player->controlsStop();
    ASSERT_TRUE(waitFor([&] { return isBlack(); }, 5000));

    player->Preroll(server.url());
    ASSERT_TRUE(waitForPreroll());
    // Silent and unseen: the player still reads stopped, the picture stays black.
    EXPECT_EQ(player->playState(), media::psStopped);
    EXPECT_EQ(player->status(), QStringLiteral("已停止"));
    EXPECT_TRUE(isBlack());
    EXPECT_TRUE(waitForConnections(server.port(), 1));

    player->setURL(server.url());
    EXPECT_EQ(player->playState(), media::psPlaying);
    EXPECT_EQ(player->URL(), server.url());
    const QImage first = picture();
    EXPECT_GT(nonBlackPixels(first), 100);
    // It plays on from there: new pictures, never connecting or stopped again
    // (a loaded machine may buffer a moment), and the stream it came on is the
    // only one.
    states = {media::psPlaying};
    EXPECT_TRUE(waitFor([&] { return picture() != first; }, 5000));
    waitFor([] { return false; }, 2000);
    EXPECT_TRUE(waitForState(media::psPlaying));
    EXPECT_EQ(std::count(states.begin(), states.end(), int(media::psTransitioning)), 0);
    EXPECT_EQ(std::count(states.begin(), states.end(), int(media::psStopped)), 0);
    EXPECT_TRUE(player->status().contains(QStringLiteral("千比特/秒"))) << player->status().toStdString();
    EXPECT_EQ(Connections(server.port()), 1);

    // Stop and play go to it as to any channel.
    player->controlsStop();
    EXPECT_EQ(player->playState(), media::psStopped);
    EXPECT_TRUE(waitForConnections(server.port(), 0));
    player->controlsPlay();
    EXPECT_TRUE(waitForState(media::psPlaying));
}

TEST_F(Preroll, AnotherAddressStartsAsBeforeAndTheOneStreamLeftIsItsOwn) {
    StreamServer server({QStringLiteral("zb11"), QStringLiteral("zb12")});
    ASSERT_TRUE(server.ok());
    player->Preroll(server.url());
    ASSERT_TRUE(waitForPreroll());

    states.clear();
    player->setURL(server.url(QStringLiteral("zb12")));
    note();
    ASSERT_TRUE(waitForState(media::psPlaying));
    std::erase(states, media::psReady);
    EXPECT_EQ(states, (std::vector<int>{media::psTransitioning, media::psBuffering, media::psPlaying}));
    EXPECT_TRUE(waitForConnections(server.port(), 1));
    // The dropped preroll does not come back for its own address either.
    player->setURL(server.url());
    EXPECT_EQ(player->playState(), media::psTransitioning);
    EXPECT_TRUE(waitForState(media::psPlaying));
    EXPECT_TRUE(waitForConnections(server.port(), 1));
}

TEST_F(Preroll, ANewerPrerollReplacesTheOlder) {
    StreamServer server({QStringLiteral("zb11"), QStringLiteral("zb12")});
    ASSERT_TRUE(server.ok());
    player->Preroll(server.url());
    ASSERT_TRUE(waitForPreroll());
    player->Preroll(server.url(QStringLiteral("zb12")));
    ASSERT_TRUE(waitForPreroll());
    EXPECT_TRUE(waitForConnections(server.port(), 1));

    player->setURL(server.url());  // the older one: started as any channel
    EXPECT_EQ(player->playState(), media::psTransitioning);
    ASSERT_TRUE(waitForState(media::psPlaying));
    EXPECT_TRUE(waitForConnections(server.port(), 1));
}

TEST_F(Preroll, APrerollIsDroppedAfterItsTimeLimit) {
    StreamServer server;
    ASSERT_TRUE(server.ok());
    player->setPrerollLimit(2000);
    player->Preroll(server.url());
    ASSERT_TRUE(waitForConnections(server.port(), 1));
    EXPECT_TRUE(waitForConnections(server.port(), 0, 15000));
    EXPECT_FALSE(player->prerollReady());
    player->setURL(server.url());
    EXPECT_EQ(player->playState(), media::psTransitioning);
    EXPECT_TRUE(waitForState(media::psPlaying));
}

TEST_F(Preroll, AFailingPrerollIsDroppedSilentlyAndTheChannelStartsAsAnyOther) {
    const QString refused = QStringLiteral("mms://127.0.0.1:%1/zb11").arg(UnusedPort());
    player->Preroll(refused);
    waitFor([] { return false; }, 1000);  // refused within milliseconds
    EXPECT_EQ(player->playState(), media::psUndefined);
    EXPECT_EQ(player->status(), QString());

    player->setURL(refused);
    EXPECT_EQ(player->playState(), media::psTransitioning);
    ASSERT_TRUE(waitForState(media::psStopped, 5000));
    EXPECT_EQ(player->status(), QStringLiteral("连接失败"));

    // A preroll that breaks after it was ready is dropped too; the engine goes on working.
    StreamServer server({QStringLiteral("zb11"), QStringLiteral("zb12")});
    ASSERT_TRUE(server.ok());
    {
        StreamServer doomed;
        ASSERT_TRUE(doomed.ok());
        player->Preroll(doomed.url());
        ASSERT_TRUE(waitForPreroll());
        doomed.kill();
        EXPECT_TRUE(waitFor([&] { return !player->prerollReady(); }, 15000));
    }
    player->Preroll(server.url(QStringLiteral("zb12")));
    ASSERT_TRUE(waitForPreroll());
    player->setURL(server.url(QStringLiteral("zb12")));
    EXPECT_EQ(player->playState(), media::psPlaying);
    EXPECT_TRUE(showsPicture());
}

TEST_F(Preroll, GoesAwayWithThePlayerWhateverItsStage) {
    StreamServer server;
    ASSERT_TRUE(server.ok());
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "ready" : "connecting");
        auto other = std::make_unique<media::MpvPlayer>(*box.widget());
        other->Preroll(server.url());
        if (ready)
            ASSERT_TRUE(waitFor([&] { return other->prerollReady(); }, StartMs));
        other.reset();  // must neither hang nor leave a stream behind
        EXPECT_TRUE(waitForConnections(server.port(), 0));
    }
}

// Every kind of stream, prerolled then set. The player's trace says which
// start a preroll served; it goes to a file of the test's own when the
// program's trace is not set otherwise.
class PrerollKind : public StreamKindTest {
protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("LIVETV_TRACE") && trace_.open())
            qputenv("LIVETV_TRACE", QFile::encodeName(trace_.fileName()));
    }
    // How many times `event` has been traced so far.
    static int traced(const QString& event) {
        return int(TraceEvents(qEnvironmentVariable("LIVETV_TRACE")).count(event));
    }
    static inline QTemporaryFile trace_;
};

TEST_P(PrerollKind, ShowsThePictureAtOnceWhenSet) {
    ASSERT_TRUE(serving(GetParam()));
    const QString url = address(GetParam());
    const int served = traced(QStringLiteral("start served-by-preroll"));
    player->Preroll(url);
    // Whether the trace goes to that file (an earlier test of the program may have started it elsewhere).
    const bool tracing = traced(QStringLiteral("preroll ") + url) > 0;
    ASSERT_TRUE(waitFor([&] { return player->prerollReady(); }, StartMs));
    EXPECT_EQ(player->playState(), media::psUndefined);
    EXPECT_TRUE(isBlack());

    player->setURL(url);
    EXPECT_EQ(player->playState(), media::psPlaying);
    const QImage first = picture();
    EXPECT_GT(nonBlackPixels(first), 100);
    if (tracing)
        EXPECT_EQ(traced(QStringLiteral("start served-by-preroll")), served + 1);
    // It plays on from there.
    states = {media::psPlaying};
    EXPECT_TRUE(waitFor([&] { return picture() != first; }, 5000));
    waitFor([] { return false; }, 3000);
    EXPECT_TRUE(waitForState(media::psPlaying));
    EXPECT_EQ(std::count(states.begin(), states.end(), int(media::psTransitioning)), 0);
    EXPECT_EQ(std::count(states.begin(), states.end(), int(media::psStopped)), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrerollKind, testing::ValuesIn(AllStreamKinds), KindName);

}  // namespace
