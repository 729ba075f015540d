// The channel check in the window: the page shown is checked against servers
// on 127.0.0.1, dead names are drawn grey with their mark and say why on
// hover, alive ones stay white; the checks start nearest to the pointer, end
// with every connection closed when a channel starts, wait while one
// connects, and are remembered in the cache file; what plays outranks what a
// check found; the channel keys pass over dead channels; the built-in
// catalogue is checked the same way.
#include "health_fixture.h"
#include "support/stream_server.h"

#include <QCursor>

using namespace health_test;

TEST_F(HealthMarks, DeadNamesAreGreyWithTheirReasonAndAliveOnesWhite) {
    const int refused = UnusedPort();
    server.serve("ts", {Server::head(200, "video/mp2t") + TransportStream()});
    server.serve("ts2", {Server::head(200, "video/mp2t") + TransportStream()});
    server.serve("page", {Server::head(200, "text/html") + "<html>gone</html>"});
    server.serve("silent", {{}, Server::Then::Hold});
    struct Case {
        QString address;
        const char* look;
        const char* reason;  // in the hover caption; none for an alive one
    };
    const Case cases[] = {
        {server.url("ts"), "white", nullptr},
        {server.url("missing"), "grey ✕", "服务器返回 404"},
        {server.url("page"), "grey ✕", "不是视频流"},
        {QStringLiteral("http://127.0.0.1:%1/live").arg(refused), "grey ✕", "无法连接"},
        {QStringLiteral("http://nowhere.invalid/live.ts"), "grey ✕", "找不到服务器"},
        {server.url("silent"), "grey ✕", "没有响应"},
        {server.url("ts2"), "white", nullptr},
    };
    std::vector<catalogue::Channel> channels;
    for (const Case& c : cases)
        channels.push_back(entry(QStringLiteral("频道%1").arg(channels.size() + 1), c.address));
    // The entry's own request settings go with its check.
    channels[0].requests = {QStringLiteral("TestAgent/2.0"), QStringLiteral("http://example.test/watch")};
    usePlaylist(channels);
    ASSERT_TRUE(pageMarked());

    for (int16_t position = 1; position <= int16_t(std::size(cases)); ++position) {
        const Case& c = cases[position - 1];
        EXPECT_EQ(look(position), c.look) << position;
        moveOnto(position);
        const QString name = catalogue::Name(position);
        EXPECT_EQ(caption(), c.reason ? name + " · " + QString::fromUtf8(c.reason) : name) << position;
    }
    QByteArray first;
    for (const QByteArray& head : server.requests())
        if (head.startsWith("GET /ts "))
            first = head;
    EXPECT_TRUE(first.contains("User-Agent: TestAgent/2.0\r\n")) << first.constData();
    EXPECT_TRUE(first.contains("Referer: http://example.test/watch\r\n")) << first.constData();
    // Each once: the page drawn again asks again only for what has no verdict.
    form->LoadTVPage(1);
    RunUntil([] { return false; }, 100ms);
    EXPECT_EQ(requestsFor(server.url("ts")), 1);
    EXPECT_EQ(requestsFor(server.url("missing")), 1);
}

