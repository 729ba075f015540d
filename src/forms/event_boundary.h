#pragma once
// The one place where window events enter the program's handlers. An error
// raised in a handler ends that handler; it is reported on standard error with
// the handler's name and the program goes on.
#include "forms/control.h"

#include <functional>

class QWidget;

namespace forms {

void Fire(const char* handler, const std::function<void()>& body);
// The same for an event of a control's widget: the handler is named after
// the widget's object name and the event ("Box_TVs_MouseDown").
void FireOn(const QWidget* widget, const char* event, const std::function<void()>& body);

// Raises `handler` (named `name` in error reports) for every key pressed while
// `widget` has the keyboard focus: a widget the form runtime did not make
// itself, such as the player's picture, reaches the window's handlers this
// way, as a control's key-down event would.
void RaiseKeyDown(QWidget& widget, const char* name, KeyHandler handler);

// How many handler errors have been reported since start (for tests).
int ReportedErrors();

}  // namespace forms
