// Bad streams and servers that fail, as the window shows them, with the real
// media engine: whatever a server does, the status timer keeps ticking, the
// toolbar says what happened, a channel that ends by itself ends on the stop
// screen with its reason, the space bar tries it again, and Stop and a new
// channel still work.
#include "playback/button_rows.h"
#include "playback/status_text.h"
#include "support/engine_window.h"
#include "support/malformed_server.h"
#include "support/stream_server.h"
#include "support/unreachable_port.h"
#include "toolbar/button_names.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Patience = 30000;       // ms for a real channel to play on a loaded machine
constexpr int ConnectTimeout = 8000;  // ms the engine waits for a server's stream header

const QString Connecting = QStringLiteral("正在连接，请稍等。。。");
const QString Buffering = QStringLiteral("正在缓冲，请稍等。。。");
const QRegularExpression PlayingRate(QStringLiteral("^正在播放 \\d+ KB/秒$"));

class BadStreams : public EngineWindowTest {
protected:
    // Runs the event loop until `done` holds or `ms` pass, noting each playState met on the way.
    bool watch(const std::function<bool()>& done, int ms, std::vector<int>& states) {
        return waitFor(
            [&] {
                if (states.empty() || states.back() != state())
                    states.push_back(state());
                return done();
            },
            ms);
    }

    // The toolbar's Stop stops whatever the engine was doing, at once.
    void expectStopWorks(const QString& what) {
        stop();
        EXPECT_EQ(state(), media::psStopped) << what.toStdString();
        EXPECT_TRUE(ticking()) << what.toStdString();
        EXPECT_EQ(caption(), QStringLiteral("已停止")) << what.toStdString();
        EXPECT_TRUE(form->VideoStopBox.Visible()) << what.toStdString();
    }

    // A channel that ended by itself: the player stopped and the toolbar says why.
    void expectEndedWith(const QString& reason, const QString& what) {
        ASSERT_NO_FATAL_FAILURE(expectStopScreen(what));
        EXPECT_EQ(caption(), reason) << what.toStdString();
    }

    // The window on its stop screen, as after Stop (the stop picture, Play
    // clickable, Stop not), with the status line over the stop picture showing
    // the player's own reason.
    void expectStopScreen(const QString& what) {
        ASSERT_TRUE(ticking()) << what.toStdString();
        EXPECT_EQ(state(), media::psStopped) << what.toStdString();
        EXPECT_TRUE(form->VideoStopBox.widget()->isVisible()) << what.toStdString();
        const int play = FindButtonRow(*form, toolbar::PlayButton), stop = FindButtonRow(*form, toolbar::StopButton);
        ASSERT_GE(play, 0) << what.toStdString();
        EXPECT_EQ(form->ToolButtons[size_t(play)][3], "0") << what.toStdString();
        EXPECT_EQ(form->ToolButtons[size_t(stop)][3], "2") << what.toStdString();
        EXPECT_TRUE(form->ProgressBox.Visible()) << what.toStdString();
        EXPECT_TRUE(form->lbl_Status.widget()->isVisible()) << what.toStdString();
        EXPECT_FALSE(form->WMPlayer->status().isEmpty()) << what.toStdString();
        EXPECT_EQ(form->lbl_Status.Caption(), form->WMPlayer->status()) << what.toStdString();
    }

    // The space bar on the stop screen tries the channel again: the stop
    // picture and the reason go at once, and `server`, on the channel's port,
    // sees a new connection.
    void expectSpaceTriesAgain(const MalformedServer& server, const QString& what) {
        const int before = server.connections();
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(form->widget(), &space);
        EXPECT_FALSE(form->VideoStopBox.Visible()) << what.toStdString();
        EXPECT_FALSE(form->ProgressBox.Visible()) << what.toStdString();
        EXPECT_TRUE(waitFor([&] { return server.connections() > before; }, 5000)) << what.toStdString();
    }

    void expectPlays(const QString& address) {
        choose(address);
        ASSERT_TRUE(waitFor([&] { return state() == media::psPlaying; }, Patience)) << caption().toStdString();
        EXPECT_TRUE(waitFor([&] { return PlayingRate.match(caption()).hasMatch(); }, 5000)) << caption().toStdString();
        EXPECT_FALSE(form->ProgressBox.Visible());
    }
};

// ---- malformed streams ----

class MalformedStreams : public BadStreams, public testing::WithParamInterface<int> {};