TEST_F(HealthMarks, ChecksStartNearThePointerEndWithTheListAndWaitWhileAChannelConnects) {
    std::vector<catalogue::Channel> channels;
    for (int i = 1; i <= 10; ++i) {
        server.serve(QStringLiteral("s%1").arg(i), {{}, Server::Then::Hold});
        channels.push_back(entry(QStringLiteral("频道%1").arg(i), server.url(QStringLiteral("s%1").arg(i))));
    }
    useChecker({}, 60s);  // silent servers stay silent for the whole test
    catalogue::UsePlaylist(channels);
    canvas(8800, 5850, 2, 10);
    // The pointer on the last name (right column, bottom row) when the page shows.
    const TwipPoint last = cell(10);
    QCursor::setPos(form->Box_TVs.widget()->mapToGlobal(QPoint((last.X + 100) / 15, (last.Y + 100) / 15)));
    form->CatalogueInUse();
    ASSERT_TRUE(RunUntil([&] { return server.openConnections() == 4; }, 5s));
    RunUntil([] { return false; }, 100ms);
    // Four at once, the nearest: the pointer's column, from the bottom up.
    QStringList asked;
    for (const QByteArray& head : server.requests())
        asked << QString::fromLatin1(head.mid(4, head.indexOf(' ', 4) - 4));
    asked.sort();
    EXPECT_EQ(asked, QStringList({"/s10", "/s4", "/s6", "/s8"}));

    // A channel starts: every connection is closed before its address goes to the player.
    pressOn(3);
    EXPECT_EQ(player->url, channels[2].address);
    EXPECT_EQ(server.openConnections(), 0);
    RunUntil([] { return false; }, 100ms);
    EXPECT_EQ(server.connections(), 4);

    // The list again: the checks go on; a channel connecting (the one started,
    // or a preroll) holds them.
    form->tolTVList_Click(0);
    ASSERT_TRUE(RunUntil([&] { return server.openConnections() == 4; }, 5s));
    player->state = media::psTransitioning;
    form->Tm_Play_Timer();
    EXPECT_EQ(server.openConnections(), 0);
    player->state = media::psStopped;
    form->Tm_Play_Timer();
    ASSERT_TRUE(RunUntil([&] { return server.openConnections() == 4; }, 5s));
    player->prerollConnecting = true;
    form->Tm_Play_Timer();
    EXPECT_EQ(server.openConnections(), 0);
    player->prerollConnecting = false;
    form->Tm_Play_Timer();
    EXPECT_TRUE(RunUntil([&] { return server.openConnections() == 4; }, 5s));
}

TEST_F(HealthMarks, VerdictsAreKeptForSixHoursInTheCacheFile) {
    std::vector<catalogue::Channel> channels = {entry("活", server.url("ts")), entry("死", server.url("missing"))};
    server.serve("ts", {Server::head(200, "video/mp2t") + TransportStream()});
    usePlaylist(channels);
    ASSERT_TRUE(pageMarked());
    const QDateTime found = QDateTime::currentDateTimeUtc();
    ASSERT_EQ(server.connections(), 2);

    struct Case {
        const char* when;
        std::chrono::hours later;
        const char* dead;  // how the dead one is drawn at once
        int connections;   // the server's, in all, once the page is checked
    };
    const Case cases[] = {
        {"the next session", 1h, "grey ✕", 2},
        {"after six hours", 7h, "white", 4},
    };
    for (const Case& c : cases) {
        form->UseChecker(nullptr);  // the session ends: its verdicts go to the file
        useChecker([found, later = c.later] { return found.addSecs(std::chrono::seconds(later).count()); });
        form->LoadTVPage(1);
        EXPECT_EQ(look(2), c.dead) << c.when;
        EXPECT_EQ(look(1), "white") << c.when;
        ASSERT_TRUE(pageMarked()) << c.when;
        EXPECT_EQ(server.connections(), c.connections) << c.when;
        EXPECT_EQ(look(2), "grey ✕") << c.when;
    }
}

