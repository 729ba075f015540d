// Fetching guides: which addresses a playlist may name, local files and
// downloads from a server on 127.0.0.1 (streamed, merged, failing, too slow,
// too large), and dropping a load.
#include "guide/guide_loader.h"
#include "support/fixed_http_server.h"
#include "support/guide_samples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using catalogue::Origin;
using samples::Hour;
using samples::Now;

namespace {

// Two playlist channels, one and two. Every load in this file matches guides against them.
const guide::Lineup Lineup = samples::LineupOf({"one", "two"});

struct Outcome {
    // Stays false when the ten-second cap ends the wait first.
    bool finished = false;
    guide::Guide guide;
    QStringList errors;
};

// Loads `sources` and waits for finished() (a few seconds at most).
Outcome load(guide::Loader& loader, const QStringList& sources, Origin origin = Origin::Local) {
    Outcome out;
    QEventLoop loop;
    const QMetaObject::Connection c =
        QObject::connect(&loader, &guide::Loader::finished, [&](const guide::SharedGuide& g, const QStringList& e) {
            out = {true, *g, e};
            loop.quit();
        });
    // The cap is 10000 ms, so a load that never finishes fails the test instead of hanging it.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loader.load(sources, origin, Lineup, Now);
    loop.exec();
    // The lambda holds out and loop by reference and the loader lives on, so disconnecting keeps a
    // later finished() from reaching these locals once they are gone.
    QObject::disconnect(c);
    return out;
}

QByteArray guideOf(const QString& channel, const QString& title) {
    // One declared channel with one programme, running from an hour before Now to an hour after.
    return samples::Xmltv({{channel, {}}}, {samples::Programme(channel, Now - Hour, Now + Hour, title)});
}

}  // namespace

