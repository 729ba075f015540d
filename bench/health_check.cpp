// The background channel check over a 10 000-entry list, half of it dead in
// every way the check knows (not found, a page, silence, a byte a second, a
// flood of text, a reset, a refused port, a name that does not resolve, a
// redirect loop, a redirect to a file, a host that never answers), all served
// on 127.0.0.1 with the real 5 s limit; with --delay-ms the server is reached
// through the project's delaying relay (bench/delay_relay.py), as on a
// network with that delay each way (bench/health_check.sh adds the rate).
//
// The checker alone: the whole list is given at once, as the window gives its
// page first; prints how long the first 50 entries (a page) take to be all
// marked, the same page again from the remembered verdicts, and the most
// connections open at once (sampled from the kernel's table, and counted by
// the server).
//
// The window (offscreen, 1366 x 768 unless --size, a scripted player) with
// the list in use: the first page shown and left alone until it is marked;
// then a page a second through --pages pages, with how much of each page was
// marked when it was left, the longest page drawing and the longest the event
// loop was away (a frame of the grid late) and how much of that the window
// worked; the connections still open once a click hid the list; and the cost
// of that click (the checks end before the start) while checks are under way
// and while none are.
//   health_check [--entries N] [--delay-ms MS] [--pages N] [--size WIDTHxHEIGHT] [--answer-ms MS]
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "forms/application.h"
#include "health/checker.h"
#include "sources/source_groups.h"
#include "support/checker_results.h"
#include "support/misbehaving_http_server.h"
#include "support/scripted_player.h"
#include "support/stream_server.h"
#include "support/table_resolver.h"
#include "support/unreachable_port.h"
#include "offscreen_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

namespace {

using Server = MisbehavingHttpServer;
using namespace std::chrono_literals;

constexpr int PageSize = 50;
constexpr int Clicks = 8;  // channel starts timed each way
// The wait for each answer to begin (--answer-ms); the checker's own by default.
std::chrono::milliseconds Answer = health::Options{}.answerLimit;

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

// Runs the event loop for `ms` milliseconds, or until `done`.
void RunFor(
    int ms, const std::function<bool()>& done = [] { return false; }) {
    RunUntil(done, std::chrono::milliseconds(ms));
}

// The connections open now towards these ports (connecting or connected), as
// the kernel lists them: the checks' own, whatever lies between them and the
// server, and the one that keeps the unreachable port full (Baseline).
int ConnectionsTo(const QList<int>& ports) {
    // By inode: the kernel's table is read in pieces, and a line may come twice while sockets come and go.
    QSet<QByteArray> open;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();  // the column names
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10)
                continue;
            const int port = fields[2].mid(fields[2].lastIndexOf(':') + 1).toInt(nullptr, 16);
            const int state = fields[3].toInt(nullptr, 16);
            if (ports.contains(port) && (state == 1 || state == 2))  // established, SYN sent
                open.insert(fields[9]);
        }
    }
    return int(open.size());
}

// The connections towards the checks' ports before any check.
int Baseline = 0;

// The most connections the checks had open at once towards `ports`, sampled
// every few milliseconds while it lives. The table is read while connections
// come and go: a sample may hold one that closed and the one opened after it.
// On loopback the server's own count is exact; through the relay the
// server counts the relay's connections, which close a delay later.
class PeakConnections {
public:
    explicit PeakConnections(QList<int> ports) : ports_(std::move(ports)) {
        timer_.callOnTimeout([this] { peak_ = std::max(peak_, ConnectionsTo(ports_) - Baseline); });
        timer_.start(2);
    }
    int peak() const { return peak_; }

private:
    QList<int> ports_;
    QTimer timer_;
    int peak_ = 0;
};

// The processor time this thread has used, in milliseconds.
double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The checker alone on the list, its first PageSize entries the page; false when the page was not marked.
bool CheckerAlone(const std::vector<health::Job>& jobs, Server& server, const QList<int>& ports) {
    const PeakConnections connections(ports);
    health::Checker checker({{}, std::make_shared<TableResolver>(), 5s, {}, Answer});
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
    const int peak = connections.peak();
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

    std::printf("checker alone: the first %d entries as a page\n", PageSize);
    std::printf("  first verdict: %lld ms\n", static_cast<long long>(first));
    std::printf("  page all marked: %s%lld ms\n", marked ? "" : "NOT within 120 s, ", static_cast<long long>(page));
    for (const auto& [kind, count] : kinds)
        std::printf("    %3d  %s\n", count, kind.c_str());
    std::printf("  same page again, remembered: %lld ms (%zu verdicts)\n", static_cast<long long>(remembered),
                again.size());
    std::printf("  peak connections the checks had open: %d (the kernel's table, sampled); the server's count: %d\n",
                peak, server.peakOpenConnections());
    std::printf("  bytes the server sent: %lld\n", static_cast<long long>(sent));
    return marked;
}

