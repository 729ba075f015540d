#pragma once
// Time as a stream's course sees it: a monotonic clock and one-shot alarms.
// The player runs them on Qt's timers; tests drive them by hand, so that the
// course's rules of time run in no time and always the same way.
#include <chrono>
#include <functional>
#include <memory>

namespace media {

class Alarm {
public:
    virtual ~Alarm() = default;
    // Fires once after `delay` (0: at the event loop's next turn); starting it again re-arms it.
    virtual void start(std::chrono::milliseconds delay) = 0;
    virtual void stop() = 0;  // no firing until started again
};

class StreamClock {
public:
    virtual ~StreamClock() = default;
    virtual std::chrono::milliseconds now() const = 0;
    // A stopped alarm that runs `fire` on the thread of the event loop when it goes off.
    virtual std::unique_ptr<Alarm> alarm(std::function<void()> fire) = 0;
};

// Qt's monotonic clock and precise timers, on the calling thread's event loop.
std::unique_ptr<StreamClock> CreateQtClock();

}  // namespace media
