/*
 * Builds the texts the status timer shows: RewriteBitRate turns a trailing kilobit rate into
 * kilobytes, and the others format the connecting caption and the clock.
 */
#include "playback/status_text.h"

#include "forms/errors.h"
#include "forms/clock_and_events.h"
#include "forms/text_and_numbers.h"
#include "media/stream_status.h"

using media::BitRateUnit;

namespace {
const QString KilobytesPerSecond = QStringLiteral("KB/秒");
}  // namespace

QString RewriteBitRate(const QString& status) {
    if (!status.contains(BitRateUnit))
        return status;
    const QStringList pieces = forms::Split(status);
    const qsizetype last = pieces.size() - 1;
    // Fewer than two pieces means nothing precedes the rate, so the status is left as it is.
    if (last < 1 || pieces[last] != BitRateUnit || !forms::IsNumeric(pieces[last - 1]))
        return status;

    int16_t kilobytes = 0;
    try {
        // For "缓冲 300" followed by the unit, 300 / 8 = 37.5 and CInt gives 38; a result beyond 16
        // bits raises OverflowError, caught below to keep the status.
        kilobytes = forms::CInt(forms::Val(pieces[last - 1]) / 8);
    } catch (const forms::OverflowError&) {
        return status;
    }
    QString text;
    for (qsizetype i = 0; i < last - 1; ++i)
        text += pieces[i] + QLatin1Char(' ');
    return text + QString::number(kilobytes) + QLatin1Char(' ') + KilobytesPerSecond;
}

QString ConnectingCaption(const QString& name, const QString& status) {
    return name + QStringLiteral("：") + status;
}

QString ClockText(int hour, int minute, int second) {
    return QStringLiteral("%1:%2:%3").arg(hour).arg(minute).arg(second);
}

QString ClockText() {
    const int hour = forms::Hour();  // read one after the other, in this order
    const int minute = forms::Minute();
    return ClockText(hour, minute, forms::Second());
}
