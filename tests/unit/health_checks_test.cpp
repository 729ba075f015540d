// What the channel check makes of each way a server answers -- streams,
// playlists, pages, errors, redirects, silence, floods, resets -- against
// servers on 127.0.0.1, and what the servers received from it.
#include "health/checker.h"

#include "support/checker_results.h"
#include "support/misbehaving_http_server.h"
#include "support/stream_server.h"
#include "support/table_resolver.h"
#include "support/tls_http_server.h"
#include "support/unreachable_port.h"

#include <gtest/gtest.h>

namespace {

using Server = MisbehavingHttpServer;
using Then = Server::Then;

// Short enough that every silent case ends in a blink, long enough for three requests on a busy machine.
constexpr std::chrono::milliseconds TimeLimit{300};

// Two transport stream packets (sync bytes and stuffing).
QByteArray TransportStream() {
    // Each transport stream packet is 188 bytes, so the sync byte goes at offsets 0 and 188 and
    // the rest stays as stuffing. The result is a 376-byte body that the cases below serve as
    // typed, as text and with no type, and all three are expected to be alive.
    QByteArray packets(2 * 188, '\xFF');
    packets[0] = packets[188] = 0x47;
    return packets;
}

// Builds a 302 head whose extra head line is the Location field. `to` is written verbatim, so the
// same helper covers a relative path, a file: address and an absolute URL with a name and port.
QByteArray Redirect(const QByteArray& to) {
    return Server::head(302, "text/html", "Location: " + to + "\r\n");
}

// Members are built in the order declared, so resolver exists before checker's initializer reads
// it. They are destroyed in reverse order, so the checker goes before the server and the resolver.
class HealthChecks : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        // tv.test is the only name the resolver knows, and it maps to the loopback server. Every
        // other name, such as nowhere.invalid, is expected to give the cannot-find-server reason.
        resolver->add(QStringLiteral("tv.test"), QHostAddress(QHostAddress::LocalHost));
    }
    std::shared_ptr<TableResolver> resolver = std::make_shared<TableResolver>();
    Server server;
    // Every check in this fixture runs under TimeLimit. This limit is what the silent, dripping
    // and unreachable cases run into.
    health::Checker checker{{{}, resolver, TimeLimit, {}}};
};

