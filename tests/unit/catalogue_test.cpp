/*
 * Checks the built-in catalogue of 27 stream entries and the command-line options that change its
 * server hosts. The fixture loads the catalogue into the shared mMMS::Channels before each test
 * and releases it afterwards. The helpers name and address pull an entry's label and its stream
 * address. The command-line tests call ApplyCommandLine, load the catalogue themselves to see the
 * hosts it set, and end by putting the default hosts back with mMMS::SetServer so that later tests
 * start from them.
 */
#include "app/command_line.h"
#include "catalogue/mMMS.h"
#include "forms/errors.h"
#include "forms/text_and_numbers.h"

#include <gtest/gtest.h>

using forms::Split;

namespace {
struct Catalogue : testing::Test {
    void SetUp() override { mMMS::LoadChannels(); }
    void TearDown() override { mMMS::ReleaseChannels(); }
    // The label is the first piece that Split gives for the raw entry. Index i runs from 1 to 27,
    // as the catalogue does.
    static QString name(int i) { return Split(mMMS::Channels->Item(i))[0]; }
    static QString address(int i) { return mMMS::StreamAddress(mMMS::Channels->Item(i)); }
};
}  // namespace

TEST_F(Catalogue, HoldsTwentySevenEntriesInOrder) {
    ASSERT_EQ(mMMS::Channels->Count(), 27);
    EXPECT_EQ(name(1), "凤凰卫视资讯台");
    EXPECT_EQ(mMMS::Channels->Item(2), "江苏卫视 mms://live-a.livetv.example.net/zb11");
    EXPECT_EQ(name(27), "厦门影视");
    // Entries are numbered from 1, so both the index below the first entry and the one past the
    // last throw.
    EXPECT_THROW(mMMS::Channels->Item(0), forms::SubscriptError);
    EXPECT_THROW(mMMS::Channels->Item(28), forms::SubscriptError);
}

TEST_F(Catalogue, TrailingSpacesNeverReachNameOrAddress) {
    // Entry 6 is stored with 15 trailing spaces, yet the name and address below come out without
    // them.
    EXPECT_TRUE(mMMS::Channels->Item(6).endsWith(QString(15, ' ')));
    EXPECT_EQ(name(6), "济南影视");
    EXPECT_TRUE(address(6).endsWith("/zb22"));
    for (int i = 1; i <= 27; ++i) {
        EXPECT_FALSE(name(i).isEmpty()) << i;
        EXPECT_TRUE(address(i).startsWith("mms://")) << i;
        EXPECT_FALSE(address(i).contains(' ')) << i;
    }
}

TEST_F(Catalogue, SameNamesPlayDifferentPaths) {
    QStringList paths;
    for (int i : {14, 15, 16, 18}) {
        EXPECT_EQ(name(i), "福建");
        paths << address(i).section('/', 3);
    }
    EXPECT_EQ(paths, (QStringList{"fjtv4", "fjtv6", "fjtv7", "fjtv3"}));
}

TEST(StreamAddress, IsTheSecondPieceOfTheEntrySplitAtSingleSpaces) {
    struct Case {
        const char* entry;
        const char* address;
    };
    // The address is the second piece of a split at every single space. Two spaces leave an empty
    // second piece, a trailing space gives an empty last one, and a third piece is ignored.
    for (const Case c : {Case{"江苏卫视 mms://h/zb11", "mms://h/zb11"},
                         {"济南影视 mms://h/zb22   ", "mms://h/zb22"},
                         {"a mms://h/x more", "mms://h/x"},
                         {"a  mms://h/x", ""},
                         {"a ", ""}})
        EXPECT_EQ(mMMS::StreamAddress(QString::fromUtf8(c.entry)), QString::fromUtf8(c.address)) << c.entry;
    // With no space there is no second piece, so the lookup throws instead of returning an empty
    // address.
    EXPECT_THROW(mMMS::StreamAddress("no-address"), forms::SubscriptError);
    EXPECT_THROW(mMMS::StreamAddress(""), forms::SubscriptError);
}

TEST(CommandLine, ServerOptionPointsALetterElsewhere) {
    // The option is accepted both as a separate argument and joined with =, and letter A's host
    // here also gains a port.
    const auto result = ApplyCommandLine({"livetv", "--server", "A=127.0.0.1:8080", "--server=E=mirror.local"});
    EXPECT_EQ(result.exitCode, -1);
    mMMS::LoadChannels();
    // Entry 2 is served by letter A and entry 14 by E. Entry 7 uses B, which was not named, so its
    // default host stays.
    EXPECT_EQ(Split(mMMS::Channels->Item(2))[1], "mms://127.0.0.1:8080/zb11");
    EXPECT_EQ(Split(mMMS::Channels->Item(14))[1], "mms://mirror.local/fjtv4");
    EXPECT_EQ(Split(mMMS::Channels->Item(7))[1], "mms://live-b.livetv.example.net/setv");
    mMMS::ReleaseChannels();
    // The server table outlives this test, so the defaults are set back by hand.
    ASSERT_TRUE(mMMS::SetServer('A', "live-a.livetv.example.net"));
    ASSERT_TRUE(mMMS::SetServer('E', "live-e.livetv.example.net"));
}

TEST(CommandLine, MalformedOptionsExitWithStatusTwo) {
    const QStringList bad[] = {
        {"livetv", "--server"},
        {"livetv", "--server", "I=host"},
        {"livetv", "--server", "a=host"},
        {"livetv", "--server", "A="},
        {"livetv", "--server", "A=host:0"},
        {"livetv", "--server", "A=host:65536"},
        {"livetv", "--server", "A=host:80x"},
        {"livetv", "--server", "A=host/path"},
        {"livetv", "--server", "A=user@host"},
        {"livetv", "--server", "A=$(touch /tmp/x)"},
        {"livetv", "--server", "A=host;rm -rf /"},
        {"livetv", "--server", "A=host\n"},
        {"livetv", "--server", "A=host:80\n"},
        {"livetv", "--server", "A=" + QString(300, 'h')},
        {"livetv", "--server", "AB=host"},
        {"livetv", "--fullscreen"},
        {"livetv", "extra"},
        {"livetv", "--epg"},
        {"livetv", "--epg="},
        {"livetv", "--epg", "/tmp/guide.xml", "--builtin"},
    };
    for (const QStringList& arguments : bad) {
        const auto result = ApplyCommandLine(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.message.startsWith("livetv: ")) << arguments.join(' ').toStdString();
    }
    // A refused option leaves letter A at its default host.
    mMMS::LoadChannels();
    EXPECT_EQ(Split(mMMS::Channels->Item(2))[1], "mms://live-a.livetv.example.net/zb11");
    mMMS::ReleaseChannels();
}

TEST(CommandLine, ChannelsOptionListsTheCatalogueWithTheServersGiven) {
    const auto result = ApplyCommandLine({"livetv", "--server", "H=127.0.0.1:9", "--channels"});
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_TRUE(result.listChannels);
    // Each line is the number, name and address joined by tabs. The split gives exactly 27 pieces,
    // so no empty line trails the listing.
    const QStringList lines = ChannelListing().split('\n');
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[5], "6\t济南影视\tmms://live-a.livetv.example.net/zb22");
    EXPECT_EQ(lines[26], "27\t厦门影视\tmms://127.0.0.1:9/tvyingshi");
    // Making the listing does not leave the catalogue loaded.
    EXPECT_EQ(mMMS::Channels, nullptr);
    ASSERT_TRUE(mMMS::SetServer('H', "live-h.livetv.example.net"));
}