// Every damaged answer of one third of the variants, one after the other: a
// short look at each (connected, the clock still ticking, a state the window
// knows, a reason when it ended), then Stop, which leaves no connection open.
// After the lot, the same server's whole stream and then a real server's
// channel play.
TEST_P(MalformedStreams, KeepTheWindowTickingAndLeaveStopAndNewChannelsWorking) {
    MalformedServer server;
    ASSERT_TRUE(server.ok());
    constexpr int Share = MalformedServer::Variants / 3;
    for (int variant = GetParam() * Share; variant < (GetParam() + 1) * Share; ++variant) {
        const QString what = MalformedServer::describe(variant);
        server.setVariant(variant);
        const int before = server.connections();
        choose(server.url());
        ASSERT_TRUE(waitFor([&] { return server.connections() > before; }, 5000)) << what.toStdString();
        waitFor([] { return false; }, 300);

        EXPECT_TRUE(ticking()) << what.toStdString();
        const int seen = state();
        EXPECT_TRUE(seen == media::psStopped || seen == media::psPlaying || seen == media::psBuffering ||
                    seen == media::psTransitioning || seen == media::psReady)
            << what.toStdString() << ": state " << seen;
        if (seen == media::psStopped) {
            EXPECT_FALSE(caption().isEmpty()) << what.toStdString();
            EXPECT_NE(caption(), QStringLiteral("已停止")) << what.toStdString();
        }
        expectStopWorks(what);
        // The stream is given up for good: nothing is left connected.
        EXPECT_TRUE(waitFor([&] { return server.openConnections() == 0; }, 5000)) << what.toStdString();
    }

    server.setVariant(MalformedServer::Whole);
    ASSERT_NO_FATAL_FAILURE(expectPlays(server.url()));
    expectStopWorks(MalformedServer::describe(MalformedServer::Whole));

    StreamServer real;
    ASSERT_TRUE(real.ok());
    ASSERT_NO_FATAL_FAILURE(expectPlays(real.url()));
}

INSTANTIATE_TEST_SUITE_P(Thirds, MalformedStreams, testing::Values(0, 1, 2));

// ---- servers that fail ----

// A refused port ends well before the connect timeout, with the reason in the
// toolbar and on the stop screen. Once a server listens there, the space bar
// reaches it.
TEST_F(BadStreams, AServerThatCannotBeReachedFailsAtOnceWithItsReason) {
    const int port = UnusedPort();
    const QString address = QStringLiteral("mms://127.0.0.1:%1/zb11").arg(port);
    choose(address);
    EXPECT_TRUE(waitFor([&] { return state() == media::psStopped; }, ConnectTimeout / 2));
    expectEndedWith(QStringLiteral("连接失败"), address);

    MalformedServer server(port);
    ASSERT_TRUE(server.ok());
    expectSpaceTriesAgain(server, address);
    expectStopWorks(address);
}

// A server that accepts and answers garbage: the channel ends on the stop
// screen with its reason, and the space bar connects to the server again.
TEST_F(BadStreams, AServerThatAnswersGarbageEndsOnTheStopScreenAndSpaceTriesAgain) {
    MalformedServer server;
    ASSERT_TRUE(server.ok());
    constexpr int Garbage = 31;
    server.setVariant(Garbage);
    const QString what = MalformedServer::describe(Garbage);
    ASSERT_EQ(what, QStringLiteral("variant 31: garbage instead of an answer"));
    choose(server.url());
    ASSERT_TRUE(waitFor([&] { return state() == media::psStopped; }, ConnectTimeout + 4000)) << what.toStdString();
    EXPECT_EQ(server.connections(), 1) << what.toStdString();
    expectStopScreen(what);
    expectSpaceTriesAgain(server, what);
    expectStopWorks(what);
}

