#include "forms/paint_trace.h"

#include "system/trace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace forms {
namespace {

// Sees the control's first paint event. The window pass that delivers it
// paints every widget and then flushes the window to the display before the
// event loop runs again, so the trace line is queued behind that pass.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* widget, QString event) : QObject(widget), event_(std::move(event)) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [event = event_] { os::Trace(event); }, Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QString event_;
};

}  // namespace

void TraceFirstPaint(Control& control, const QString& event) {
    if (!os::TraceEnabled() || !control.widget())
        return;
    control.widget()->installEventFilter(new FirstPaint(control.widget(), event));
}

}  // namespace forms
