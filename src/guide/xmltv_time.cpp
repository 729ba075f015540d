// XMLTV times to UTC seconds, by the civil-calendar arithmetic of
// std::chrono (no time zone data needed: the offset is in the text).
#include "guide/xmltv_time.h"

#include <chrono>

namespace guide {

namespace {

// The number of `count` digits at `at`, or -1.
int digits(QStringView text, qsizetype at, int count) {
    // A run that would pass the end of the text counts as not digits.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "+hhmm", "-hh:mm" to seconds east of UTC.
std::optional<int> offset(QStringView text) {
    if (text.isEmpty())
        return 0;
    if (text[0] != u'+' && text[0] != u'-')
        return std::nullopt;
    const int hours = digits(text, 1, 2);
    // "-hh:mm" has six characters with the colon at index 3, so its minutes start at 4; "+hhmm"
    // has its minutes at 3.
    const qsizetype minutesAt = text.size() == 6 && text[3] == u':' ? 4 : 3;
    const int minutes = digits(text, minutesAt, 2);
    // The length check rejects trailing characters. For example, "+0530" is 5 = 3 + 2 long and
    // passes, while "+05301" fails.
    if (hours < 0 || minutes < 0 || minutes > 59 || hours > 14 || minutesAt + 2 != text.size())
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return text[0] == u'-' ? -seconds : seconds;
}

}  // namespace

std::optional<qint64> ParseXmltvTime(QStringView text) {
    text = text.trimmed();
    qsizetype end = 0;
    // Only 8, 10, 12 or 14 leading digits are accepted. A lone hour is allowed, but an odd digit
    // count, such as an hour with one minute digit, is not.
    while (end < text.size() && text[end].isDigit())
        ++end;
    if (end != 8 && end != 10 && end != 12 && end != 14)
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 4, 2), day = digits(text, 6, 2);
    const int hour = end >= 10 ? digits(text, 8, 2) : 0;
    const int minute = end >= 12 ? digits(text, 10, 2) : 0;
    const int second = end >= 14 ? digits(text, 12, 2) : 0;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    // The offset may follow the digits with or without spaces. An empty rest means UTC.
    const std::optional<int> east = offset(text.mid(end).trimmed());
    // A second of 60 is accepted so that a leap second still parses.
    if (year < 0 || !date.ok() || hour > 23 || minute > 59 || second > 60 || !east)
        return std::nullopt;
    const qint64 days = std::chrono::sys_days(date).time_since_epoch().count();
    // The offset is seconds east, so it is subtracted. For "+05:30" it is 19800, and 12:00 local
    // time becomes 06:30 UTC.
    return days * 86400 + hour * 3600 + minute * 60 + second - *east;
}

}  // namespace guide
