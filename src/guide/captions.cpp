// The guide's captions.
#include "guide/captions.h"

#include <QDateTime>

namespace guide {

namespace {

// Formats a UTC second count as 24-hour hours and minutes in `zone`.
QString clock(qint64 utc, const QTimeZone& zone) {
    return QDateTime::fromSecsSinceEpoch(utc, zone).toString(QStringLiteral("HH:mm"));
}

}  // namespace

QString NowNextCaption(const NowNext& programmes, const QTimeZone& zone) {
    QStringList parts;
    // Each half is added only when its programme is known, so the separator appears only between
    // two halves; with only a next programme the caption is just its "下一个" part.
    if (const std::optional<Programme>& now = programmes.now)
        parts << QStringLiteral("正在播放 ") + clock(now->start, zone) + u'–' + clock(now->stop, zone) + u' ' +
                     now->title;
    if (const std::optional<Programme>& next = programmes.next)
        parts << QStringLiteral("下一个 ") + clock(next->start, zone) + u' ' + next->title;
    return parts.join(QStringLiteral(" · "));
}

QString CoverageCaption(int matched, int total) {
    return QStringLiteral("节目单：%1 / %2 个频道").arg(matched).arg(total);
}

}  // namespace guide
