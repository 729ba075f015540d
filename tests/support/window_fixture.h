#pragma once
// The real window, loaded and shown on Qt's offscreen platform, driven by a
// scripted player.
#include "app/frm_Play.h"
#include "support/scripted_player.h"

#include <QEvent>
#include <QPoint>
#include <gtest/gtest.h>
#include <memory>

class QWidget;

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the event loop run for `ms` milliseconds.
    static void pump(int ms = 0);
    // A pointer event at pixel `at` of the window, given to the window as the
    // window system gives it: Qt hands it to the control under the pointer (or
    // to the one that took the press) and on to its containers when refused.
    void pointer(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons);
    // A real key press sent to a widget of the window, as the window system gives it.
    static void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A left click there: press and release.
    void clickAt(QPoint at);
    // A left double click there, as Qt delivers one: a click, then a press,
    // the double click and the release.
    void doubleClickAt(QPoint at);

    std::unique_ptr<frm_Play> form;
    ScriptedPlayer* player = nullptr;  // owned by the form
};
