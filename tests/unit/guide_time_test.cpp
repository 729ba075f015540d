// The guide's times and shifts: XMLTV's time forms and each channel's shift.
#include "guide/lineup.h"
#include "guide/xmltv_time.h"
#include "support/guide_samples.h"

#include <gtest/gtest.h>

using samples::Hour;
using samples::Now;

TEST(GuideTime, XmltvForms) {
    struct Case {
        const char* text;
        std::optional<qint64> utc;
    };
    // Offsets may have a colon, the time may stop at minutes or hours, and outer spaces are
    // trimmed. So 17:30 +0530 is 12:00 UTC. Results are Unix seconds: 29 February 00:00 is 10 days
    // and 12 hours before Now. Rejected are impossible dates, hour 24, minute 60, month 13, offset
    // +2500, an unsigned or two-digit offset, a zone name, an odd digit count, and non-ASCII
    // digits.
    const Case cases[] = {
        {"20240310120000 +0000", Now},
        {"20240310200000 +0800", Now},
        {"20240310070000 -0500", Now},
        {"20240310173000 +0530", Now},
        {"20240310200000 +08:00", Now},
        {"20240310120000", Now},  // no offset: UTC
        {"202403101200 +0000", Now},
        {"2024031012 +0000", Now},
        {"  20240310120000 +0000  ", Now},
        {"20240229000000 +0000", Now - 10 * 24 * Hour - 12 * Hour},  // a leap day
        {"19000101000000 +0000", qint64(-2208988800)},
        {"21000101000000 +0000", qint64(4102444800)},
        {"20240230120000 +0000", std::nullopt},  // 30 February
        {"20230229120000 +0000", std::nullopt},
        {"20240310240000 +0000", std::nullopt},
        {"20240310126000 +0000", std::nullopt},
        {"20241310120000 +0000", std::nullopt},
        {"20240310120000 +2500", std::nullopt},
        {"20240310120000 0800", std::nullopt},
        {"20240310120000 +08", std::nullopt},
        {"20240310120000 CET", std::nullopt},
        {"2024031012000 +0000", std::nullopt},  // an odd number of digits
        {"2024-03-10 12:00", std::nullopt},
        {"", std::nullopt},
        {"\u0662\u0660\u0662\u0664\u0660\u0663\u0661\u0660", std::nullopt},  // Arabic-Indic digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(guide::ParseXmltvTime(QString::fromUtf8(c.text)), c.utc) << c.text;
}

TEST(GuideTime, ShiftOfEachChannel) {
    guide::Lineup lineup = samples::LineupOf({"a", "b", "c"});
    lineup.shiftHours = 2;
    lineup.channels[1].shiftHours = -1.5;
    lineup.channels[1].hasShift = true;
    lineup.channels[2].hasShift = true;  // its own shift of 0 overrides the header's
    // A channel with hasShift uses its own hours, and the others use the header's, in seconds:
    // −1.5 hours is −5400.
    EXPECT_EQ(lineup.shiftSeconds(0), 2 * Hour);
    EXPECT_EQ(lineup.shiftSeconds(1), -Hour * 3 / 2);
    EXPECT_EQ(lineup.shiftSeconds(2), 0);
}
