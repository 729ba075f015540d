// Running checks are children of the pool; cancelling one deletes it, and its
// socket goes with it.
#include "health/check_pool.h"

#include <QSet>

#include <algorithm>

namespace health {

CheckPool::CheckPool(std::shared_ptr<Resolver> resolver, Limits limits, Report report)
    : resolver_(std::move(resolver)), limits_(limits), report_(std::move(report)) {}

// Running checks of addresses still wanted are kept, so the new queue skips those addresses; each
// running address is then checked only once, and the rest keep their given order.
void CheckPool::replace(std::vector<Target> targets) {
    QSet<QString> wanted;
    for (const Target& target : targets)
        wanted.insert(target.address);
    cancelRunning([&](const Target& target) { return !wanted.contains(target.address); }, nullptr);
    QSet<QString> running;
    for (const ChannelCheck* check : running_)
        running.insert(check->target().address);
    waiting_.clear();
    for (Target& target : targets)
        if (!running.contains(target.address))
            waiting_.push_back(std::move(target));
    startMore();
}

// With `keep`, the cancelled targets go back to the front of the queue in the order they were
// running.
void CheckPool::cancel(bool keep) {
    std::vector<Target> cancelled;
    cancelRunning([](const Target&) { return true; }, &cancelled);
    if (!keep)
        waiting_.clear();
    else
        waiting_.insert(waiting_.begin(), cancelled.begin(), cancelled.end());
}

void CheckPool::hold(bool held) {
    held_ = held;
    startMore();
}

void CheckPool::forget(const QString& address) {
    std::erase_if(waiting_, [&](const Target& target) { return target.address == address; });
    cancelRunning([&](const Target& target) { return target.address == address; }, nullptr);
    startMore();
}

// Deleting a check closes its connection at once, and its `done` is never called, so nothing is
// reported for it.
void CheckPool::cancelRunning(const std::function<bool(const Target&)>& which, std::vector<Target>* cancelled) {
    std::erase_if(running_, [&](ChannelCheck* check) {
        if (!which(check->target()))
            return false;
        if (cancelled)
            cancelled->push_back(check->target());
        delete check;
        return true;
    });
}

// A check can finish inside start(), and its callback calls startMore again; the guard turns that
// nested call away, and this loop fills the freed place instead.
void CheckPool::startMore() {
    if (starting_)
        return;  // the loop below takes the place just freed
    starting_ = true;
    while (!held_ && running_.size() < size_t(MaxRunning) && !waiting_.empty()) {
        auto* check = new ChannelCheck(std::move(waiting_.front()), resolver_, limits_, this);
        waiting_.pop_front();
        running_.push_back(check);
        // A hurried check is reported now and requeued at the back with `patient` set, so it runs
        // after every queued target.
        check->start([this, check](const Verdict& verdict) {
            std::erase(running_, check);
            // The callback runs inside the check's own method, so deleting it here would free the
            // object still in use.
            check->deleteLater();  // it is still on the stack
            if (check->hurried()) {
                Target again = check->target();
                again.patient = true;
                waiting_.push_back(std::move(again));
            }
            report_(check->target().address, verdict);
            startMore();
        });
    }
    starting_ = false;
}

}  // namespace health
