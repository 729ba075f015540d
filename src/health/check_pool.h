#pragma once
// The queue of checks on the checks' thread: at most MaxRunning at once, so
// at most that many connections in all, started in the order given. A new
// queue replaces the old; checks of addresses no longer wanted are cancelled,
// which closes their connections at once. A check that found no answer
// within its short wait is reported at once and checked again, patiently,
// after the rest of the queue: a page is marked soon, and a server that is
// only slow is found alive a little later.
#include "health/channel_check.h"

#include <QObject>

#include <deque>
#include <vector>

namespace health {

class CheckPool : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxRunning = 4;
    // Called on the pool's thread for each finished check.
    using Report = std::function<void(const QString& address, const Verdict& verdict)>;

    CheckPool(std::shared_ptr<Resolver> resolver, Limits limits, Report report);

    // The rest runs on the pool's thread only.
    // The addresses to check, in order; a running check of one of them goes on.
    void replace(std::vector<Target> targets);
    // Cancels every running check; `keep`: they go back to the front of the
    // queue, else the queue is emptied too.
    void cancel(bool keep);
    // Whether checks wait (started again by hold(false)).
    void hold(bool held);
    // Drops the check of `address`, queued or running.
    void forget(const QString& address);

private:
    void startMore();
    void cancelRunning(const std::function<bool(const Target&)>& which, std::vector<Target>* cancelled);

    std::shared_ptr<Resolver> resolver_;
    Limits limits_;
    Report report_;
    std::deque<Target> waiting_;
    std::vector<ChannelCheck*> running_;
    bool held_ = false;
    bool starting_ = false;  // inside startMore, where a check may finish at once
};

}  // namespace health
