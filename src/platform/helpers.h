#pragma once
// The small helpers of the form runtime: numbers, texts, clock and events.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace platform {

// Rounds to the nearest integer, halves to the even neighbour, and raises
// OverflowError when the result does not fit 16 bits (NaN and infinities too).
int16_t CInt(double value);

// A whole-number result that must fit 16 bits; raises OverflowError otherwise.
int16_t Checked16(long long value);

// Splits at every single space; consecutive spaces give empty pieces.
QStringList Split(const QString& text, const QString& separator = QStringLiteral(" "));

// Numeric test and parsing in the user's locale (grouping and decimal marks
// as the locale writes them; surrounding spaces and a sign are accepted).
bool IsNumeric(const QString& text);
double Val(const QString& text);  // raises RuntimeError when !IsNumeric(text)

// The current local time, read anew at every call.
int Hour();
int Minute();
int Second();

// Lets the events waiting in the window system run once, then returns.
void DoEvents();

// Value of an environment variable, empty when unset.
QString Environ(const QString& name);

}  // namespace platform
