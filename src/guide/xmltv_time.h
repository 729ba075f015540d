#pragma once
// XMLTV's times: "YYYYMMDDhhmmss +hhmm" (the seconds may be left out, so may
// the minutes with them; the offset may be "+hh:mm" or missing, which means
// UTC). Any year of four digits is read; the check of the calendar is
// strict (no 31 April, no hour 24).
#include <QStringView>
#include <optional>

namespace guide {

// UTC seconds since the epoch, or nothing when `text` is not such a time.
std::optional<qint64> ParseXmltvTime(QStringView text);

}  // namespace guide
