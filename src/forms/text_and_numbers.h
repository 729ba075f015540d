#pragma once
// The number and text helpers of the form runtime: checked 16-bit
// arithmetic, half-even rounding, numbers in the user's locale, and splitting
// a text at a separator.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace forms {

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

}  // namespace forms