TEST_F(HealthMarks, WhatPlaysOutranksWhatAChecksFoundWithChecksOff) {
    form->CheckPages = false;  // --no-check
    usePlaylist({entry("一", server.url("ts1")), entry("二", server.url("ts2"))});
    RunUntil([] { return false; }, 100ms);
    EXPECT_EQ(server.connections(), 0);

    // A start that fails: the channel is marked dead with the player's reason.
    pressOn(2);
    player->state = media::psStopped;
    player->statusText = QStringLiteral("连接超时");
    form->Tm_Play_Timer();
    EXPECT_TRUE(form->VideoStopBox.Visible());  // given up as before: its only source failed
    form->tolTVList_Click(0);
    EXPECT_EQ(look(2), "grey ✕");
    moveOnto(2);
    EXPECT_EQ(caption(), QStringLiteral("二 · 没有响应"));

    // A dead channel can still be clicked; it plays now: alive again.
    pressOn(2);
    EXPECT_EQ(player->url, server.url("ts2"));
    player->state = media::psPlaying;
    form->Tm_Play_Timer();
    form->tolTVList_Click(0);
    EXPECT_EQ(look(2), "white");
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(HealthMarks, TheChannelKeysPassOverDeadChannelsAndSaySo) {
    std::vector<catalogue::Channel> channels;
    for (int i = 1; i <= 8; ++i) {  // 1, 5 and 8 alive; the others not found
        const bool alive = i == 1 || i == 5 || i == 8;
        const QString path = QStringLiteral("%1%2").arg(alive ? "ts" : "gone").arg(i);
        if (alive)
            server.serve(path, {Server::head(200, "video/mp2t") + TransportStream()});
        channels.push_back(entry(QStringLiteral("频道%1").arg(i), server.url(path)));
    }
    usePlaylist(channels);
    ASSERT_TRUE(pageMarked());
    pressOn(1);
    player->state = media::psPlaying;

    struct Step {
        Qt::Key key;
        int16_t plays;
        const char* caption;
        int16_t prerolls;
    };
    const Step steps[] = {
        {Qt::Key_Down, 5, "5 频道5（跳过 3 个无法播放的频道）", 8},
        {Qt::Key_Down, 8, "8 频道8（跳过 2 个无法播放的频道）", 1},
        {Qt::Key_Down, 1, "1 频道1", 5},
        {Qt::Key_Up, 8, "8 频道8", 5},
    };
    for (const Step& s : steps) {
        player->calls.clear();
        pressKey(form->widget(), s.key);
        EXPECT_EQ(player->url, channels[size_t(s.plays - 1)].address) << s.caption;
        EXPECT_EQ(caption(), QString::fromUtf8(s.caption));
        EXPECT_TRUE(player->calls.contains("preroll=" + channels[size_t(s.prerolls - 1)].address)) << s.caption;
    }
    // Every other channel dead: the key goes to the plain next one.
    for (int i : {1, 5})
        form->Health->mark(channels[size_t(i - 1)].address, health::State::Dead, health::Reason::CannotConnect);
    pressKey(form->widget(), Qt::Key_Down);
    EXPECT_EQ(player->url, channels[0].address);
    EXPECT_EQ(caption(), QStringLiteral("1 频道1"));
}

// The built-in catalogue, server A pointed at the test's server (MMS over
// HTTP) and the other servers' names unknown to the test's resolver.
class BuiltInHealth : public HealthMarks {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        ASSERT_TRUE(mMMS::SetServer('A', QStringLiteral("127.0.0.1:%1").arg(server.port())));
        HealthMarks::SetUp();
    }
    void TearDown() override {
        HealthMarks::TearDown();
        mMMS::SetServer('A', QStringLiteral("live-a.livetv.example.net"));
    }
};

TEST_F(BuiltInHealth, TheBuiltInCatalogueIsCheckedTheSameWay) {
    server.serve("zb12", {Server::head(200, "application/octet-stream") + "$H\x01\x02"});
    threePages(1);
    ASSERT_TRUE(pageMarked());
    // 1 plays; 2 to 6 and 8 to 10 are on server A but not found; 7 (东南卫视) is on server B.
    for (int16_t position = 1; position <= 10; ++position) {
        EXPECT_EQ(look(position), position == 1 ? "white" : "grey ✕") << position;
        moveOnto(position);
        const QString reason = position == 1 ? "" : position == 7 ? " · 找不到服务器" : " · 服务器返回 404";
        EXPECT_EQ(caption(), catalogue::Name(position) + reason) << position;
    }
    const QByteArray mms = server.requests().value(0);
    EXPECT_TRUE(mms.contains("User-Agent: NSPlayer/")) << mms.constData();
    EXPECT_EQ(resolver->asked(), QStringList{"live-b.livetv.example.net"});
}
