// The toolbar's status text rewrite on any text, with the number read in a few
// locales: it never fails, and what it gives back is either the text unchanged
// or the text's beginning with the rate as a 16-bit whole number of KB/s.
#include "fuzz_check.h"
#include "playback/status_text.h"

#include <QLocale>
#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QLocale locales[] = {
        QLocale::c(),
        QLocale(QLocale::Chinese, QLocale::China),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::Switzerland),
        QLocale(QLocale::Arabic, QLocale::Egypt),
    };
    static const QString rate = QStringLiteral(" 千比特/秒");
    static const QString kilobytes = QStringLiteral(" KB/秒");
    static const QRegularExpression wholeNumber(QStringLiteral("^-?\\d+$"));

    const QString status = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        const QString shown = RewriteBitRate(status);
        if (shown == status)
            continue;

        // "<beginning> <number> 千比特/秒" became "<beginning> <whole number> KB/秒".
        FUZZ_CHECK(status.endsWith(rate) && shown.endsWith(kilobytes));
        const qsizetype numberStart = status.lastIndexOf(QLatin1Char(' '), status.size() - rate.size() - 1) + 1;
        const QString beginning = status.left(numberStart);
        FUZZ_CHECK(shown.startsWith(beginning));
        const QString number = shown.mid(beginning.size(), shown.size() - beginning.size() - kilobytes.size());
        FUZZ_CHECK(wholeNumber.match(number).hasMatch());
        bool fits = false;
        number.toShort(&fits);
        FUZZ_CHECK(fits);
        // Rewritten once is rewritten for good.
        FUZZ_CHECK(RewriteBitRate(shown) == shown);
    }
    return 0;
}