// So does a host name that does not resolve. Resolving it would ask the
// machine's name server, so the case runs again in a network namespace of its
// own, where there is no network at all and no query can leave the machine.
TEST_F(BadStreams, AnUnknownHostNameFailsAtOnceWithItsReason) {
    if (!qEnvironmentVariableIsSet("LIVETV_WITHOUT_NETWORK")) {
        QProcess isolated;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LIVETV_WITHOUT_NETWORK", "1");
        isolated.setProcessEnvironment(environment);
        isolated.setProcessChannelMode(QProcess::MergedChannels);
        isolated.start("unshare", {"--net", "--map-root-user", QCoreApplication::applicationFilePath(),
                                   "--gtest_filter=BadStreams.AnUnknownHostNameFailsAtOnceWithItsReason"});
        ASSERT_TRUE(isolated.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(isolated.readAll());
        EXPECT_EQ(isolated.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    const QString address = QStringLiteral("mms://no-such-host.invalid/zb11");
    choose(address);
    EXPECT_TRUE(waitFor([&] { return state() == media::psStopped; }, ConnectTimeout / 2));
    expectEndedWith(QStringLiteral("连接失败"), address);
    expectStopWorks(address);
}

// Servers that never send a stream: the status panel says connecting until
// the connection is given up, then the toolbar says why. A host that is down
// (no answer to the connection at all) fails when the connection attempt
// times out; a server that answers with an HTTP head that never ends, when the
// engine stops waiting for the stream header.
TEST_F(BadStreams, ServersThatNeverSendAStreamShowConnectingThenTheirReason) {
    UnreachablePort down;
    ASSERT_TRUE(down.ok());
    MalformedServer talker;
    ASSERT_TRUE(talker.ok());
    constexpr int EndlessHead = 15;
    talker.setVariant(EndlessHead);
    ASSERT_EQ(MalformedServer::describe(EndlessHead), QStringLiteral("variant 15: an HTTP head that never ends"));

    struct Case {
        QString address, reason;
    };
    for (const Case& c :
         {Case{down.url(), QStringLiteral("连接失败")}, Case{talker.url(), QStringLiteral("连接超时")}}) {
        choose(c.address);
        ASSERT_TRUE(ticking()) << c.address.toStdString();
        EXPECT_EQ(state(), media::psTransitioning) << c.address.toStdString();
        EXPECT_TRUE(form->ProgressBox.Visible()) << c.address.toStdString();
        EXPECT_EQ(form->lbl_Status.Caption(), Connecting) << c.address.toStdString();
        // The caption names the channel it connects.
        EXPECT_EQ(caption(), ConnectingCaption(QStringLiteral("测试台"), QStringLiteral("正在连接…")))
            << c.address.toStdString();

        std::vector<int> states;
        watch([&] { return state() == media::psStopped; }, ConnectTimeout + 4000, states);
        EXPECT_EQ(states, (std::vector<int>{media::psTransitioning, media::psStopped})) << c.address.toStdString();
        expectEndedWith(c.reason, c.address);
    }
}

// A server killed while its channel plays: the status panel says connecting
// while the engine reconnects, then the toolbar and the stop screen say it
// gave up. Once a server is back on the port, the space bar reaches it. Stop
// and a new channel work afterwards.
TEST_F(BadStreams, AKilledServerShowsTheReconnectionsThenWhyItGaveUp) {
    StreamServer server({QStringLiteral("zb11"), QStringLiteral("zb12")});
    ASSERT_TRUE(server.ok());
    ASSERT_NO_FATAL_FAILURE(expectPlays(server.url()));
    server.kill();

    bool connectingShown = false;
    ASSERT_TRUE(waitFor(
        [&] {
            connectingShown |= form->ProgressBox.Visible() && form->lbl_Status.Caption() == Connecting &&
                               caption() == ConnectingCaption(QStringLiteral("测试台"), form->WMPlayer->status()) &&
                               form->WMPlayer->status().startsWith(QStringLiteral("正在重连"));
            return state() == media::psStopped;
        },
        60000));
    EXPECT_TRUE(connectingShown);
    expectEndedWith(QStringLiteral("重连失败：连接失败"), QStringLiteral("killed server"));

    MalformedServer back(server.port());
    ASSERT_TRUE(back.ok());
    expectSpaceTriesAgain(back, QStringLiteral("killed server"));
    expectStopWorks(QStringLiteral("killed server"));

    StreamServer another;
    ASSERT_TRUE(another.ok());
    ASSERT_NO_FATAL_FAILURE(expectPlays(another.url()));
}

// A server that stops sending for 15 seconds: the window says buffering for
// as long as nothing comes, never gives the channel up, and plays again once
// the server sends again, by itself.
TEST_F(BadStreams, AServerPausedForFifteenSecondsBuffersThenPlaysAgain) {
    StreamServer server;
    ASSERT_TRUE(server.ok());
    ASSERT_NO_FATAL_FAILURE(expectPlays(server.url()));

    server.pause();
    ASSERT_TRUE(waitFor([&] { return state() == media::psBuffering; }, 10000));
    ASSERT_TRUE(ticking());
    EXPECT_TRUE(form->ProgressBox.Visible());
    EXPECT_EQ(form->lbl_Status.Caption(), Buffering);
    EXPECT_TRUE(caption().startsWith(QStringLiteral("正在缓冲"))) << caption().toStdString();

    std::vector<int> states;
    watch([] { return false; }, 15000, states);
    server.resume();
    EXPECT_TRUE(watch([&] { return state() == media::psPlaying; }, Patience, states));
    EXPECT_EQ(std::count(states.begin(), states.end(), media::psStopped), 0);
    EXPECT_TRUE(waitFor([&] { return PlayingRate.match(caption()).hasMatch(); }, 5000)) << caption().toStdString();
    EXPECT_FALSE(form->ProgressBox.Visible());
}

}  // namespace
