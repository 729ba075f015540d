// The toolbar's status and clock texts.
#include "playback/status_text.h"
#include "media/stream_status.h"

#include <QLocale>
#include <QTime>
#include <gtest/gtest.h>

namespace {

struct Rewrite {
    const char* status;
    const char* shown;
};

void expectRewrites(const std::initializer_list<Rewrite>& cases) {
    for (const Rewrite& c : cases)
        EXPECT_EQ(RewriteBitRate(QString::fromUtf8(c.status)), QString::fromUtf8(c.shown)) << c.status;
}

// Sets the user's locale for one test and puts the previous one back.
class UserLocale {
public:
    explicit UserLocale(QLocale::Language language, QLocale::Territory territory) {
        QLocale::setDefault(QLocale(language, territory));
    }
    ~UserLocale() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

}  // namespace

TEST(RewriteBitRate, TurnsTheKilobitRateAtTheEndIntoKilobytes) {
    expectRewrites({
        {"A B 300 千比特/秒", "A B 38 KB/秒"},  // 37.5: the half goes to the even 38
        {"A B 100 千比特/秒", "A B 12 KB/秒"},  // 12.5: the half goes to the even 12
        {"正在播放: 414 千比特/秒", "正在播放: 52 KB/秒"},
        {"300 千比特/秒", "38 KB/秒"},
        {"12 千比特/秒", "2 KB/秒"},
        {"4 千比特/秒", "0 KB/秒"},
        {"12.5 千比特/秒", "2 KB/秒"},
        {"-300 千比特/秒", "-38 KB/秒"},
        {"A  300 千比特/秒", "A  38 KB/秒"},  // empty pieces before the rate stay
        {" 300 千比特/秒", " 38 KB/秒"},
        {"262136 千比特/秒", "32767 KB/秒"},
    });
}

TEST(RewriteBitRate, LeavesEveryOtherTextAsItIs) {
    expectRewrites({
        {"", ""},
        {"正在连接...", "正在连接..."},
        {"A 300 kbps", "A 300 kbps"},
        {"A 300 千比特/秒 x", "A 300 千比特/秒 x"},  // the unit is not the last piece
        {"A 300 千比特/秒 ", "A 300 千比特/秒 "},    // a trailing space makes an empty last piece
        {"A 300千比特/秒", "A 300千比特/秒"},
        {"A abc 千比特/秒", "A abc 千比特/秒"},  // no number before the unit
        {"A  千比特/秒", "A  千比特/秒"},        // an empty piece before the unit
        {"千比特/秒 千比特/秒", "千比特/秒 千比特/秒"},
        {"A 300 千比特/秒s", "A 300 千比特/秒s"},
        {"千比特/秒", "千比特/秒"},  // a single piece: nothing before the unit
        {"300千比特/秒", "300千比特/秒"},
        {"262140 千比特/秒", "262140 千比特/秒"},  // 32767.5 rounds past 16 bits
        {"-262150 千比特/秒", "-262150 千比特/秒"},
        {"1e9 千比特/秒", "1e9 千比特/秒"},
    });
}

TEST(RewriteBitRate, RewritesTheRateTheEngineReports) {
    EXPECT_EQ(RewriteBitRate(media::StatusText(media::StatusPhase::Playing, media::StatusReason::None, 300)),
              QStringLiteral("正在播放 38 KB/秒"));
}

TEST(RewriteBitRate, ReadsTheNumberInTheUsersLocale) {
    {
        const UserLocale english(QLocale::English, QLocale::UnitedStates);
        expectRewrites({{"A 1,234 千比特/秒", "A 154 KB/秒"}, {"A 1.5 千比特/秒", "A 0 KB/秒"}});
    }
    {
        const UserLocale german(QLocale::German, QLocale::Germany);
        expectRewrites({{"A 1.234 千比特/秒", "A 154 KB/秒"}, {"A 20,5 千比特/秒", "A 3 KB/秒"}});
    }
}

TEST(ClockText, WritesHoursMinutesAndSecondsWithoutLeadingZeros) {
    EXPECT_EQ(ClockText(9, 5, 7), "9:5:7");
    EXPECT_EQ(ClockText(9, 5, 3), "9:5:3");
    EXPECT_EQ(ClockText(0, 0, 0), "0:0:0");
    EXPECT_EQ(ClockText(10, 0, 30), "10:0:30");
    EXPECT_EQ(ClockText(23, 59, 59), "23:59:59");
}

TEST(ClockText, ShowsTheCurrentLocalTime) {
    const QTime before = QTime::currentTime();
    const QString shown = ClockText();
    const QTime after = QTime::currentTime();
    const auto text = [](QTime t) { return ClockText(t.hour(), t.minute(), t.second()); };
    EXPECT_TRUE(shown == text(before) || shown == text(after)) << shown.toStdString();
}
