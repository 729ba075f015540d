// The checker's scheduling: four connections at most, a new page replacing
// the queue, pause and stop closing every connection before they return,
// shared addresses checked once, verdicts remembered, and marks from playing
// outranking checks.
#include "health/checker.h"

#include "support/checker_results.h"
#include "support/misbehaving_http_server.h"
#include "support/table_resolver.h"

#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Server = MisbehavingHttpServer;
using namespace std::chrono_literals;

class HealthChecker : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        for (int i = 0; i < 8; ++i) {
            server.serve(QStringLiteral("silent%1").arg(i), {{}, Server::Then::Hold});
            server.serve(QStringLiteral("alive%1").arg(i), {Server::head(200, "video/mp2t") + "\x47"});
        }
    }
    QString silent(int i) const { return server.url(QStringLiteral("silent%1").arg(i)); }
    QString alive(int i) const { return server.url(QStringLiteral("alive%1").arg(i)); }
    // Requests received for `address`.
    int requestsFor(const QString& address) {
        const QByteArray line = "GET " + QUrl(address).path().toLatin1() + " ";
        const QList<QByteArray> heads = server.requests();
        return int(
            std::count_if(heads.cbegin(), heads.cend(), [&](const QByteArray& head) { return head.startsWith(line); }));
    }
    bool openBecomes(int count) {
        return RunUntil([&] { return server.openConnections() == count; }, 5s);
    }
    // Closed by the checker before it returned: the server's thread sees each
    // close as soon as it runs, which on a loaded machine takes a moment.
    bool closedAtOnce() {
        return RunUntil([&] { return server.openConnections() == 0; }, 1s);
    }

    Server server;
    std::shared_ptr<TableResolver> resolver = std::make_shared<TableResolver>();
    // Long enough that no silent check ends by itself during a test.
    health::Checker checker{{{}, resolver, 60s, {}, 60s}};
    CheckerResults results{checker};
};

TEST_F(HealthChecker, NeverMoreThanFourConnectionsAtOnce) {
    health::Checker quick({{}, resolver, 100ms, {}});
    CheckerResults quickResults(quick);
    std::vector<health::Job> jobs;
    for (int i = 0; i < 16; ++i) {
        server.serve(QStringLiteral("many%1").arg(i), {{}, Server::Then::Hold});
        jobs.push_back({i, server.url(QStringLiteral("many%1").arg(i)), {}, {}});
    }
    quick.check(jobs);
    ASSERT_TRUE(quickResults.await(jobs.size()));
    for (const auto& [key, verdict] : quickResults.verdicts())
        EXPECT_EQ(Described(verdict), "没有响应") << key;
    EXPECT_EQ(server.connections(), 16);
    EXPECT_EQ(server.peakOpenConnections(), 4);  // four at once, never more
}

TEST_F(HealthChecker, StopClosesEveryConnectionBeforeItReturns) {
    std::vector<health::Job> jobs;
    for (int i = 0; i < 8; ++i)
        jobs.push_back({i, silent(i), {}, {}});
    checker.check(jobs);
    ASSERT_TRUE(openBecomes(4));
    checker.stop();
    EXPECT_TRUE(closedAtOnce());
    // Nothing more starts, and the cancelled checks give no verdict.
    RunUntil([] { return false; }, 200ms);
    EXPECT_EQ(server.connections(), 4);
    EXPECT_EQ(results.received(), 0);
}

TEST_F(HealthChecker, ANewPageReplacesTheQueue) {
    std::vector<health::Job> first;
    for (int i = 0; i < 8; ++i)
        first.push_back({i, silent(i), {}, {}});
    checker.check(first);
    ASSERT_TRUE(openBecomes(4));
    // The new page keeps one running address (under a new key) and brings four of its own.
    std::vector<health::Job> second = {{100, silent(0), {}, {}}};
    for (int i = 0; i < 4; ++i)
        second.push_back({101 + i, alive(i), {}, {}});
    checker.check(second);
    ASSERT_TRUE(results.await(4));
    for (int key = 101; key <= 104; ++key)
        EXPECT_EQ(Described(results.verdicts().at(key)), "alive") << key;
    // The check still wanted went on in its first connection; the others were closed or never started.
    EXPECT_EQ(server.openConnections(), 1);
    EXPECT_EQ(requestsFor(silent(0)), 1);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(requestsFor(silent(i)), 0) << i;
    EXPECT_EQ(results.size(), 4u);
}

TEST_F(HealthChecker, PauseClosesTheConnectionsAndResumeStartsThemAgain) {
    checker.check({{1, silent(0), {}, {}}, {2, alive(0), {}, {}}});
    ASSERT_TRUE(results.await(1));
    ASSERT_TRUE(openBecomes(1));
    checker.pause();
    EXPECT_TRUE(closedAtOnce());
    // While paused, a new page waits.
    checker.check({{1, silent(0), {}, {}}, {3, alive(1), {}, {}}});
    RunUntil([] { return false; }, 200ms);
    EXPECT_EQ(requestsFor(alive(1)), 0);
    checker.resume();
    ASSERT_TRUE(results.await(2));
    EXPECT_EQ(Described(results.verdicts().at(3)), "alive");
    EXPECT_TRUE(openBecomes(1));
    // The paused check, started again (its request reaches the server a moment after its connection).
    EXPECT_TRUE(RunUntil([&] { return requestsFor(silent(0)) == 2; }, 5s)) << requestsFor(silent(0));
}

TEST_F(HealthChecker, AnAddressIsCheckedOnceAndRemembered) {
    checker.check({{1, alive(0), {}, {}}, {2, alive(0), {}, {}}});
    ASSERT_TRUE(results.await(2));
    checker.check({{3, alive(0), {}, {}}});
    ASSERT_TRUE(results.await(3));
    for (int key : {1, 2, 3})
        EXPECT_EQ(Described(results.verdicts().at(key)), "alive") << key;
    EXPECT_EQ(server.connections(), 1);
    ASSERT_TRUE(checker.known(alive(0)).has_value());
    EXPECT_FALSE(checker.known(alive(1)).has_value());
}

TEST_F(HealthChecker, WhatPlayingFoundOutranksTheCheck) {
    // Before any check: the mark is the verdict, no connection is made.
    checker.mark(alive(0), health::State::Dead, health::Reason::CannotConnect);
    checker.check({{1, alive(0), {}, {}}, {2, silent(0), {}, {}}});
    ASSERT_TRUE(results.await(1));
    EXPECT_EQ(Described(results.verdicts().at(1)), "无法连接");
    // During a check: the check is cancelled, its connection closed, the mark announced.
    ASSERT_TRUE(openBecomes(1));
    checker.mark(silent(0), health::State::Alive);
    ASSERT_TRUE(results.await(2));
    EXPECT_EQ(Described(results.verdicts().at(2)), "alive");
    EXPECT_TRUE(openBecomes(0));
    EXPECT_EQ(requestsFor(alive(0)), 0);
}

}  // namespace
