// The playlist's side of the programme guide: shifts and guide addresses.
#include "guide/lineup.h"

#include <cmath>

namespace guide {

qint64 Lineup::shiftSeconds(int index) const {
    const Channel& c = channels[size_t(index)];
    return std::llround((c.hasShift ? c.shiftHours : shiftHours) * 3600);
}

std::optional<double> ParseShift(QStringView text) {
    bool ok = false;
    const double hours = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(hours) || std::abs(hours) > 24)
        return std::nullopt;
    return hours;
}

QStringList GuideAddresses(QStringView attribute) {
    QStringList out;
    for (QStringView piece : attribute.split(QLatin1Char(','))) {
        const QString address = piece.trimmed().toString();
        if (!address.isEmpty() && !out.contains(address))
            out << address;
    }
    return out;
}

}  // namespace guide
