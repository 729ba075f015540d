/*
 * Checks the forms helpers: CInt rounds halves to even and throws OverflowError outside the 16-bit
 * range, Checked16 applies the same range to integers, and Split keeps every empty piece.
 * IsNumeric and Val read numbers in the default locale, and Val throws RuntimeError where
 * IsNumeric says no.
 */
#include "forms/errors.h"
#include "forms/text_and_numbers.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>

using namespace forms;

// Halves go to the even neighbour, so 2.5 gives 2 but 37.5 gives 38. Values near a half round
// normally: 2.4999 gives 2 and 2.5001 gives 3.
TEST(CInt, RoundsToNearestWithHalvesToEven) {
    const struct {
        double in;
        int out;
    } cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {-0.5, 0},        {-1.5, -2},         {37.5, 38},
        {12.5, 12}, {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.4, -32768}, {193.333, 193},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CInt(c.in), c.out) << c.in;
}

// 32767.5 rounds to the even 32768 and -32768.6 to -32769, both one past the range. NaN and
// infinity throw as well.
TEST(CInt, RaisesOverflowOutsideSixteenBits) {
    for (double v : {32767.5, -32768.6, 40000.0, 1e10, double(NAN), double(INFINITY)})
        EXPECT_THROW(CInt(v), OverflowError) << v;
}

TEST(Checked16, RaisesOverflowOutsideSixteenBits) {
    EXPECT_EQ(Checked16(32767), 32767);
    EXPECT_EQ(Checked16(-32768), -32768);
    EXPECT_THROW(Checked16(32768), OverflowError);
    EXPECT_THROW(Checked16(-32769), OverflowError);
}

TEST(Split, KeepsEmptyPiecesAtEverySpace) {
    EXPECT_EQ(Split("a b"), (QStringList{"a", "b"}));
    EXPECT_EQ(Split("a  b "), (QStringList{"a", "", "b", ""}));
    EXPECT_EQ(Split(" "), (QStringList{"", ""}));
    EXPECT_EQ(Split("Menu_12", "_"), (QStringList{"Menu", "12"}));
    EXPECT_TRUE(Split("").isEmpty());
}

TEST(IsNumeric, FollowsTheUserLocale) {
    // The default locale is saved and restored at the end. Every check before the restore is a
    // non-fatal EXPECT, so a failure there cannot skip it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(IsNumeric("1.234"));
    // In German, the dot groups thousands and the comma is the decimal point, so 1.234 is 1234 and
    // 2,5 is 2.5.
    EXPECT_DOUBLE_EQ(Val("1.234"), 1234);
    EXPECT_DOUBLE_EQ(Val("2,5"), 2.5);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_DOUBLE_EQ(Val("1,234"), 1234);
    EXPECT_DOUBLE_EQ(Val(" 300 "), 300);
    EXPECT_DOUBLE_EQ(Val("-2.5"), -2.5);
    for (const char* text : {"", " ", "abc", "12kb", "1 2", "千比特/秒"}) {
        EXPECT_FALSE(IsNumeric(text)) << text;
        EXPECT_THROW(Val(text), RuntimeError) << text;
    }
    QLocale::setDefault(saved);
}