// How many channels of the page shown have a verdict for every source.
int MarkedOnPage(const frm_Play& form) {
    int marked = 0;
    for (int position = form.Grid.PageFirst; position <= form.Grid.PageLast; ++position) {
        bool all = true;
        for (int source : form.Sources.SourcesOf(form.Grid.IndexAt(position)))
            all = all && form.Health->known(catalogue::Address(source)).has_value();
        marked += all;
    }
    return marked;
}

// The window with the list in use; false when its first page was not marked.
bool InTheWindow(Server& server, int pages, const QList<int>& ports) {
    const PeakConnections connections(ports);
    ScriptedPlayer* player = nullptr;
    auto form = std::make_unique<frm_Play>([&](QWidget& container) {
        auto scripted = std::make_unique<ScriptedPlayer>(container);
        player = scripted.get();
        return scripted;
    });
    form->Show();
    QCoreApplication::processEvents();
    form->UseChecker(
        std::make_unique<health::Checker>(health::Options{{}, std::make_shared<TableResolver>(), 5s, {}, Answer}));
    const int onPage = form->Grid.PageSize;

    // Between two beats of a 5 ms timer: how long the event loop was away
    // (the longest a frame of the grid waits) and how much of that the
    // window's thread worked (the rest went to other programs of the machine).
    QElapsedTimer beat;
    double beatCpu = ThreadMs();
    qint64 longestGap = 0;
    double longestWork = 0;
    QTimer watch;
    watch.callOnTimeout([&] {
        longestGap = std::max(longestGap, beat.restart());
        const double cpu = ThreadMs();
        longestWork = std::max(longestWork, cpu - beatCpu);
        beatCpu = cpu;
    });
    beat.start();
    watch.start(5);

    QElapsedTimer clock;
    clock.start();
    form->LoadTVPage(1);
    const bool firstMarked = RunUntil([&] { return MarkedOnPage(*form) == onPage; }, 60s);
    const qint64 firstPage = clock.elapsed();

    std::vector<int> markedWhenLeft;
    qint64 longestDraw = 0;
    longestGap = 0;
    longestWork = 0;
    for (int page = 2; page <= pages + 1; ++page) {
        clock.restart();
        form->TurnPage(1);
        longestDraw = std::max(longestDraw, clock.elapsed());
        RunFor(1000);
        markedWhenLeft.push_back(MarkedOnPage(*form));
    }
    const qint64 pagingGap = longestGap;
    const double pagingWork = longestWork;
    clock.restart();
    const bool lastMarked = RunUntil([&] { return MarkedOnPage(*form) == onPage; }, 60s);
    const qint64 lastPage = clock.elapsed();

    // Clicks that hide the list, with its checks under way and with none.
    std::vector<double> clickMs[2];
    int openAfter = 0;
    for (int run = 0; run < 2 * Clicks; ++run) {
        const bool checks = run % 2 == 0;
        form->CheckPages = checks;
        form->Grid.CurrentPage = int16_t(pages + 2 + run);
        form->tolTVList_Click(0);
        RunFor(500);  // the page's checks are under way
        clock.restart();
        QElapsedTimer click;
        click.start();
        form->ChannelChosen(form->Grid.IndexAt(form->Grid.PageFirst));
        clickMs[checks].push_back(double(click.nsecsElapsed()) / 1e6);
        openAfter = std::max(openAfter, ConnectionsTo(ports) - Baseline);
        player->state = media::psPlaying;
    }
    watch.stop();

    std::printf("the window: pages of %d names\n", onPage);
    std::printf("  first page shown and left alone, all marked: %s%lld ms\n", firstMarked ? "" : "NOT within 60 s, ",
                static_cast<long long>(firstPage));
    std::printf("  a page a second through %d pages: channels marked when each page was left:", pages);
    for (int marked : markedWhenLeft)
        std::printf(" %d", marked);
    std::printf("\n  the last page, left alone after it, all marked: %s%lld ms more\n",
                lastMarked ? "" : "NOT within 60 s, ", static_cast<long long>(lastPage));
    std::printf(
        "  while paging: longest page drawing %lld ms; longest the event loop was away %lld ms, of which "
        "the window worked at most %.1f ms\n",
        static_cast<long long>(longestDraw), static_cast<long long>(pagingGap), pagingWork);
    std::printf("  connections the checks had open once a click hid the list: at most %d\n", openAfter);
    std::printf("  a click that starts a channel (the window's part, checks ended first), median / max:\n");
    std::printf("    checks under way: %.2f / %.2f ms\n", Median(clickMs[1]),
                *std::max_element(clickMs[1].begin(), clickMs[1].end()));
    std::printf("    no checks:        %.2f / %.2f ms\n", Median(clickMs[0]),
                *std::max_element(clickMs[0].begin(), clickMs[0].end()));
    std::printf("  peak connections the checks had open: %d (the kernel's table, sampled); the server's count: %d\n",
                connections.peak(), server.peakOpenConnections());

    forms::Unload(*form);
    form.reset();
    mMMS::ReleaseChannels();
    return firstMarked;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto option = [&](const char* name, const QString& fallback) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
    };
    const int entries = option("--entries", "10000").toInt();
    const int delay = option("--delay-ms", "0").toInt();
    const int pages = option("--pages", "10").toInt();
    if (const QString answer = option("--answer-ms", {}); !answer.isEmpty())
        Answer = std::chrono::milliseconds(answer.toInt());
    const QStringList size = option("--size", "1366x768").split('x');
    const OffscreenScreen screen(size.value(0).toInt(), size.value(1).toInt());
    if (!screen.ok())
        return 1;
    QApplication app(argc, argv);
    forms::PrepareApplication();
    std::printf("screen %s\n", qPrintable(size.join('x')));

    Server server;
    const UnreachablePort unreachable;
    if (!server.ok() || !unreachable.ok()) {
        std::fprintf(stderr, "health_check: no server on 127.0.0.1\n");
        return 1;
    }
    server.serve(QStringLiteral("v/index.m3u8"),
                 {Server::head(200, "application/vnd.apple.mpegurl") + "#EXTM3U\n#EXTINF:2,\nseg.ts\n"});
    server.serve(QStringLiteral("v/seg.ts"), {Server::head(200, "video/mp2t") + TransportStream()});
    // With a delay the server is reached through the relay, at a port of its own.
    QProcess relay;
    QString served = QStringLiteral(":%1/").arg(server.port()), reached = served;
    if (delay > 0) {
        const int port = UnusedPort();
        relay.start(QStringLiteral("python3"),
                    {QStringLiteral(LIVETV_SOURCE_DIR "/bench/delay_relay.py"), "--listen",
                     QStringLiteral("127.0.0.1:%1").arg(port), "--target",
                     QStringLiteral("127.0.0.1:%1").arg(server.port()), "--delay-ms", QString::number(delay)});
        if (!relay.waitForStarted()) {
            std::fprintf(stderr, "health_check: the delaying relay did not start\n");
            return 1;
        }
        RunFor(500);  // until it listens
        reached = QStringLiteral(":%1/").arg(port);
    }
    const int refused = UnusedPort();
    std::vector<health::Job> jobs;
    std::vector<catalogue::Channel> channels;
    for (int i = 0; i < entries; ++i) {
        const QString address = Entry(i, server, refused, unreachable.port()).replace(served, reached);
        jobs.push_back({i, address, {}, {}});
        catalogue::Channel channel;
        channel.name = QStringLiteral("频道%1").arg(i);
        channel.address = address;
        channels.push_back(channel);
    }
    std::printf("entries: %d (half dead), answers awaited %lld ms, %s\n", entries,
                static_cast<long long>(Answer.count()),
                delay > 0 ? qPrintable(QStringLiteral("%1 ms each way through the relay").arg(delay)) : "loopback");

    // The checks' connections go to the server (or the relay) and the host that never answers.
    const QList<int> ports = {reached.mid(1).chopped(1).toInt(), unreachable.port()};
    Baseline = ConnectionsTo(ports);
    const bool alone = CheckerAlone(jobs, server, ports);
    catalogue::UsePlaylist(std::move(channels));
    QElapsedTimer grouping;
    grouping.start();
    const sources::SourceGroups groups = sources::SourceGroups::Grouped(catalogue::Count(), catalogue::At);
    std::printf("entries grouped into %d channels in %lld ms\n", groups.Channels(),
                static_cast<long long>(grouping.elapsed()));
    const bool window = InTheWindow(server, pages, ports);
    relay.kill();
    relay.waitForFinished();
    return alone && window ? 0 : 1;
}
