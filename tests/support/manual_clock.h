#pragma once
// A stream clock that stands still until the test moves it: alarms go off
// only inside advance, each at its own time and in time order, so that rules
// of seconds run in no time and the same way on every run.
#include "media/stream_clock.h"

#include <chrono>
#include <cstdint>
#include <vector>

class ManualClock : public media::StreamClock {
public:
    ManualClock() = default;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    ~ManualClock() override;

    std::chrono::milliseconds now() const override { return now_; }
    std::unique_ptr<media::Alarm> alarm(std::function<void()> fire) override;

    // Moves time on by `span` (0: runs what is due now, as one turn of the event loop does).
    void advance(std::chrono::milliseconds span);

private:
    class ManualAlarm;
    friend class ManualAlarm;

    std::chrono::milliseconds now_{0};
    uint64_t armings_ = 0;  // orders alarms due at the same time by when they were started
    std::vector<ManualAlarm*> alarms_;
};
