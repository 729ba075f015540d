// The verdicts kept between sessions: a cache file that the next session
// reads, verdicts of six hours and more checked again, and a damaged file
// ignored and written anew.
#include "health/checker.h"
#include "health/verdict_table.h"

#include "support/checker_results.h"
#include "support/misbehaving_http_server.h"
#include "support/table_resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using health::State;
using Server = MisbehavingHttpServer;

// A fixed UTC instant where the test clock starts.
const QDateTime Start = QDateTime::fromString(QStringLiteral("2025-03-01T20:00:00Z"), Qt::ISODate);

class HealthCache : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // A clock that reads `now`, moved by the test.
    std::function<QDateTime()> clock() {
        // The lambda reads now each time it is called, so moving now after a checker or table
        // exists moves its clock too.
        return [this] { return now; };
    }
    void write(const QByteArray& contents) {
        // The cache path sits inside a subfolder, which must exist before the file can be opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTemporaryDir folder;
    // Initialized from folder, which works because folder is declared, and so built, first.
    const QString path = folder.filePath(QStringLiteral("livetv/health.cache"));
    QDateTime now = Start;
};

TEST_F(HealthCache, TheNextSessionTakesTheVerdictsOfTheLastUntilTheyAreSixHoursOld) {
    Server server;
    ASSERT_TRUE(server.ok());
    // "live" answers 200 with one transport stream sync byte. "gone" is never served, so it
    // answers 404.
    server.serve(QStringLiteral("live"), {Server::head(200, "video/mp2t") + "\x47"});
    const std::vector<health::Job> jobs = {{1, server.url(QStringLiteral("live")), {}, {}},
                                           {2, server.url(QStringLiteral("gone")), {}, {}}};
    // Each session builds a fresh Checker, so the sessions share only the cache file at path.
    const auto session = [&] {
        health::Checker checker({path, std::make_shared<TableResolver>(), 2s, clock()});
        CheckerResults results(checker);
        checker.check(jobs);
        EXPECT_TRUE(results.await(2));
        std::vector<std::string> verdicts;
        for (const auto& [key, verdict] : results.verdicts())
            verdicts.push_back(Described(verdict));
        return verdicts;
    };
    const std::vector<std::string> expected = {"alive", "服务器返回 404"};
    EXPECT_EQ(session(), expected);
    EXPECT_EQ(server.connections(), 2);
    // Six hours less a minute: both verdicts are still fresh and come from the file.
    now = Start.addSecs(6 * 3600 - 60);
    EXPECT_EQ(session(), expected);
    EXPECT_EQ(server.connections(), 2);  // from the file, no connection
    // At exactly six hours both addresses are stale, and the two new connections bring the count
    // to four.
    now = Start.addSecs(6 * 3600);
    EXPECT_EQ(session(), expected);
    EXPECT_EQ(server.connections(), 4);  // too old: checked again
}

TEST_F(HealthCache, AVerdictCountsForLessThanSixHoursAndNotFromTheFuture) {
    struct Case {
        qint64 ageSeconds;
        bool fresh;
    };
    // Age 0 and 6 h − 1 s are fresh. At exactly 6 h the verdict is stale, and a verdict checked a
    // minute in the future is not fresh either.
    for (const Case c : {Case{0, true}, {6 * 3600 - 1, true}, {6 * 3600, false}, {-60, false}}) {
        // The empty path is given with the test clock, and the table is only put to and queried,
        // never loaded or saved.
        health::VerdictTable table({}, clock());
        table.put(QStringLiteral("http://a.test/"), {State::Dead, health::Reason::NoAnswer, 0, Start});
        now = Start.addSecs(c.ageSeconds);
        EXPECT_EQ(table.fresh(QStringLiteral("http://a.test/")).has_value(), c.fresh) << c.ageSeconds;
    }
}

TEST_F(HealthCache, ADamagedFileIsIgnoredAndWrittenAnew) {
    // Checked at 19:00Z, an hour before Start, so it is fresh when loaded.
    const QByteArray good = R"({"address":"http://good.test/","alive":false,"reason":"http-status","status":404,)"
                            R"("checked":"2025-03-01T19:00:00.000Z"})";
    struct Case {
        const char* why;
        QByteArray contents;
        bool keepsGood;
    };
    // A damaged, cut, empty, non-object or other-version file loses every entry. In the last case
    // each bad entry (a number, a string for alive, an unknown reason, an unreadable time) is
    // dropped on its own, and the good one survives.
    const Case cases[] = {
        {"whole", R"({"version":1,"verdicts":[)" + good + "]}", true},
        {"garbage", QByteArray("\x00\xFF{\"version\":1,", 14), false},
        {"cut short", R"({"version":1,"verdicts":[)" + good.left(40), false},
        {"empty", "", false},
        {"a list, not an object", "[1,2,3]", false},
        {"another version", R"({"version":2,"verdicts":[)" + good + "]}", false},
        {"bad entries beside a good one",
         R"({"version":1,"verdicts":[7,{"address":"http://bad.test/","alive":"yes","reason":"no-answer",)"
         R"("checked":"2025-03-01T19:00:00Z"},{"address":"http://odd.test/","alive":true,"reason":"odd",)"
         R"("checked":"2025-03-01T19:00:00Z"},{"address":"http://late.test/","alive":true,"reason":"",)"
         R"("checked":"yesterday"},)" +
             good + "]}",
         true},
    };
    for (const Case& c : cases) {
        write(c.contents);
        health::VerdictTable table(path, clock());
        table.load();
        const std::optional<health::Verdict> verdict = table.fresh(QStringLiteral("http://good.test/"));
        ASSERT_EQ(verdict.has_value(), c.keepsGood) << c.why;
        if (verdict)
            EXPECT_EQ(Described(*verdict), "服务器返回 404") << c.why;
        for (const char* bad : {"http://bad.test/", "http://odd.test/", "http://late.test/"})
            EXPECT_FALSE(table.fresh(QString::fromLatin1(bad))) << c.why << bad;
        // Saving must succeed whatever was read, replacing the damaged file.
        ASSERT_TRUE(table.save()) << c.why;
        // Written anew: whole, and holding what was good.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QJsonDocument::fromJson(file.readAll()).isObject()) << c.why;
        // A second table reloads the new file, which must hold good.test exactly when the first
        // table kept it.
        health::VerdictTable again(path, clock());
        again.load();
        EXPECT_EQ(again.fresh(QStringLiteral("http://good.test/")).has_value(), c.keepsGood) << c.why;
    }
}

}  // namespace
