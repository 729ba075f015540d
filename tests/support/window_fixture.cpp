#include "support/window_fixture.h"

#include "catalogue/mMMS.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

void WindowTest::SetUp() {
    form = std::make_unique<frm_Play>([this](QWidget& container) {
        auto scripted = std::make_unique<ScriptedPlayer>(container);
        player = scripted.get();
        return scripted;
    });
    form->Show();
    // The catalogue's index is built on a worker and its arrival repaints the
    // list's band: every test starts once it has come.
    for (int i = 0; i < 500 && !form->Filter.indexed(); ++i)
        pump(10);
    ASSERT_TRUE(form->Filter.indexed());
}

void WindowTest::TearDown() {
    forms::Unload(*form);
    form.reset();
    mMMS::ReleaseChannels();
    mMMS::SelectedChannel.clear();
    mMMS::SelectedIndex = 0;
    pump();
}

void WindowTest::pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (clock.elapsed() < ms);
}

void WindowTest::pointer(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWidget* window = form->widget();
    ASSERT_NE(window->windowHandle(), nullptr);
    QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(window->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

void WindowTest::pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QCoreApplication::sendEvent(widget, &event);
}

void WindowTest::clickAt(QPoint at) {
    pointer(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    pointer(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void WindowTest::doubleClickAt(QPoint at) {
    clickAt(at);
    pointer(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    pointer(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    pointer(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
