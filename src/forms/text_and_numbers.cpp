/*
 * Number and text conversions with range checks: results outside 16 bits, and non-finite values,
 * raise OverflowError, while Val and IsNumeric share one locale parser so they always agree.
 */
#include "forms/text_and_numbers.h"

#include "forms/errors.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace forms {

int16_t CInt(double value) {
    if (!std::isfinite(value))
        throw OverflowError();
    const double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
    // The rounded value is checked, so 32767.4 passes as 32767 while 32767.5 rounds to 32768 and
    // fails.
    if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max())
        throw OverflowError();
    return int16_t(rounded);
}

int16_t Checked16(long long value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        throw OverflowError();
    return int16_t(value);
}

QStringList Split(const QString& text, const QString& separator) {
    // An empty text gives no pieces, not the one empty piece QString::split would return.
    if (text.isEmpty())
        return {};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

static bool parseLocaleNumber(const QString& text, double* value) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    // QLocale() is the default locale at each call, so a changed default changes what parses.
    const double v = QLocale().toDouble(trimmed, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

bool IsNumeric(const QString& text) {
    return parseLocaleNumber(text, nullptr);
}

double Val(const QString& text) {
    double value = 0;
    if (!parseLocaleNumber(text, &value))
        throw RuntimeError("type mismatch: \"" + text.toStdString() + "\" is not a number");
    return value;
}

}  // namespace forms