// All cases run as one batch on one checker and share its queue. Each job's key is its case's
// index in cases, which is how every verdict is matched back to its expected text at the end.
TEST_F(HealthChecks, EachWayOfAnsweringGetsItsVerdictAndReason) {
    const QByteArray ts = TransportStream();
    const QByteArray hls = "application/vnd.apple.mpegurl";
    const QByteArray master = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nv/index.m3u8\n";
    // Builds a one-segment media playlist. `key`, when given, is a whole tag line placed before
    // EXTINF, as the encrypted case uses.
    const auto media = [](const QByteArray& segment, const QByteArray& key = {}) {
        return "#EXTM3U\n#EXT-X-TARGETDURATION:2\n" + key + "#EXTINF:2.0,\n" + segment + "\n";
    };
    // One port whose connection is never answered and one with no listener. Their cases expect the
    // no-answer reason and the cannot-connect reason respectively.
    const UnreachablePort unreachable;
    const int refused = UnusedPort();
    struct Case {
        const char* why;
        QString address;
        const char* verdict;  // "alive", "unknown", or why it is dead
    };
    // The answers, by path; a case's address names one of them or another server.
    const auto serve = [&](const char* path, const Server::Answer& answer, const char* scheme = "http") {
        // Registers the answer under path and returns that path's URL with the given scheme. The
        // server stays plain HTTP, so serve("tls", ..., "https") gives an https URL to a server
        // that speaks no TLS, and mms URLs reach it as MMS over HTTP.
        server.serve(QString::fromLatin1(path), answer);
        return server.url(QString::fromLatin1(path), QString::fromLatin1(scheme));
    };
    // The serve calls inside this initializer register their answers while the array is built.
    // Answers that are only reached through another answer are added below, still before check
    // runs.
    const Case cases[] = {
        {"a transport stream by its type", serve("ts/typed", {Server::head(200, "video/mp2t") + ts}), "alive"},
        {"a transport stream labelled as text", serve("ts/text", {Server::head(200, "text/plain") + ts}), "alive"},
        {"a transport stream with no type", serve("ts/untyped", {Server::head(200, {}) + ts}), "alive"},
        {"bytes labelled as bytes", serve("bytes", {Server::head(200, "application/octet-stream") + "\x01\x02\x03"}),
         "alive"},
        {"radio with an ICY status line",
         serve("radio", {"ICY 200 OK\r\nicy-name: R\r\nContent-Type: audio/mpeg\r\n\r\n\xFF\xFB\x90\x00"}), "alive"},
        {"an HTML page", serve("page", {Server::head(200, "text/html; charset=utf-8") + "<html>TV</html>"}),
         "不是视频流"},
        {"an error text", serve("text", {Server::head(200, "text/plain") + "Gone. Try again later.\n"}), "不是视频流"},
        {"not found", server.url(QStringLiteral("missing")), "服务器返回 404"},
        {"forbidden", serve("forbidden", {Server::head(403, "text/html")}), "服务器返回 403"},
        {"unavailable", serve("busy", {Server::head(503, {})}), "服务器返回 503"},
        {"garbage instead of HTTP", serve("garbage", {"SSH-2.0-OpenSSH_9.2\r\n"}), "不是视频流"},
        // HLS: the playlist, the first variant's, the first segment's first bytes.
        {"HLS, master to variant to segment", serve("hls/master.m3u8", {Server::head(200, hls) + master}), "alive"},
        {"HLS, a segment that is not there", serve("hls/gone.m3u8", {Server::head(200, hls) + media("nothing.ts")}),
         "服务器返回 404"},
        {"HLS, a playlist without segments", serve("hls/empty.m3u8", {Server::head(200, hls) + "#EXTM3U\n"}),
         "不是视频流"},
        {"HLS, a page at the playlist's address", serve("hls/page.m3u8", {Server::head(200, "text/html") + "<p>"}),
         "不是视频流"},
        {"HLS, a text that is no playlist", serve("hls/text.m3u8", {Server::head(200, "text/plain") + "Sorry\n"}),
         "不是视频流"},
        {"HLS, a segment that is a page", serve("hls/portal.m3u8", {Server::head(200, hls) + media("portal.ts")}),
         "不是视频流"},
        {"HLS, an encrypted segment (bytes of no format)",
         serve("hls/secret.m3u8",
               {Server::head(200, hls) + media("secret.ts", "#EXT-X-KEY:METHOD=AES-128,URI=\"key\"\n")}),
         "alive"},
        {"HLS by its first bytes, in chunks, at an address of another kind",
         serve("hls/chunked", {Server::head(200, "text/plain", "Transfer-Encoding: chunked\r\n") +
                               "8\r\n#EXTM3U\n\r\n" + QByteArray::number(media("v/seg0.ts").size() - 8, 16) + "\r\n" +
                               media("v/seg0.ts").mid(8) + "\r\n0\r\n\r\n"}),
         "alive"},
        // Redirects: at most five, within HTTP.
        {"a redirect to the stream", serve("r/once", {Redirect("/ts/typed")}), "alive"},
        {"five redirects", serve("r/5", {Redirect("/r/4")}), "alive"},
        {"six redirects", serve("r/6", {Redirect("/r/5")}), "服务器返回 302"},
        {"a redirect loop", serve("r/loop", {Redirect("/r/loop")}), "服务器返回 302"},
        {"a redirect to a file", serve("r/file", {Redirect("file:///etc/passwd")}), "不是视频流"},
        {"a redirect to a name that resolves",
         serve("r/named", {Redirect("http://tv.test:" + QByteArray::number(server.port()) + "/ts/typed")}), "alive"},
        // Servers that go wrong.
        {"accepts and never answers", serve("silent", {{}, Then::Hold}), "没有响应"},
        {"a byte a second", serve("drip", {Server::head(200, "video/mp2t") + ts, Then::Drip}), "没有响应"},
        {"a stream without end", serve("flood/ts", {Server::head(200, {}), Then::Flood, ts}), "alive"},
        {"text without end", serve("flood/text", {Server::head(200, "text/plain"), Then::Flood, QByteArray(4096, 'x')}),
         "不是视频流"},
        {"resets the connection", serve("reset", {{}, Then::Reset}), "无法连接"},
        {"closes without answering", serve("hangup", {}), "无法连接"},
        {"a refused port", QStringLiteral("http://127.0.0.1:%1/live").arg(refused), "无法连接"},
        {"a host that never answers the connection", QStringLiteral("http://127.0.0.1:%1/").arg(unreachable.port()),
         "没有响应"},
        {"a name that does not resolve", QStringLiteral("http://nowhere.invalid/live.ts"), "找不到服务器"},
        {"a TLS handshake with a server that speaks none", serve("tls", {"HTTP/1.1 400 Bad Request\r\n\r\n"}, "https"),
         "无法连接"},
        // MMS, as MMS over HTTP: the stream header or nothing.
        {"MMS: the stream header",
         serve("mms/live",
               {"HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n"
                "$H\x10\x00\x00\x00\x00\x00"},
               "mms"),
         "alive"},
        {"MMS: the header's own type",
         serve("mms/typed", {Server::head(200, "application/vnd.ms.wms-hdr.asfv1") + "\x30\x26"}, "mms"), "alive"},
        {"MMS: a page", serve("mms/page", {Server::head(200, "text/html") + "<html><body>MMS</body></html>"}, "mms"),
         "不是视频流"},
        {"MMS: not found", QStringLiteral("mms://127.0.0.1:%1/mms/missing").arg(server.port()), "服务器返回 404"},
        // Schemes checked by a connection, and those that cannot be checked.
        {"RTSP: the port answers", QStringLiteral("rtsp://127.0.0.1:%1/live").arg(server.port()), "alive"},
        {"RTSP: a refused port", QStringLiteral("rtsp://127.0.0.1:%1/live").arg(refused), "无法连接"},
        {"RTMP: a name that does not resolve", QStringLiteral("rtmp://nowhere.invalid/live/tv"), "找不到服务器"},
        {"UDP multicast", QStringLiteral("udp://@239.0.0.1:1234"), "unknown"},
        {"SRT", QStringLiteral("srt://127.0.0.1:9000"), "unknown"},
        {"a file", QStringLiteral("file:///tmp/tv.ts"), "unknown"},
    };
    // Relative addresses resolve against the playlist that names them. v/index.m3u8 in
    // hls/master.m3u8 gives hls/v/index.m3u8, whose seg0.ts gives hls/v/seg0.ts. The nothing.ts
    // named by hls/gone.m3u8 resolves to hls/nothing.ts, which is never served, so that case
    // expects 404.
    serve("hls/v/index.m3u8", {Server::head(200, hls) + media("seg0.ts")});
    serve("hls/v/seg0.ts", {Server::head(200, "video/mp2t") + ts});
    // The portal playlist's segment is an HTML page, so the chain ends in the not-a-stream reason
    // even though the playlist itself is valid.
    serve("hls/portal.ts", {Server::head(200, "text/html") + "<html>Log in first</html>"});
    // 4096 copies of one byte, labelled text/plain. The case still expects alive because its
    // playlist carries an EXT-X-KEY line, so the segment's bytes need no recognisable format.
    serve("hls/secret.ts", {Server::head(200, "text/plain") + QByteArray(4096, '\x5A')});
    // r/1 redirects to /ts/typed and each r/i to r/(i-1). So r/5 reaches the stream after exactly
    // five redirects (r/5, r/4, r/3, r/2, r/1), and r/6, whose case redirects it to r/5, needs
    // six, one more than the cases allow.
    for (int i = 1; i <= 4; ++i)
        serve(QStringLiteral("r/%1").arg(i).toLatin1().constData(),
              {Redirect(i == 1 ? "/ts/typed" : "/r/" + QByteArray::number(i - 1))});
    // Each key is jobs.size() read before its push, so keys run 0, 1, 2... in the same order as
    // cases.
    std::vector<health::Job> jobs;
    for (const Case& c : cases)
        jobs.push_back({int(jobs.size()), c.address, {}, {}});
    CheckerResults results(checker);
    checker.check(jobs);
    // Every case, including each one that waits out TimeLimit, must report before the per-job
    // checks below can read verdicts().at() for every key.
    ASSERT_TRUE(results.await(jobs.size()));
    for (const health::Job& job : jobs) {
        const Case& c = cases[job.key];
        const health::Verdict& verdict = results.verdicts().at(job.key);
        EXPECT_EQ(Described(verdict), c.verdict) << c.why << ": " << job.address.toStdString();
        // A verdict must carry a valid check time in every case, including the unknown schemes
        // that make no connection at all.
        EXPECT_TRUE(verdict.checked.isValid()) << c.why;
    }
    // The floods stopped after a small read: the client's buffers and the read bound, far from 1 GB.
    EXPECT_LT(server.bytesSent(), 4 * 1024 * 1024);
    // Every connection is closed by the time its verdict is in.
    EXPECT_TRUE(RunUntil([&] { return server.openConnections() == 0; }, std::chrono::seconds(2)));
}

