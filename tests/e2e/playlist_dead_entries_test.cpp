// A playlist of 30 dead entries, two pages of the list, with the real engine
// in the real window: servers that refuse, never answer, answer 404 or answer
// with something that is no stream. The window never freezes, each click ends stopped with the reason
// in the caption, and resting on the dead names in turn leaves no connection
// open at the servers. An entry's user agent and referrer reach its server.
#include "catalogue/catalogue.h"
#include "channel_list/page_geometry.h"
#include "channel_list/preroll_dwell.h"
#include "support/engine_window.h"
#include "support/fixed_http_server.h"
#include "support/stream_server.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr int Patience = 30000;  // ms for an engine verdict on a loaded machine

// The kinds of dead entry and how many of each the playlist holds: quick
// failures mostly, and a few silent servers (each costs the connect timeout
// when clicked).
enum class Dead { Refused, Silent, Missing, Page, Garbage, MmsRefused };
struct DeadKind {
    Dead kind;
    const char* name;
    int count;
};
constexpr DeadKind DeadKinds[] = {
    {Dead::Refused, "拒绝连接 refused", 6}, {Dead::Silent, "不回答 silent", 3}, {Dead::Missing, "HTTP 404 missing", 6},
    {Dead::Page, "网页 not a stream", 5},   {Dead::Garbage, "乱码 garbage", 5}, {Dead::MmsRefused, "MMS refused", 4},
};

class DeadEntries : public EngineWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(http.ok());
        // The kinds in turn, each entry with an address of its own; the third is an HTTP 404.
        std::vector<catalogue::Channel> channels;
        const int rounds = std::ranges::max(DeadKinds, {}, &DeadKind::count).count;
        for (int round = 1; round <= rounds; ++round)
            for (const DeadKind& k : DeadKinds)
                if (round <= k.count) {
                    catalogue::Channel c;
                    c.name = QStringLiteral("%1 %2").arg(QString::fromUtf8(k.name)).arg(round);
                    c.address = address(k.kind, round);
                    channels.push_back(c);
                }
        // The last one sends its own request headers, with the characters that
        // separate mpv's per-file options; its path is not served (404).
        catalogue::Channel headers;
        headers.name = QStringLiteral("请求头 headers");
        headers.address = http.url("headers.ts");
        headers.requests.userAgent = QStringLiteral("TestAgent/1.0 (X11, Linux), quote\" equals= 中文");
        headers.requests.referrer = QStringLiteral("https://example.test/watch?a=1,b=2");
        channels.push_back(headers);
        catalogue::UsePlaylist(std::move(channels));
        EngineWindowTest::SetUp();
        ASSERT_EQ(catalogue::Count(), 30);
    }
    void TearDown() override {
        EngineWindowTest::TearDown();
        catalogue::UseBuiltIn();
    }

    // The address of the `n`th dead entry of a kind; the server answers for its path from now on.
    QString address(Dead kind, int n) {
        const QString number = QString::number(n);
        switch (kind) {
            case Dead::Refused: return QStringLiteral("http://127.0.0.1:%1/live-%2.ts").arg(UnusedPort()).arg(n);
            case Dead::Silent:
                http.serve("silent-" + number + ".ts", FixedHttpServer::Silent, {});
                return http.url("silent-" + number + ".ts");
            case Dead::Missing: return http.url("missing-" + number + ".m3u8");
            case Dead::Page:
                http.serve("page-" + number + ".html", 200, "<!DOCTYPE html><html><body>no stream here</body></html>",
                           "text/html");
                return http.url("page-" + number + ".html");
            case Dead::Garbage:
                http.serve("garbage-" + number + ".ts", 200, QByteArray(64 * 1024, 'x'), "video/mp2t");
                return http.url("garbage-" + number + ".ts");
            case Dead::MmsRefused: return QStringLiteral("mms://127.0.0.1:%1/zb%2").arg(UnusedPort()).arg(10 + n);
        }
        return {};
    }

    // Shows the list at the page that holds catalogue entry `index`, turning
    // its pages with the wheel, and gives a point inside that entry's name.
    std::pair<float, float> on(int16_t index) {
        if (!form->VideoListBox.Visible())
            form->tolTVList_Click(0);
        for (int turns = 0; turns < 10 && (index < form->Grid.PageFirst || index > form->Grid.PageLast); ++turns)
            form->Box_TVs_MouseWheel(index > form->Grid.PageLast ? -120 : 120, 0);
        EXPECT_TRUE(form->Grid.PageFirst <= index && index <= form->Grid.PageLast) << index;
        const channel_list::TwipPoint cell =
            channel_list::CellOrigin(int16_t(index - form->Grid.PageFirst + 1), form->Grid.PageColumns);
        return {float(cell.X + 100), float(cell.Y + 100)};
    }

    FixedHttpServer http;
};

}  // namespace

TEST_F(DeadEntries, EachClickEndsStoppedWithItsReasonAndTheWindowGoesOn) {
    for (int16_t position = 1; position <= catalogue::Count(); ++position) {
        const QString name = catalogue::Name(position);
        const auto [x, y] = on(position);
        form->Box_TVs_MouseDown(1, 0, x, y);
        EXPECT_EQ(form->WMPlayer->URL(), catalogue::Address(position)) << name.toStdString();
        // The window works while the engine tries: the status timer ticks.
        EXPECT_TRUE(ticking()) << name.toStdString();
        EXPECT_TRUE(waitFor([&] { return state() == media::psStopped; }, Patience))
            << name.toStdString() << ": state " << state();
        EXPECT_TRUE(waitFor([&] { return !caption().isEmpty(); }, 2000)) << name.toStdString();
        EXPECT_NE(caption(), QStringLiteral("已停止")) << name.toStdString() << ": a reason, not a plain stop";
        EXPECT_TRUE(ticking()) << name.toStdString();
    }
}

TEST_F(DeadEntries, AnEntrysUserAgentAndReferrerReachItsServerAndNoOtherEntrys) {
    const int16_t last = int16_t(catalogue::Count());
    for (int16_t position : {last, int16_t(3), last}) {
        const auto [x, y] = on(position);
        form->Box_TVs_MouseDown(1, 0, x, y);
        EXPECT_TRUE(waitFor([&] { return state() == media::psStopped; }, Patience));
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
