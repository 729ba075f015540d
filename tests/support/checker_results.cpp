/*
 * Collects a health checker's verdicts and runs a Qt event loop until a condition holds. RunUntil
 * polls `done()` every 2 ms from a timer inside a nested event loop, and a single-shot timer ends
 * that loop when `patience` runs out. CheckerResults keeps the latest verdict per channel key, so
 * `await` counts distinct keys while `received` counts every result.
 */
#include "support/checker_results.h"

#include <QEventLoop>
#include <QTimer>

std::string Described(const health::Verdict& verdict) {
    switch (verdict.state) {
        case health::State::Alive: return "alive";
        case health::State::Unknown: return "unknown";
        // A dead verdict is described by its reason and status rather than by a fixed word.
        case health::State::Dead: return health::ReasonText(verdict.reason, verdict.status).toStdString();
    }
    return {};
}

bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    QEventLoop loop;
    QTimer poll, limit;
    // Checked every few milliseconds, as each event may change it.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(2);
    limit.setSingleShot(true);
    limit.start(patience);
    // When `done()` already holds, the loop is never entered; `done()` is read again at the end,
    // so success that comes just as time runs out still counts.
    if (!done())
        loop.exec();
    return done();
}

CheckerResults::CheckerResults(health::Checker& checker) {
    connection_ = QObject::connect(&checker, &health::Checker::result, &checker,
                                   [this](int key, const QString&, const health::Verdict& verdict) {
                                       // A repeated key replaces the earlier verdict, so the map's
                                       // size counts distinct channels.
                                       verdicts_[key] = verdict;
                                       ++received_;
                                   });
}

CheckerResults::~CheckerResults() {
    // Disconnecting keeps the lambda, which captures `this`, from running after destruction.
    QObject::disconnect(connection_);
}

bool CheckerResults::await(size_t count, std::chrono::milliseconds patience) {
    return RunUntil([&] { return verdicts_.size() >= count; }, patience);
}