// Each entry hits its own path, so its request head can be picked out afterwards. Entry 1 carries
// an agent and a referer, 2 carries neither, 3 uses a resolved name, 4 has an agent with CR LF
// inside it, and 5 is MMS with an agent that is expected not to appear.
TEST_F(HealthChecks, RequestsCarryTheEntrysSettingsOrTheEnginesOwn) {
    const QByteArray stream = Server::head(200, "video/mp2t") + TransportStream();
    for (const char* path : {"agent", "plain", "named", "injected"})
        server.serve(QString::fromLatin1(path), {stream});
    // Answered only through job 5's mms address. The MMS framing type and a short body are
    // expected to count as alive.
    server.serve(QStringLiteral("mms"), {Server::head(200, "application/x-mms-framed") + "$H"});
    const QString port = QString::number(server.port());
    const std::vector<health::Job> jobs = {
        {1, server.url(QStringLiteral("agent")), QStringLiteral("TestAgent/1.0"),
         QStringLiteral("http://portal.test/")},
        {2, server.url(QStringLiteral("plain")), {}, {}},
        {3, QStringLiteral("http://tv.test:%1/named").arg(port), {}, {}},
        {4, server.url(QStringLiteral("injected")), QStringLiteral("A\r\nX-Injected: 1"), {}},
        {5, QStringLiteral("mms://127.0.0.1:%1/mms").arg(port), QStringLiteral("TestAgent/1.0"), {}},
    };
    CheckerResults results(checker);
    checker.check(jobs);
    ASSERT_TRUE(results.await(jobs.size()));
    for (const auto& [key, verdict] : results.verdicts())
        EXPECT_EQ(Described(verdict), "alive") << key;
    // Returns the first recorded head whose request line targets exactly /path. The trailing space
    // keeps a path from matching a longer one that begins with it, and an empty array comes back
    // when nothing matches, so the contains checks then fail.
    const auto requestFor = [&](const char* path) {
        for (const QByteArray& head : server.requests())
            if (head.startsWith("GET /" + QByteArray(path) + " "))
                return head;
        return QByteArray();
    };
    const QByteArray agent = requestFor("agent");
    EXPECT_TRUE(agent.contains("\r\nUser-Agent: TestAgent/1.0\r\n")) << agent.constData();
    EXPECT_TRUE(agent.contains("\r\nReferer: http://portal.test/\r\n")) << agent.constData();
    const QByteArray plain = requestFor("plain");
    // With no agent in the entry, the engine's own name is sent, and with no referer no Referer
    // field is sent at all.
    EXPECT_TRUE(plain.contains("\r\nUser-Agent: libmpv\r\n")) << plain.constData();
    EXPECT_FALSE(plain.contains("Referer:")) << plain.constData();
    // The Host field keeps the name and port as written in the address, even though the resolver
    // sent the connection to 127.0.0.1.
    EXPECT_TRUE(requestFor("named").contains("\r\nHost: tv.test:" + port.toLatin1() + "\r\n"));
    // The CR LF inside entry 4's agent must not start a head line of its own. Only the absence of
    // an X-Injected line is checked, not what became of the agent.
    EXPECT_FALSE(requestFor("injected").contains("\r\nX-Injected")) << requestFor("injected").constData();
    // MMS over HTTP: the engine's header request, whatever the entry's agent.
    const QByteArray mms = requestFor("mms");
    EXPECT_TRUE(mms.contains("\r\nUser-Agent: NSPlayer/")) << mms.constData();
    EXPECT_TRUE(mms.contains("\r\nPragma: no-cache,rate=1.000000,stream-time=0")) << mms.constData();
    // Only the opening brace of the client GUID is checked, since its value is not fixed.
    EXPECT_TRUE(mms.contains("\r\nPragma: xClientGUID={")) << mms.constData();
    // Names go to the resolver given, numbers to none.
    EXPECT_EQ(resolver->asked(), QStringList{QStringLiteral("tv.test")});
}

