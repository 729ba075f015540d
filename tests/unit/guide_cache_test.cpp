// The guide's cache file: what is written reads back the same, only for the
// channels it was read for, and a damaged or foreign file is refused.
#include "guide/guide_cache.h"
#include "support/guide_samples.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using guide::Guide;
using samples::Hour;
using samples::Now;

namespace {

// Both guide addresses go into the cache path, and a different list of guides gives a different
// file name.
const QStringList Guides{QStringLiteral("http://h/a.xml.gz"), QStringLiteral("http://h/b.xml")};

class GuideCache : public testing::Test {
protected:
    void SetUp() override {
        // Three channels with an hour's shift. Each load checks the cache against this lineup.
        lineup = samples::LineupOf({"a", "b", "c"});
        lineup.shiftHours = 1;
        saved = Guide(3, Now);
        // The titles cover non-ASCII text with &, an empty title and a title of the longest length
        // allowed. Channel 1 gets no programmes and keeps its default match.
        saved.add(0, {Now, Now + Hour, QStringLiteral("新闻 & news")});
        saved.add(0, {Now + Hour, Now + 2 * Hour, QString()});
        saved.add(2, {Now - Hour, Now + 10 * Hour, QString(guide::MaxTitleLength, QChar(0x6587))});
        saved.setMatch(0, guide::MatchRule::ExactId);
        saved.setMatch(2, guide::MatchRule::DisplayName);
        // The new subfolder is not made here, so the round trip also covers saving into a folder
        // that does not exist yet.
        path = guide::CachePath(folder.path() + QStringLiteral("/new"), QStringLiteral("http://h/list.m3u"), Guides);
    }

    QByteArray written() {
        QFile file(path);
        // A file that cannot be opened reads as an empty byte array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void overwrite(const QByteArray& bytes) {
        QFile file(path);
        // Truncating means a shorter replacement leaves none of the old bytes behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir folder;
    guide::Lineup lineup;
    Guide saved;
    QString path;
};

}  // namespace

TEST_F(GuideCache, RoundTrip) {
    QString error;
    ASSERT_TRUE(guide::SaveCache(path, saved, lineup, &error)) << error.toStdString();
    const std::optional<Guide> loaded = guide::LoadCache(path, lineup, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    // The guide's making time is stored in the file and read back.
    EXPECT_EQ(loaded->madeAt(), Now);
    ASSERT_EQ(loaded->channelCount(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(loaded->programmes(c), saved.programmes(c)) << c;
        EXPECT_EQ(loaded->match(c), saved.match(c)) << c;
    }
}

TEST_F(GuideCache, FilesOfPlaylistsAndTheirGuides) {
    const QString otherList = guide::CachePath(folder.path(), QStringLiteral("/home/user/list.m3u"), Guides);
    const QString otherGuide =
        guide::CachePath(folder.path(), QStringLiteral("http://h/list.m3u"), {QStringLiteral("/home/user/g.xml")});
    EXPECT_TRUE(path.startsWith(folder.path() + QStringLiteral("/new/")));
    EXPECT_NE(QFileInfo(path).fileName(), QFileInfo(otherList).fileName());
    EXPECT_NE(QFileInfo(path).fileName(), QFileInfo(otherGuide).fileName());
    // The same playlist and guides give the same path again.
    EXPECT_EQ(path,
              guide::CachePath(folder.path() + QStringLiteral("/new"), QStringLiteral("http://h/list.m3u"), Guides));
}

TEST_F(GuideCache, OnlyForItsChannels) {
    ASSERT_TRUE(guide::SaveCache(path, saved, lineup, nullptr));
    // A renamed channel, a channel marked as shifted and an added channel each make the lineup
    // differ from the saved one.
    guide::Lineup renamed = lineup, shifted = lineup, longer = lineup;
    renamed.channels[1].name = QStringLiteral("Other");
    shifted.channels[2].hasShift = true;
    longer.channels.push_back({});
    for (const guide::Lineup& other : {renamed, shifted, longer}) {
        QString error;
        EXPECT_FALSE(guide::LoadCache(path, other, &error));
        EXPECT_EQ(error, QStringLiteral("the guide cache is of other channels"));
    }
}

TEST_F(GuideCache, DamagedOrForeignFilesAreRefused) {
    // A small guide, so that every cut of it is tried in little time.
    Guide small(3, Now);
    small.add(0, {Now, Now + Hour, QStringLiteral("News")});
    small.add(2, {Now, Now + Hour, QStringLiteral("Film")});
    ASSERT_TRUE(guide::SaveCache(path, small, lineup, nullptr));
    const QByteArray good = written();
    // Every cut of the file, and some changes of it.
    QList<QByteArray> damaged;
    // Every prefix from zero bytes up to one byte short of the whole file.
    for (qsizetype n = 0; n < good.size(); ++n)
        damaged << good.left(n);
    damaged << good + "x";
    // A PNG signature in front of the real content makes the file one of another kind.
    damaged << "\x89PNG\r\n\x1a\n" + good;
    QByteArray version = good;
    // Byte 5 is the second of the two version bytes that follow the four magic bytes.
    version[5] = char(version[5] + 1);
    damaged << version;
    // The first channel's count of programmes (after magic, version, the
    // fingerprint, the time and the count of channels, and its rule) made huge.
    QByteArray count = good;
    // 4 + 2 + 4 + 32 + 8 + 4 + 1 = 55, so the first channel's programme count takes bytes 55 to
    // 58.
    const qsizetype countAt = 4 + 2 + 4 + 32 + 8 + 4 + 1;
    count.replace(countAt, 4, "\x7f\xff\xff\xff");
    damaged << count;
    // A programme's length made negative.
    QByteArray length = good;
    // Past the 4-byte count and 8 more bytes lies the first programme's length.
    length.replace(countAt + 4 + 8, 4, "\xff\xff\xff\xf0");
    damaged << length;
    for (const QByteArray& bytes : damaged) {
        overwrite(bytes);
        QString error;
        EXPECT_FALSE(guide::LoadCache(path, lineup, &error)) << bytes.size() << " bytes";
        // A refusal always comes with a message.
        EXPECT_FALSE(error.isEmpty());
    }
    QFile::remove(path);
    // A missing file is refused as well, and the error pointer may be null.
    EXPECT_FALSE(guide::LoadCache(path, lineup, nullptr));
}
