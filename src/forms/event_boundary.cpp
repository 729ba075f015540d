/*
 * Runs each handler body under a catch that writes any std::exception to standard error and counts
 * it, so the event loop goes on. A key press becomes KeyDown with its code, then KeyPress with the
 * text it types, and an input method's commit becomes KeyPress alone. KeyWatch, a child of a
 * widget the runtime did not make, filters that widget's key and input-method events into these
 * same functions.
 */
#include "forms/event_boundary.h"

#include "forms/qt_input.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <exception>

namespace forms {

// Counts every caught handler error, for ReportedErrors.
static std::atomic<int> reported{0};

void Fire(const char* handler, const std::function<void()>& body) {
    // An unset handler is not an error: nothing runs and nothing is reported.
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

// The text a key press types, or none.
static QString TypedText(const QKeyEvent& event) {
    // With Ctrl, Alt or Meta held, the press types nothing, whatever text Qt attaches to it.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event.text();
    // A single control character, such as the carriage return of Return, drops the whole text.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return {};
    return text;
}

bool FireKeyPress(const QWidget* widget, const QKeyEvent& event, const KeyHandler& down, const TextHandler& press) {
    if (!down && !press)
        return false;
    if (down) {
        const int16_t key = KeyCode(event);
        const int16_t shift = ShiftCode(event.modifiers());
        FireOn(widget, "KeyDown", [&] { down(key, shift); });
    }
    // KeyPress still runs when KeyDown raised an error, because Fire caught that error.
    if (const QString text = TypedText(event); press && !text.isEmpty())
        FireOn(widget, "KeyPress", [&] { press(text); });
    // True even when only one handler is set or no text was typed: the event stops here.
    return true;
}

void FireCommit(const QWidget* widget, const QInputMethodEvent& event, const TextHandler& press) {
    if (press && !event.commitString().isEmpty())
        FireOn(widget, "KeyPress", [&] { press(event.commitString()); });
}

namespace {
// Lives as long as the widget it watches (its child).
class KeyWatch : public QObject {
public:
    KeyWatch(QWidget& widget, KeyHandler down, TextHandler press)
        : QObject(&widget), down_(std::move(down)), press_(std::move(press)) {
        // Without this attribute the widget receives no input-method events.
        widget.setAttribute(Qt::WA_InputMethodEnabled);
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = static_cast<const QWidget*>(watched);
        if (event->type() == QEvent::KeyPress)
            return FireKeyPress(widget, static_cast<const QKeyEvent&>(*event), down_, press_);
        if (event->type() == QEvent::InputMethod) {
            FireCommit(widget, static_cast<const QInputMethodEvent&>(*event), press_);
            // Every input-method event is taken here, whether or not it commits text.
            return true;
        }
        return false;
    }

private:
    KeyHandler down_;
    TextHandler press_;
};
}  // namespace

void RaiseKeys(QWidget& widget, const QString& name, KeyHandler down, TextHandler press) {
    widget.setObjectName(name);
    // The widget is the watch's QObject parent, so the watch is deleted with it.
    new KeyWatch(widget, std::move(down), std::move(press));
}

int ReportedErrors() {
    return reported;
}

}  // namespace forms
