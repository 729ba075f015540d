// The background channel check over a 10 000-entry list, half of it dead in
// every way the check knows (not found, a page, silence, a byte a second, a
// flood of text, a reset, a refused port, a name that does not resolve, a
// redirect loop, a redirect to a file, a host that never answers), all served
// on 127.0.0.1 with the real 5 s limit. The whole list is given at once, as
// the window gives its page first; prints how long the first 50 entries (a
// page) take to be all marked, the same page again from the remembered
// verdicts, and the most connections the server saw open at once.
//   health_check [--entries N]
#include "health/checker.h"

#include "support/checker_results.h"
#include "support/misbehaving_http_server.h"
#include "support/stream_server.h"
#include "support/table_resolver.h"
#include "support/unreachable_port.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <map>

namespace {

using Server = MisbehavingHttpServer;
using namespace std::chrono_literals;

constexpr int PageSize = 50;

QByteArray TransportStream() {
    QByteArray packets(2 * 188, '\xFF');
    packets[0] = packets[188] = 0x47;
    return packets;
}

// Serves entry `i` of the list on `server` and gives its address: even entries alive, odd ones dead.
QString Entry(int i, Server& server, int refused, int unreachable) {
    const QString path = QStringLiteral("e%1").arg(i);
    const QByteArray hls = "application/vnd.apple.mpegurl";
    const auto serve = [&](const Server::Answer& answer, const QString& scheme = QStringLiteral("http")) {
        server.serve(path, answer);
        return server.url(path, scheme);
    };
    if (i % 2 == 0) {
        switch (i / 2 % 4) {
            case 0: return serve({Server::head(200, "video/mp2t") + TransportStream()});
            case 1: return serve({Server::head(200, hls) + "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv/index.m3u8\n"});
            case 2: return serve({Server::head(200, "application/octet-stream") + "$H"}, QStringLiteral("mms"));
            default: return serve({Server::head(302, {}, "Location: /e0\r\n")});
        }
    }
    switch (i / 2 % 11) {
        case 0: return server.url(QStringLiteral("missing%1").arg(i));
        case 1: return serve({Server::head(200, "text/html") + "<html>gone</html>"});
        case 2: return serve({{}, Server::Then::Hold});
        case 3: return serve({Server::head(200, "video/mp2t"), Server::Then::Drip});
        case 4: return serve({Server::head(200, "text/plain"), Server::Then::Flood, QByteArray(4096, 'x')});
        case 5: return serve({{}, Server::Then::Reset});
        case 6: return QStringLiteral("http://127.0.0.1:%1/%2").arg(refused).arg(path);
        case 7: return QStringLiteral("http://nowhere%1.invalid/live.ts").arg(i);
        case 8: return serve({Server::head(302, {}, "Location: /" + path.toLatin1() + "\r\n")});
        case 9: return serve({Server::head(302, {}, "Location: file:///etc/passwd\r\n")});
        default: return QStringLiteral("http://127.0.0.1:%1/%2").arg(unreachable).arg(path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--entries"));
    const int entries = at > 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : 10000;

    Server server;
    const UnreachablePort unreachable;
    if (!server.ok() || !unreachable.ok()) {
        std::fprintf(stderr, "health_check: no server on 127.0.0.1\n");
        return 1;
    }
    server.serve(QStringLiteral("v/index.m3u8"),
                 {Server::head(200, "application/vnd.apple.mpegurl") + "#EXTM3U\n#EXTINF:2,\nseg.ts\n"});
    server.serve(QStringLiteral("v/seg.ts"), {Server::head(200, "video/mp2t") + TransportStream()});
    const int refused = UnusedPort();
    std::vector<health::Job> jobs;
    for (int i = 0; i < entries; ++i)
        jobs.push_back({i, Entry(i, server, refused, unreachable.port()), {}, {}});

    health::Checker checker({{}, std::make_shared<TableResolver>(), 5s, {}});
    CheckerResults results(checker);
    const auto pageMarked = [&] {
        for (int key = 0; key < PageSize; ++key)
            if (!results.verdicts().count(key))
                return false;
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    checker.check(jobs);
    RunUntil([&] { return !results.verdicts().empty(); }, 60s);
    const qint64 first = clock.elapsed();
    const bool marked = RunUntil(pageMarked, 120s);
    const qint64 page = clock.elapsed();
    const int peak = server.peakOpenConnections();
    const qint64 sent = server.bytesSent();
    std::map<std::string, int> kinds;
    for (int key = 0; key < PageSize; ++key)
        if (results.verdicts().count(key))
            ++kinds[Described(results.verdicts().at(key))];

    // The same page shown again: every verdict is remembered.
    checker.stop();
    CheckerResults again(checker);
    clock.restart();
    checker.check(std::vector<health::Job>(jobs.begin(), jobs.begin() + PageSize));
    again.await(PageSize, 10s);
    const qint64 remembered = clock.elapsed();

    std::printf("entries: %d (half dead), page: the first %d\n", entries, PageSize);
    std::printf("first verdict: %lld ms\n", static_cast<long long>(first));
    std::printf("page all marked: %s%lld ms\n", marked ? "" : "NOT within 120 s, ", static_cast<long long>(page));
    for (const auto& [kind, count] : kinds)
        std::printf("  %3d  %s\n", count, kind.c_str());
    std::printf("same page again, remembered: %lld ms (%zu verdicts)\n", static_cast<long long>(remembered),
                again.size());
    std::printf("peak connections open at the server: %d\n", peak);
    std::printf("bytes the server sent: %lld\n", static_cast<long long>(sent));
    return marked ? 0 : 1;
}
