/*
 * Wraps a QTimer created with the owner's widget as parent; each timeout passes Tick to Fire,
 * labelled with the timer's name plus "_Timer", and Enabled reports whether the QTimer is running.
 */
#include "forms/timer.h"

#include "forms/event_boundary.h"

#include <QTimer>
#include <QWidget>

namespace forms {

class Timer::Impl {
public:
    explicit Impl(QWidget* owner) : timer(owner) {}
    QTimer timer;
};

Timer::Timer(Control& owner) : impl_(std::make_unique<Impl>(owner.widget())) {
    // Precise timing keeps ticks close to the set interval.
    impl_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
        Fire((impl_->timer.objectName() + QStringLiteral("_Timer")).toUtf8().constData(), [this] {
            // Tick may be unset, in which case a timeout does nothing.
            if (Tick)
                Tick();
        });
    });
}

Timer::~Timer() = default;
int Timer::Interval() const {
    return impl_->timer.interval();
}
void Timer::setInterval(int milliseconds) {
    impl_->timer.setInterval(milliseconds);
}
bool Timer::Enabled() const {
    return impl_->timer.isActive();
}

void Timer::setEnabled(bool on) {
    if (on)
        impl_->timer.start();
    else
        impl_->timer.stop();
}

void Timer::setName(const QString& name) {
    impl_->timer.setObjectName(name);
}

}  // namespace forms
