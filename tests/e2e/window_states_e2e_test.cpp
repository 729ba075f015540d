// A few of the window's state and command pairs with the real engine against
// real servers: a channel that fails behind the list leaves the list as it is,
// a channel started after it plays with nothing over it, Stop leaves no
// connection open, and a server that answers nothing is given up after 8 s
// whatever the kind of stream.
#include "playback/button_rows.h"
#include "support/engine_window.h"
#include "support/stream_server.h"
#include "toolbar/button_names.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int Patience = 30000;  // ms for a real channel to play on a loaded machine

// Connections of this machine to 127.0.0.1:`port` that are not closed on the
// client's side (established or half-open): the player's, in these tests.
int OpenConnectionsTo(int port) {
    int open = 0;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray remote = QByteArray(":") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // local address, remote address, state: 01 established, 08 close-wait (the server closed, we did not)
        if (fields.size() > 3 && fields[2].endsWith(remote) && (fields[3] == "01" || fields[3] == "08"))
            ++open;
    }
    return open;
}

class WindowStatesE2E : public EngineWindowTest {
protected:
    void press(const char* name) {
        const int row = FindButtonRow(*form, QString::fromLatin1(name));
        ASSERT_GE(row, 0) << name;
        if (QLatin1String(name) == toolbar::TVListButton)
            form->tolTVList_Click(int16_t(row));
        else if (QLatin1String(name) == toolbar::StopButton)
            form->tolStop_Click(int16_t(row));
    }
};

}  // namespace

TEST_F(WindowStatesE2E, AFailureBehindTheListLeavesTheListAndTheNextChannelPlaysUncovered) {
    StreamServer server;
    ASSERT_TRUE(server.ok());
    const QString refused = QStringLiteral("mms://127.0.0.1:%1/zb11").arg(UnusedPort());

    // A channel that fails: the stop picture and its reason.
    choose(refused);
    ASSERT_TRUE(waitFor([&] { return state() == media::psStopped && form->VideoStopBox.Visible(); }, 10000));

    // The list, then the space bar: the channel starts again behind the list and fails there.
    press(toolbar::TVListButton);
    form->WMPlayer_KeyDown(32, 0);
    ASSERT_TRUE(waitFor([&] { return state() == media::psStopped && caption() == QStringLiteral("连接失败"); }, 10000));
    ASSERT_TRUE(ticking());
    EXPECT_TRUE(form->VideoListBox.Visible());
    EXPECT_FALSE(form->VideoStopBox.Visible());
    EXPECT_FALSE(form->ProgressBox.Visible() && form->EndReasonShown);

    // Another channel from the list plays, with nothing over its picture.
    choose(server.url());
    ASSERT_TRUE(waitFor([&] { return state() == media::psPlaying; }, Patience));
    ASSERT_TRUE(ticking());
    EXPECT_FALSE(form->VideoStopBox.Visible());
    // The status panel goes at the first tick that finds the stream playing
    // (a stream that buffers a moment after its start shows it till then);
    // the failure's reason never stays over the picture.
    EXPECT_TRUE(waitFor([&] { return state() == media::psPlaying && !form->ProgressBox.Visible(); }, Patience));
    EXPECT_FALSE(form->EndReasonShown);
    EXPECT_GE(OpenConnectionsTo(server.port()), 1);

    // Stop: no connection to the server stays open, not even half-open.
    press(toolbar::StopButton);
    EXPECT_TRUE(waitFor([&] { return OpenConnectionsTo(server.port()) == 0; }, 3000))
        << OpenConnectionsTo(server.port()) << " connections left open";
}

TEST_F(WindowStatesE2E, AnHlsServerThatAnswersNothingIsGivenUpAfterEightSeconds) {
    SilentServer silent;
    QElapsedTimer clock;
    clock.start();
    choose(QStringLiteral("http://127.0.0.1:%1/live/index.m3u8").arg(silent.port()));
    ASSERT_TRUE(waitFor([&] { return state() == media::psStopped; }, 20000));
    EXPECT_GE(clock.elapsed(), 7500);
    EXPECT_LT(clock.elapsed(), 11000);  // not the 18 s a stream's header may take once its playlist came
    EXPECT_TRUE(waitFor([&] { return caption() == QStringLiteral("连接超时"); }, 1000));
}
