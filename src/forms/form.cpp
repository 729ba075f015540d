/*
 * Wraps a frameless top-level QWidget whose events call the Form's handler fields through the
 * event boundary. Show raises Load once, before the first display. UnloadForm raises Unload, which
 * may cancel by setting Cancel. Otherwise the form is marked unloaded for good, its child timers
 * stop, the window hides and the application's event loop is asked to quit. The loaded_ and
 * unloaded_ flags gate Resize, so no Resize fires before Load or after unloading.
 */
#include "forms/form.h"

#include "forms/event_boundary.h"
#include "forms/qt_input.h"
#include "forms/units.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace forms {

class Form::Window : public QWidget {
public:
    explicit Window(Form& form) : QWidget(nullptr, Qt::FramelessWindowHint), form_(form) {
        setObjectName(QStringLiteral("Form"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAcceptDrops(true);  // taken only while the form has a DragDrop handler
        setAttribute(Qt::WA_InputMethodEnabled);
        // A black window palette, filled in by Qt before each paint, so any area no child covers
        // shows black.
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::black);
        setPalette(palette);
        setAutoFillBackground(true);
    }

protected:
    void resizeEvent(QResizeEvent*) override { resized(); }
    // Minimizing or maximizing also raises Resize, after Qt's own handling of the change.
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange)
            resized();
    }
    void keyPressEvent(QKeyEvent* e) override { FireKeyPress(this, *e, form_.KeyDown, form_.KeyPress); }
    // Text from an input method reaches the window whichever of its panels has the focus.
    void inputMethodEvent(QInputMethodEvent* e) override { FireCommit(this, *e, form_.KeyPress); }
    // A close from the window system takes the same Unload path as Unload(form).
    void closeEvent(QCloseEvent*) override { form_.UnloadForm(); }
    void dragEnterEvent(QDragEnterEvent* e) override {
        // A drag is taken only while DragDrop is set and DroppedSource finds a source in the data.
        if (form_.DragDrop && !DroppedSource(*e->mimeData()).isEmpty())
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (form_.DragDrop)
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        const QString source = DroppedSource(*e->mimeData());
        if (!form_.DragDrop || source.isEmpty())
            return;
        e->acceptProposedAction();
        FireOn(this, "DragDrop", [&] { form_.DragDrop(source); });
    }

private:
    void resized() {
        // Resize events that arrive before the first Load, or after unloading, are dropped.
        if (form_.loaded_ && !form_.unloaded_)
            FireOn(this, "Resize", [&] {
                if (form_.Resize)
                    form_.Resize();
            });
    }
    Form& form_;
};

// Control gets no widget at first because Window needs this Form; visible_ starts false, as an
// unshown top-level widget is hidden.
Form::Form() : Control(nullptr) {
    widget_ = new Window(*this);
    visible_ = false;
}

Form::~Form() {
    // The window has no parent widget, so the Form owns and deletes it.
    delete widget_;
}

int Form::WindowState() const {
    const Qt::WindowStates s = widget_->windowState();
    if (s & Qt::WindowMinimized)
        return 1;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

void Form::setWindowState(int state) {
    // Any state other than 1 or 2 sets the normal state.
    widget_->setWindowState(state == 1 ? Qt::WindowMinimized : state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}

float Form::ScaleWidth() const {
    // A 1000-pixel-wide window at 15 twips per pixel gives 15000 twips.
    return float(widget_->width()) * Screen::TwipsPerPixelX();
}
float Form::ScaleHeight() const {
    return float(widget_->height()) * Screen::TwipsPerPixelY();
}

void Form::Show() {
    if (unloaded_)
        return;
    if (!loaded_) {
        loaded_ = true;
        Fire("Form_Load", [this] {
            if (Load)
                Load();
        });
    }
    // Load may unload the form itself; this check then keeps the window hidden.
    if (unloaded_)
        return;
    setVisible(true);
    widget_->activateWindow();
}

void Form::UnloadForm() {
    if (unloaded_)
        return;
    // A nonzero Cancel left by Unload keeps the form loaded; a later UnloadForm raises Unload
    // again.
    int16_t Cancel = 0;
    Fire("Form_Unload", [&] {
        if (Unload)
            Unload(Cancel);
    });
    if (Cancel)
        return;
    unloaded_ = true;
    // A closed window's timers tick no more.
    for (QTimer* timer : widget_->findChildren<QTimer*>())
        timer->stop();
    widget_->hide();
    // Queued, so quit runs once control has returned to the event loop.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void Unload(Form& form) {
    form.UnloadForm();
}

}  // namespace forms
