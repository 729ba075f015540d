// One channel, several sources: a playlist's entries of one channel are shown
// once and say how many sources they have on hover; a click plays the first
// source not found dead, a source that fails is followed at once by the next
// (the caption says so) until the channel is given up; --all-sources shows
// every entry.
#include "channel_list/preroll_dwell.h"
#include "health_fixture.h"

using namespace health_test;

namespace {

class ChannelSources : public HealthMarks {
protected:
    void SetUp() override {
        HealthMarks::SetUp();
        server.serve("ts", {Server::head(200, "video/mp2t") + TransportStream()});
        server.serve("ts2", {Server::head(200, "video/mp2t") + TransportStream()});
        server.serve("ts3", {Server::head(200, "video/mp2t") + TransportStream()});
        catalogue::Channel five = entry("Five", server.url("five"));
        five.tvgId = QStringLiteral("five.tv");
        catalogue::Channel fiveAgain = entry("5 Again", server.url("five-again"));
        fiveAgain.tvgId = QStringLiteral("FIVE.tv");
        channels = {entry("CCTV-1 [HD]", server.url("gone")),   entry("湖南卫视", server.url("ts")), five,
                    entry("cctv-1（备用）", server.url("ts2")), entry("CCTV-1", server.url("ts3")),  fiveAgain};
    }
    // The player ends by itself, as one that failed, and the status timer sees it.
    void fail(const QString& why) {
        player->state = media::psStopped;
        player->statusText = why;
        form->Tm_Play_Timer();
    }

    std::vector<catalogue::Channel> channels;
};

}  // namespace

TEST_F(ChannelSources, AChannelIsShownOnceAndItsSourcesAreTriedInTurn) {
    usePlaylist(channels);
    EXPECT_EQ(form->Grid.Count(), 3);
    EXPECT_EQ(form->Grid.PageLast, 3);
    for (const auto& [position, entry] : {std::pair{1, 1}, {2, 2}, {3, 3}})
        EXPECT_EQ(form->Grid.IndexAt(position), entry);
    ASSERT_TRUE(pageMarked());
    EXPECT_EQ(look(1), "white");  // its first source is dead, the others are not
    moveOnto(1);
    EXPECT_EQ(caption(), QStringLiteral("CCTV-1 [HD] · 3 个来源"));
    moveOnto(3);
    EXPECT_EQ(caption(), QStringLiteral("Five · 2 个来源 · 服务器返回 404"));  // neither is found

    // The first source was found dead: a rest on the name prerolls the second, and a click plays it.
    moveOnto(1);
    pump(channel_list::PrerollDwellMs + 300);
    EXPECT_EQ(player->calls.back(), "preroll=" + server.url("ts2"));
    pressOn(1);
    EXPECT_EQ(player->url, server.url("ts2"));
    fail(QStringLiteral("连接超时"));
    EXPECT_EQ(player->url, server.url("ts3"));
    EXPECT_EQ(caption(), QStringLiteral("来源无法播放（连接超时），正在尝试第 3 个来源，共 3 个"));
    EXPECT_FALSE(form->VideoStopBox.Visible());
    EXPECT_FALSE(form->EndReasonShown);
    // The last one fails too: the channel is given up, the stop picture says why.
    fail(QStringLiteral("连接失败"));
    EXPECT_EQ(player->url, server.url("ts3"));
    EXPECT_TRUE(form->VideoStopBox.Visible());
    EXPECT_EQ(form->lbl_Status.Caption(), QStringLiteral("连接失败"));

    // Every source is dead now: grey, with the first source's reason.
    form->tolTVList_Click(0);
    EXPECT_EQ(look(1), "grey ✕");
    moveOnto(2);
    moveOnto(1);
    EXPECT_EQ(caption(), QStringLiteral("CCTV-1 [HD] · 3 个来源 · 服务器返回 404"));
    // Clicked all the same, it is tried again from its first source; one that plays ends the turn.
    pressOn(1);
    EXPECT_EQ(player->url, server.url("gone"));
    fail(QStringLiteral("连接失败"));
    EXPECT_EQ(player->url, server.url("ts2"));
    player->state = media::psPlaying;
    form->Tm_Play_Timer();
    fail(QStringLiteral("网络中断"));  // it played: its end is no failed start
    EXPECT_EQ(player->url, server.url("ts2"));
    EXPECT_TRUE(form->VideoStopBox.Visible());
    form->tolTVList_Click(0);
    EXPECT_EQ(look(1), "white");
}

TEST_F(ChannelSources, AllSourcesShowsEveryEntryAsItIsInTheFile) {
    form->AllSources = true;
    usePlaylist(channels);
    EXPECT_EQ(form->Grid.Count(), 6);
    for (int16_t position = 1; position <= 6; ++position)
        EXPECT_TRUE(showsName(position, position)) << position;
    ASSERT_TRUE(pageMarked());
    EXPECT_EQ(look(1), "grey ✕");
    moveOnto(5);
    EXPECT_EQ(caption(), QStringLiteral("CCTV-1"));
    // A failed start has no other source to go to.
    pressOn(4);
    fail(QStringLiteral("连接失败"));
    EXPECT_EQ(player->url, server.url("ts2"));
    EXPECT_TRUE(form->VideoStopBox.Visible());
}
