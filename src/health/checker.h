#pragma once
// The background check of a channel list, dead or alive, for the window:
// it is given the channels of the page shown, nearest to the pointer first,
// and answers with a verdict for each as the checks finish. The checks run on
// a thread of their own, at most four connections at once, each check within
// a time limit (5 s) and a few hundred KB; results come back as queued
// signals on the checker's own thread. Verdicts are remembered for the
// session and kept in a cache file for the next, for six hours.
#include "health/channel_check.h"
#include "health/resolver.h"
#include "health/verdict.h"
#include "health/verdict_table.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <optional>
#include <vector>

namespace health {

class CheckPool;

// A channel to check: the key the window knows it by, its address, and its
// entry's request settings (empty: the engine's own).
struct Job {
    int key = 0;
    QString address;
    QString userAgent, referrer;
};

struct Options {
    QString cacheFile;                          // e.g. $XDG_CACHE_HOME/livetv/health.cache; empty: none
    std::shared_ptr<Resolver> resolver;         // null: the system's
    std::chrono::milliseconds timeLimit{5000};  // per check, all its requests together
    std::function<QDateTime()> clock;           // null: the system clock
    // For each request's answer to begin: a silent server is told from a
    // live one long before the time limit, so a page of them is marked soon;
    // it is checked again, patiently, once the rest of the page is done.
    std::chrono::milliseconds answerLimit{Limits{}.answer};
};

class Checker : public QObject {
    Q_OBJECT
public:
    explicit Checker(Options options = {}, QObject* parent = nullptr);
    ~Checker() override;  // cancels every check, closes every connection, writes the cache file
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // Checks these channels, in this order, replacing the jobs of the last
    // call: those not started are dropped, running checks of addresses not
    // listed here are cancelled. A channel whose address has a verdict
    // younger than six hours gets it at once, without a check; channels that
    // share an address share one check.
    void check(std::vector<Job> jobs);
    // Cancels the running checks and closes their connections before it
    // returns; they wait at the head of the queue until resume(). While
    // paused, check() replaces the queue but starts nothing.
    void pause();
    void resume();
    // Cancels every check, running or queued, and closes every connection
    // before it returns. (A pause stays in force.)
    void stop();
    // Records what playing the address found (it failed: dead; it plays:
    // alive), which outranks a check: any check of it is cancelled.
    void mark(const QString& address, State state, Reason reason = Reason::None, int status = 0);
    // The verdict on `address` younger than six hours, if any.
    std::optional<Verdict> known(const QString& address) const { return table_.fresh(address); }

signals:
    // A verdict for the channel `key` at `address` (one of the last check()'s jobs).
    void result(int key, const QString& address, const health::Verdict& verdict);

private:
    void record(const QString& address, Verdict verdict);  // a check's
    void remember(const QString& address, const Verdict& verdict);
    void announce(const QString& address, const Verdict& verdict);
    // Runs `work` on the pool's thread, waiting for it to end when `wait`.
    void onPool(const std::function<void(CheckPool&)>& work, bool wait);

    std::function<QDateTime()> clock_;
    VerdictTable table_;
    QHash<QString, QList<int>> keys_;  // the keys of each address of the last check()
    QThread thread_;
    CheckPool* pool_ = nullptr;  // lives on thread_
    QTimer saveTimer_;
};

}  // namespace health