TEST(GuideLoader, AddressesAPlaylistMayName) {
    struct Case {
        const char* source;
        Origin origin;
        const char* url;  // empty: refused
    };
    // Schemes are lower-cased, and local paths are cleaned of .. and turned into file URLs. A
    // network playlist may name only http and https addresses. A local one may also name absolute
    // paths and file URLs without a host. Relative paths, ftp, javascript and http without a host
    // give an empty URL.
    const Case cases[] = {
        {"http://127.0.0.1/g.xml", Origin::Network, "http://127.0.0.1/g.xml"},
        {"HTTPS://h/g.xml.gz", Origin::Network, "https://h/g.xml.gz"},
        {"https://h/g.xml.gz", Origin::Local, "https://h/g.xml.gz"},
        {"/var/guides/../g.xml", Origin::Local, "file:///var/g.xml"},
        {"file:///var/g.xml", Origin::Local, "file:///var/g.xml"},
        {"/var/g.xml", Origin::Network, ""},
        {"file:///var/g.xml", Origin::Network, ""},
        {"file://host/g.xml", Origin::Local, ""},
        {"g.xml", Origin::Local, ""},
        {"ftp://h/g.xml", Origin::Local, ""},
        {"http:///g.xml", Origin::Network, ""},
        {"javascript:alert(1)", Origin::Local, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(guide::GuideUrl(QString::fromLatin1(c.source), c.origin).toString(), QLatin1String(c.url))
            << c.source;
}

TEST(GuideLoader, LocalFilesAndDownloadsMerged) {
    QTemporaryDir folder;
    QFile file(folder.filePath("one.xml.xz"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An xz file on disk, a gzip download and a plain XML download all go through the same load.
    file.write(samples::Xzed(guideOf("one", "from the file")));
    file.close();
    FixedHttpServer server;
    ASSERT_TRUE(server.ok());
    server.serve("two.xml.gz", 200, samples::Gzipped(guideOf("two", "from the server")), "application/gzip");
    server.serve("one.xml", 200, guideOf("one", "also one"), "application/xml");

    guide::Loader loader;
    const Outcome out = load(loader, {file.fileName(), server.url("two.xml.gz"), server.url("one.xml")});
    ASSERT_TRUE(out.finished);
    EXPECT_TRUE(out.errors.isEmpty()) << out.errors.join('\n').toStdString();
    // Channel one shows only the file's title, not the title from one.xml, which is listed after
    // it.
    EXPECT_EQ(samples::Titles(out.guide, 0), "from the file");
    EXPECT_EQ(samples::Titles(out.guide, 1), "from the server");
    EXPECT_EQ(out.guide.matchedCount(), 2);
    // busy() is false once finished() has come.
    EXPECT_FALSE(loader.busy());
}

TEST(GuideLoader, FailuresAreToldAndTheRestIsRead) {
    FixedHttpServer server;
    ASSERT_TRUE(server.ok());
    server.serve("two.xml", 200, guideOf("two", "fine"), "application/xml");
    server.serve("page.html", 200, "<html><body>Sign in</body></html>", "text/html");
    server.serve("gone.xml", 410, "<tv></tv>", "application/xml");
    guide::Loader loader;
    // Each failure becomes its own error line while two.xml is still read. A local path from a
    // network playlist is refused, 404 and 410 are reported whatever the body holds, and an HTML
    // page is not a guide.
    const Outcome out = load(loader,
                             {server.url("missing.xml"), server.url("gone.xml"), server.url("page.html"),
                              "/tmp/no/such/guide.xml", server.url("two.xml")},
                             Origin::Network);
    ASSERT_TRUE(out.finished);
    EXPECT_EQ(samples::Lines(out.errors),
              samples::Lines({"/tmp/no/such/guide.xml: a playlist from here may not name a guide there",
                              server.url("missing.xml") + ": the server answered HTTP 404",
                              server.url("gone.xml") + ": the server answered HTTP 410",
                              server.url("page.html") + ": not a programme guide"}));
    EXPECT_EQ(samples::Titles(out.guide, 1), "fine");
}

TEST(GuideLoader, ALargeDownloadIsStreamedWhole) {
    // Much more than the bytes held between download and parser at once.
    const QByteArray other = samples::Xmltv({}, {samples::Programme("other", Now, Now + Hour, QString(200, 'x'))});
    const QByteArray programme =
        other.mid(other.indexOf("<programme"), other.indexOf("</tv>") - other.indexOf("<programme"));
    const QByteArray xml = guideOf("one", "at the end").replace("<programme", programme.repeated(30000) + "<programme");
    // 8 << 20 is 8388608 bytes.
    ASSERT_GT(xml.size(), 8 << 20);
    FixedHttpServer server;
    server.serve("big.xml", 200, xml, "application/xml");
    guide::Loader loader;
    const Outcome out = load(loader, {server.url("big.xml")});
    EXPECT_TRUE(out.errors.isEmpty()) << out.errors.join('\n').toStdString();
    EXPECT_EQ(samples::Titles(out.guide, 0), "at the end");
}

TEST(GuideLoader, LimitsOfSizeAndTime) {
    FixedHttpServer server;
    // Over a mebibyte of spaces goes before </tv>, after the programme.
    server.serve("big.xml", 200, guideOf("one", "early").replace("</tv>", QByteArray(1 << 20, ' ') + "</tv>"),
                 "application/xml");
    server.serve("silent.xml", FixedHttpServer::Silent, {});
    guide::Loader loader;
    guide::Loader::Limits limits;
    // 64 << 10 is 65536 bytes, the figure the error names, and 100 ms shows as 0.1 s.
    limits.read.input = 64 << 10;
    limits.timeLimitMs = 100;
    loader.setLimits(limits);
    const Outcome out = load(loader, {server.url("big.xml"), server.url("silent.xml")});
    EXPECT_EQ(samples::Lines(out.errors),
              samples::Lines({server.url("big.xml") + ": the guide is larger than 65536 bytes",
                              server.url("silent.xml") + ": not read within 0.1 s"}));
    // The programme read before the size limit was reached is kept.
    EXPECT_EQ(samples::Titles(out.guide, 0), "early");
}

TEST(GuideLoader, DroppedLoads) {
    FixedHttpServer server;
    server.serve("silent.xml", FixedHttpServer::Silent, {});
    server.serve("one.xml", 200, guideOf("one", "second load"), "application/xml");
    int finishedCount = 0;
    {
        // A loader that goes while it waits for a download.
        guide::Loader loader;
        // This loader is destroyed while its download waits. The final count of 1 shows that it
        // emitted no finished().
        QObject::connect(&loader, &guide::Loader::finished, [&] { ++finishedCount; });
        loader.load({server.url("silent.xml")}, Origin::Network, Lineup, Now);
        QElapsedTimer clock;
        clock.start();
        // Events are pumped 10 ms at a time until the server sees the connection, for 5 s at most.
        while (server.connections() == 0 && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(loader.busy());
    }
    // A load replaced by another: only the second one's result comes.
    guide::Loader loader;
    QObject::connect(&loader, &guide::Loader::finished, [&] { ++finishedCount; });
    loader.load({server.url("silent.xml")}, Origin::Network, Lineup, Now);
    // Loading again on a busy loader drops the silent load, and load() waits only for the one.xml
    // result.
    const Outcome out = load(loader, {server.url("one.xml")});
    EXPECT_EQ(samples::Titles(out.guide, 0), "second load");
    // Any late finished() from the dropped load would be delivered here, before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(finishedCount, 1);
}
