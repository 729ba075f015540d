/*
 * Gives the stream clock interface its Qt form: time since the clock was made, from a monotonic
 * timer, and one-shot precise timers that run a callback.
 */
#include "media/stream_clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace media {
namespace {

class QtAlarm : public Alarm {
public:
    explicit QtAlarm(std::function<void()> fire) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        // With the timer as context, the callback runs in the timer's thread and is dropped with
        // the alarm that owns it.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(fire));
    }
    void start(std::chrono::milliseconds delay) override { timer_.start(delay); }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

class QtClock : public StreamClock {
public:
    QtClock() { clock_.start(); }
    std::chrono::milliseconds now() const override { return std::chrono::milliseconds(clock_.elapsed()); }
    std::unique_ptr<Alarm> alarm(std::function<void()> fire) override {
        return std::make_unique<QtAlarm>(std::move(fire));
    }

private:
    QElapsedTimer clock_;
};

}  // namespace

std::unique_ptr<StreamClock> CreateQtClock() {
    return std::make_unique<QtClock>();
}

}  // namespace media
