#include "forms/event_boundary.h"

#include "forms/qt_input.h"

#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <exception>

namespace forms {

static std::atomic<int> reported{0};

void Fire(const char* handler, const std::function<void()>& body) {
    if (!body)
        return;
    try {
        body();
    } catch (const std::exception& error) {
        ++reported;
        std::fprintf(stderr, "livetv: %s stopped: %s\n", handler, error.what());
    }
}

void FireOn(const QWidget* widget, const char* event, const std::function<void()>& body) {
    const QString handler = widget->objectName() + QLatin1Char('_') + QLatin1String(event);
    Fire(handler.toUtf8().constData(), body);
}

namespace {
// Lives as long as the widget it watches (its child).
class KeyWatch : public QObject {
public:
    KeyWatch(QWidget& widget, const char* name, KeyHandler handler)
        : QObject(&widget), name_(name), handler_(std::move(handler)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const int16_t code = KeyCode(key);
        if (code == 0)
            return false;
        const int16_t shift = ShiftCode(key.modifiers());
        Fire(name_, [&] { handler_(code, shift); });
        return true;
    }

private:
    const char* name_;
    KeyHandler handler_;
};
}  // namespace

void RaiseKeyDown(QWidget& widget, const char* name, KeyHandler handler) {
    new KeyWatch(widget, name, std::move(handler));
}

int ReportedErrors() {
    return reported;
}

}  // namespace forms
