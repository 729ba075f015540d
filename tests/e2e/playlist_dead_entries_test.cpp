// A playlist of dead entries with the real engine in the real window: servers
// that refuse, never answer, answer 404 or answer with something that is no
// stream. The window never freezes, each click ends stopped with the reason
// in the caption, and resting on the dead names in turn leaves no connection
// open at the servers. An entry's user agent and referrer reach its server.
#include "catalogue/catalogue.h"
#include "channel_list/page_geometry.h"
#include "channel_list/preroll_dwell.h"
#include "support/engine_window.h"
#include "support/fixed_http_server.h"
#include "support/stream_server.h"

#include <gtest/gtest.h>

namespace {

constexpr int Patience = 30000;  // ms for an engine verdict on a loaded machine

class DeadEntries : public EngineWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(http.ok());
        http.serve("silent.ts", FixedHttpServer::Silent, {});
        http.serve("page.html", 200, "<!DOCTYPE html><html><body>no stream here</body></html>", "text/html");
        http.serve("garbage.ts", 200, QByteArray(64 * 1024, 'x'), "video/mp2t");
        const QString dead[][2] = {
            {"拒绝连接 refused", QStringLiteral("http://127.0.0.1:%1/live.ts").arg(UnusedPort())},
            {"不回答 silent", http.url("silent.ts")},
            {"HTTP 404 missing", http.url("missing.m3u8")},
            {"网页 not a stream", http.url("page.html")},
            {"乱码 garbage", http.url("garbage.ts")},
            {"MMS refused", QStringLiteral("mms://127.0.0.1:%1/zb11").arg(UnusedPort())},
            {"请求头 headers", http.url("headers.ts")},
        };
        std::vector<catalogue::PlaylistChannel> channels;
        for (const auto& d : dead) {
            catalogue::PlaylistChannel c;
            c.name = d[0];
            c.address = d[1];
            channels.push_back(c);
        }
        // Values with the characters that separate mpv's per-file options.
        channels.back().userAgent = QStringLiteral("TestAgent/1.0 (X11, Linux), quote\" equals= 中文");
        channels.back().referrer = QStringLiteral("https://example.test/watch?a=1,b=2");
        catalogue::UsePlaylist(std::move(channels));
        EngineWindowTest::SetUp();
    }
    void TearDown() override {
        EngineWindowTest::TearDown();
        catalogue::UseBuiltIn();
    }

    // A point inside the name at list position `position` of the canvas.
    std::pair<float, float> on(int16_t position) const {
        const channel_list::TwipPoint cell = channel_list::CellOrigin(position, form->PageColumns);
        return {float(cell.X + 100), float(cell.Y + 100)};
    }
    void showList() {
        if (!form->VideoListBox.Visible())
            form->tolTVList_Click(0);
    }

    FixedHttpServer http;
};

}  // namespace

TEST_F(DeadEntries, EachClickEndsStoppedWithItsReasonAndTheWindowGoesOn) {
    for (int16_t position = 1; position <= catalogue::Count(); ++position) {
        const QString name = catalogue::Name(position);
        showList();
        const auto [x, y] = on(position);
        form->Box_TVs_MouseDown(1, 0, x, y);
        EXPECT_EQ(form->WMPlayer->URL(), catalogue::Address(position)) << name.toStdString();
        // The window works while the engine tries: the status timer ticks.
        EXPECT_TRUE(ticking()) << name.toStdString();
        EXPECT_TRUE(waitFor([&] { return state() == platform::psStopped; }, Patience))
            << name.toStdString() << ": state " << state();
        EXPECT_TRUE(waitFor([&] { return !caption().isEmpty(); }, 2000)) << name.toStdString();
        EXPECT_NE(caption(), QStringLiteral("已停止")) << name.toStdString() << ": a reason, not a plain stop";
        EXPECT_TRUE(ticking()) << name.toStdString();
    }
}

TEST_F(DeadEntries, AnEntrysUserAgentAndReferrerReachItsServerAndNoOtherEntrys) {
    showList();
    const int16_t last = int16_t(catalogue::Count());
    for (int16_t position : {last, int16_t(3), last}) {
        showList();
        const auto [x, y] = on(position);
        form->Box_TVs_MouseDown(1, 0, x, y);
        EXPECT_TRUE(waitFor([&] { return state() == platform::psStopped; }, Patience));
    }
    QList<QByteArray> headers, missing;
    for (const QByteArray& request : http.requests())
        (request.startsWith("GET /headers.ts ") ? headers : missing) << request;
    ASSERT_FALSE(headers.isEmpty());
    for (const QByteArray& request : headers) {
        EXPECT_TRUE(request.contains(
            "\r\nUser-Agent: TestAgent/1.0 (X11, Linux), quote\" equals= \xE4\xB8\xAD\xE6\x96\x87\r\n"))
            << request.toStdString();
        EXPECT_TRUE(request.contains("\r\nReferer: https://example.test/watch?a=1,b=2\r\n")) << request.toStdString();
    }
    for (const QByteArray& request : missing) {
        EXPECT_FALSE(request.contains("TestAgent")) << request.toStdString();
        EXPECT_FALSE(request.contains("Referer:")) << request.toStdString();
    }
}

TEST_F(DeadEntries, RestingOnDeadNamesInTurnLeavesNoConnectionOpen) {
    showList();
    for (int16_t position = 1; position <= catalogue::Count(); ++position) {
        const auto [x, y] = on(position);
        form->Box_TVs_MouseMove(0, 0, x, y);
        waitFor([] { return false; }, channel_list::PrerollDwellMs + 600);
        EXPECT_TRUE(ticking()) << position;
        // A newer rest replaces the older preroll: at most the one resting is connected.
        EXPECT_LE(http.openConnections(), 1) << position;
    }
    EXPECT_GE(http.connections(), 2);  // the rests did reach the server
    // Away from the names, the last preroll ends by itself (its stream fails or its time runs out).
    form->Box_TVs_MouseMove(0, 0, 1, 1);
    EXPECT_TRUE(waitFor([&] { return http.openConnections() == 0; }, Patience + 10000))
        << http.openConnections() << " connections still open";
}
