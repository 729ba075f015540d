#pragma once
// The clock the window reads (the local time, read anew at every call), the
// one-time run of waiting window events, and the environment.
#include <QString>

namespace forms {

// The current local time, read anew at every call.
int Hour();
int Minute();
int Second();

// Lets the events waiting in the window system run once, then returns.
void DoEvents();

// Value of an environment variable, empty when unset.
QString Environ(const QString& name);

}  // namespace forms
