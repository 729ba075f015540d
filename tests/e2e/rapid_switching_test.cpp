// A user who cannot make up their mind: twenty channel choices in two seconds,
// each through the list button and a click on a name, with the real engine.
#include "catalogue/mMMS.h"
#include "channel_list/page_geometry.h"
#include "playback/button_rows.h"
#include "support/engine_window.h"
#include "support/stream_server.h"
#include "toolbar/button_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The channels of server A among the first ten of the catalogue: their
// positions on the list's first page and the paths they play.
struct Channel {
    int16_t position;
    const char* path;
};
constexpr Channel PageOneOfServerA[] = {{1, "zb12"}, {2, "zb11"}, {3, "zb10"}, {4, "zb17"}, {5, "zb21"},
                                        {6, "zb22"}, {8, "zb23"}, {9, "zb24"}, {10, "zb25"}};

// Established connections from this machine to 127.0.0.1:port, read from the kernel's table.
int ConnectionsTo(int port) {
    QFile table(QStringLiteral("/proc/self/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QString remote = QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    int count = 0;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        count += fields.size() > 3 && QString::fromLatin1(fields[2]) == remote && fields[3] == "01";
    }
    return count;
}

// The names of this process's threads.
QStringList Threads() {
    QStringList names;
    const QString tasks = QStringLiteral("/proc/self/task/");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks + task + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(name.readAll()).trimmed();
    }
    return names;
}

class RapidSwitching : public EngineWindowTest {
protected:
    void SetUp() override {
        QStringList paths;
        for (const Channel& channel : PageOneOfServerA)
            paths << QLatin1String(channel.path);
        server = std::make_unique<StreamServer>(paths);
        ASSERT_TRUE(server->ok());
        // As --server A=127.0.0.1:port does; the window builds its catalogue from it.
        ASSERT_TRUE(mMMS::SetServer('A', QStringLiteral("127.0.0.1:%1").arg(server->port())));
        EngineWindowTest::SetUp();
    }
    void TearDown() override {
        EngineWindowTest::TearDown();
        mMMS::SetServer('A', QStringLiteral("live-a.livetv.example.net"));
    }

    // The list button, then a left press on the name at `position` of the page.
    void chooseAt(int16_t position) {
        if (!form->VideoListBox.Visible())
            form->tolTVList_Click(int16_t(FindButtonRow(*form, toolbar::TVListButton)));
        const channel_list::TwipPoint cell = channel_list::CellOrigin(position, form->Grid.PageColumns);
        const QPointF pixel((cell.X + 300) / 15.0, (cell.Y + 200) / 15.0);
        QWidget* canvas = form->Box_TVs.widget();
        QMouseEvent press(QEvent::MouseButtonPress, pixel, canvas->mapToGlobal(pixel), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &press);
    }

    std::unique_ptr<StreamServer> server;
};

}  // namespace

TEST_F(RapidSwitching, TwentyChoicesInTwoSecondsEndWithTheLastOnePlayingAlone) {
    ASSERT_GE(form->Grid.PageSize, 10) << "the first page holds all the channels chosen";

    // The level of threads with a channel playing: the engine's own and Qt's.
    chooseAt(PageOneOfServerA[0].position);
    ASSERT_TRUE(waitFor([&] { return state() == media::psPlaying; }, 30000)) << caption().toStdString();
    waitFor([] { return false; }, 1000);
    const QStringList threadsBefore = Threads();

    QElapsedTimer clock;
    clock.start();
    const Channel* last = nullptr;
    for (int choice = 1; choice <= 20; ++choice) {
        last = &PageOneOfServerA[size_t(choice) % std::size(PageOneOfServerA)];
        chooseAt(last->position);
        ASSERT_EQ(mMMS::SelectedChannel, mMMS::Channels->Item(last->position));
        waitFor([&] { return clock.elapsed() >= choice * 100; }, 1000);
    }

    const QString address = server->url(QLatin1String(last->path));
    ASSERT_TRUE(waitFor([&] { return state() == media::psPlaying; }, 30000)) << caption().toStdString();
    EXPECT_EQ(form->WMPlayer->URL(), address);
    EXPECT_FALSE(form->VideoListBox.Visible());
    // The streams given up close their connections: one is left, and stays alone.
    EXPECT_TRUE(waitFor([&] { return ConnectionsTo(server->port()) == 1; }, 10000)) << ConnectionsTo(server->port());
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(ConnectionsTo(server->port()), 1);
    // (It may buffer a moment on a loaded machine, and plays on.)
    EXPECT_TRUE(waitFor([&] { return state() == media::psPlaying; }, 10000)) << caption().toStdString();

    // No more threads than before, give or take the idle workers that mpv's and
    // Qt's thread pools keep for a while after a burst of work. Another engine
    // would bring threads of its own (core, demuxer, video and audio output).
    // One video output and one demuxer: one engine with one stream. (A thread
    // takes its creator's name until it names itself, so the decoder's workers
    // show under the engine core's name; the counts are read once they settle.)
    QStringList threadsAfter;
    const bool settled = waitFor(
        [&] {
            threadsAfter = Threads();
            return threadsAfter.count(QStringLiteral("mpv/vo")) == 1 &&
                   threadsAfter.count(QStringLiteral("mpv/demux")) == 1 &&
                   threadsAfter.size() <= threadsBefore.size() + 2;
        },
        10000);
    EXPECT_TRUE(settled) << "before: " << threadsBefore.join(", ").toStdString()
                         << "\nafter: " << threadsAfter.join(", ").toStdString();
}