// Each answer must begin within a short wait: servers that keep silent, drip
// their head or never take the connection are marked long before the time
// limit, and a prompt chain of requests is not hurried by it. They are checked
// again, patiently, after the rest: one that was only slow is found alive.
TEST_F(HealthChecks, AnAnswerSlowToBeginIsNoAnswerUntilAPatientCheckHearsIt) {
    const UnreachablePort unreachable;
    const QByteArray stream = Server::head(200, "video/mp2t") + TransportStream();
    server.serve(QStringLiteral("silent"), {{}, Then::Hold});
    server.serve(QStringLiteral("drip"), {stream, Then::Drip});
    server.serve(QStringLiteral("late"), {stream, Then::Late});
    server.serve(QStringLiteral("m.m3u8"), {Server::head(200, "application/vnd.apple.mpegurl") +
                                            "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n"});
    server.serve(QStringLiteral("v.m3u8"),
                 {Server::head(200, "application/vnd.apple.mpegurl") + "#EXTM3U\n#EXTINF:2,\ns.ts\n"});
    server.serve(QStringLiteral("s.ts"), {stream});
    // Thirty seconds for a whole check, but 200 ms for each answer to begin. Silent, drip and the
    // unreachable port give up after the short wait, while the three prompt answers of the HLS
    // chain each begin in time and come out alive.
    health::Checker quick({{}, resolver, std::chrono::seconds(30), {}, std::chrono::milliseconds(200)});
    CheckerResults results(quick);
    quick.check({{1, server.url(QStringLiteral("silent")), {}, {}},
                 {2, server.url(QStringLiteral("drip")), {}, {}},
                 {3, unreachable.url(), {}, {}},
                 {4, server.url(QStringLiteral("m.m3u8")), {}, {}},
                 {5, server.url(QStringLiteral("late")), {}, {}}});
    // Ten seconds is enough because the first five verdicts end after the short wait, not the 30 s
    // limit.
    ASSERT_TRUE(results.await(5, std::chrono::seconds(10)));
    for (int key : {1, 2, 3, 5})
        EXPECT_EQ(Described(results.verdicts().at(key)), "没有响应") << key;
    EXPECT_EQ(Described(results.verdicts().at(4)), "alive");
    // Key 5 reports twice. The patient recheck of the late server replaces its first no-answer
    // verdict with alive, and known() keeps the later verdict.
    EXPECT_TRUE(RunUntil([&] { return Described(results.verdicts().at(5)) == "alive"; }, std::chrono::seconds(10)));
    EXPECT_EQ(Described(*quick.known(server.url(QStringLiteral("late")))), "alive");
    // Six is five first verdicts plus the late server's recheck. The rechecks of silent, drip and
    // the unreachable port would only end at the 30 s limit.
    EXPECT_EQ(results.received(), 6);  // the silent ones' patient checks still wait
}

