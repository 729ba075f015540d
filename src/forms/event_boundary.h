#pragma once
// The one place where window events enter the program's handlers. An error
// raised in a handler ends that handler; it is reported on standard error with
// the handler's name and the program goes on.
#include "forms/control.h"

#include <functional>

class QInputMethodEvent;
class QKeyEvent;
class QWidget;

namespace forms {

void Fire(const char* handler, const std::function<void()>& body);
// The same for an event of a control's widget: the handler is named after
// the widget's object name and the event ("Box_TVs_MouseDown").
void FireOn(const QWidget* widget, const char* event, const std::function<void()>& body);

// Raises `down` and `press` (named after `name` in error reports:
// "WMPlayer_KeyDown") for every key pressed and every text typed while
// `widget` has the keyboard focus: a widget the form runtime did not make
// itself, such as the player's picture, reaches the window's handlers this
// way, as a control's KeyDown and KeyPress events would.
void RaiseKeys(QWidget& widget, const QString& name, KeyHandler down, TextHandler press = {});

// A key press on `widget`: KeyDown with its code, then KeyPress with the text
// it types when it types any (no text with Ctrl or Alt held, none for a
// control character). False when neither handler is set (the container takes it).
bool FireKeyPress(const QWidget* widget, const QKeyEvent& event, const KeyHandler& down, const TextHandler& press);
// What an input method committed on `widget`, as KeyPress.
void FireCommit(const QWidget* widget, const QInputMethodEvent& event, const TextHandler& press);

// How many handler errors have been reported since start (for tests).
int ReportedErrors();

}  // namespace forms
