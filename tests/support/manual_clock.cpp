/*
 * Alarms add themselves to the clock's list when made and remove themselves when destroyed. The
 * clock's destructor clears their back pointers, so alarms that outlive it do not touch it. start
 * sets a due time from the clock's now and a new arming number. advance fires every armed alarm
 * due within the span, earliest first, with ties broken by arming number. Now moves to each
 * alarm's due time before it fires, so alarms that a callback starts are fired in the same advance
 * if due in time.
 */
#include "support/manual_clock.h"

#include <algorithm>

class ManualClock::ManualAlarm : public media::Alarm {
public:
    ManualAlarm(ManualClock& clock, std::function<void()> fire) : clock_(&clock), fire_(std::move(fire)) {
        clock_->alarms_.push_back(this);
    }
    ~ManualAlarm() override {
        if (clock_)
            std::erase(clock_->alarms_, this);
    }
    void start(std::chrono::milliseconds delay) override {
        due_ = clock_->now_ + delay;
        // A second start moves the alarm and gives it a later place among alarms due at the same
        // time.
        order_ = ++clock_->armings_;
        armed_ = true;
    }
    void stop() override { armed_ = false; }

    ManualClock* clock_;  // null once the clock is gone
    std::function<void()> fire_;
    std::chrono::milliseconds due_{0};
    uint64_t order_ = 0;
    bool armed_ = false;
};

ManualClock::~ManualClock() {
    for (ManualAlarm* alarm : alarms_)
        alarm->clock_ = nullptr;
}

std::unique_ptr<media::Alarm> ManualClock::alarm(std::function<void()> fire) {
    return std::make_unique<ManualAlarm>(*this, std::move(fire));
}

// For example, alarms due at 100 and 50 with advance(200) from 0 fire at 50, then at 100, and now
// ends at 200.
void ManualClock::advance(std::chrono::milliseconds span) {
    const std::chrono::milliseconds end = now_ + span;
    for (;;) {
        ManualAlarm* next = nullptr;
        for (ManualAlarm* alarm : alarms_)
            if (alarm->armed_ && alarm->due_ <= end &&
                (!next || std::pair(alarm->due_, alarm->order_) < std::pair(next->due_, next->order_)))
                next = alarm;
        if (!next)
            break;
        now_ = next->due_;
        // The alarm is disarmed before its callback runs, so the callback may start it again.
        next->armed_ = false;
        next->fire_();
    }
    now_ = end;
}