// tv.test reaches the loopback TLS server through the fixture's resolver. A self-signed
// certificate must not stop the check, and the single request must carry the path, the
// name-and-port Host and the entry's referer.
TEST_F(HealthChecks, HttpsWithASelfSignedCertificateIsAliveAsTheEnginePlaysIt) {
    TlsHttpServer tls(Server::head(200, "video/mp2t") + TransportStream());
    ASSERT_TRUE(tls.ok());
    const QString port = QString::number(tls.port());
    CheckerResults results(checker);
    checker.check({{1, QStringLiteral("https://tv.test:%1/live").arg(port), {}, QStringLiteral("https://tv.test/")}});
    ASSERT_TRUE(results.await(1));
    EXPECT_EQ(Described(results.verdicts().at(1)), "alive");
    // ASSERT, so first() below is only read when exactly one head was recorded.
    ASSERT_EQ(tls.requests().size(), 1);
    const QByteArray head = tls.requests().first();
    EXPECT_TRUE(head.startsWith("GET /live HTTP/1.1\r\n")) << head.constData();
    EXPECT_TRUE(head.contains("\r\nHost: tv.test:" + port.toLatin1() + "\r\n")) << head.constData();
    EXPECT_TRUE(head.contains("\r\nReferer: https://tv.test/\r\n")) << head.constData();
}

}  // namespace
