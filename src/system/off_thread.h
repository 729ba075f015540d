#pragma once
// Work that would hold up the window (indexing a big list, reading one) done
// on a thread of its own, its result handed over on the thread that made the
// object, through that thread's event loop. A new run replaces one under way:
// that one is asked to stop and its result is never handed over. The
// object's end stops a run under way and waits for it.
#include <QMetaObject>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

namespace os {

template <class Result>
class OffThread {
public:
    // `work` runs on the new thread; it gives no result when it gave up
    // because its stop was requested.
    void run(std::function<std::optional<Result>(std::stop_token)> work) {
        worker_ = {};  // stops a run under way and waits for it
        const uint64_t run = ++run_;
        worker_ = std::jthread([this, run, work = std::move(work)](std::stop_token stop) {
            std::optional<Result> result = work(stop);
            if (!result)
                return;
            QMetaObject::invokeMethod(
                &receiver_,
                [this, run, result = std::move(*result)]() mutable {
                    // A run started after this one has the say.
                    if (run == run_ && done)
                        done(std::move(result));
                },
                Qt::QueuedConnection);
        });
    }

    // Runs on the object's thread, from its event loop, with the result of
    // the latest run(); never for a run replaced before it was done.
    std::function<void(Result)> done;

private:
    QObject receiver_;  // done's calls come through its thread's event loop
    uint64_t run_ = 0;
    // Last, so that it goes first: its end stops the run and waits for it,
    // and then receiver_'s drops the hand-over it may have posted.
    std::jthread worker_;
};

}  // namespace os
