// Where the guide of the catalogue in use comes from: the guides a playlist
// names (read by the playlist's rules of origin), or the one given with
// --epg, remembered with its playlist and forgotten with it; and the
// playlist's channels and shifts as the guide sees them.
#include "app/start_catalogue.h"
#include "catalogue/catalogue.h"
#include "catalogue/playlist_source.h"
#include "guide/guide_in_use.h"
#include "support/fixed_http_server.h"
#include "support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using catalogue::Origin;

namespace {

const QByteArray List =
    "#EXTM3U x-tvg-url=\"http://127.0.0.1:9/named.xml.gz\" tvg-shift=\"1.5\"\n"
    "#EXTINF:-1 tvg-id=\"a.cn\" tvg-name=\"A HD\",A\nhttp://127.0.0.1:9/a\n"
    "#EXTINF:-1 tvg-shift=\"-2\",B\nhttp://127.0.0.1:9/b\n";

class GuideSources : public testing::Test {
protected:
    void TearDown() override {
        QDir::setCurrent(workingFolder);
        catalogue::UseBuiltIn();
        catalogue::ForgetPlaylist();
    }

    static StartCatalogue start(const QString& playlist, const QString& guide = {}) {
        CommandLineResult options;
        options.playlist = playlist;
        options.guide = guide;
        return OpenStartCatalogue(options, 0, nullptr);
    }
    // "origin: source | source".
    static std::string sources() {
        const guide::GuideSources s = guide::SourcesInUse();
        return ((s.origin == Origin::Local ? QStringLiteral("local: ") : QStringLiteral("network: ")) +
                s.sources.join(QStringLiteral(" | ")))
            .toStdString();
    }

    QTemporaryDir folder;
    const QString workingFolder = QDir::currentPath();
};

}  // namespace

TEST_F(GuideSources, TheGuidesAPlaylistNamesOrTheOneGivenWithIt) {
    const QString list = WriteFile(folder, "list.m3u", List);
    const QString other = WriteFile(folder, "other.m3u", "#EXTM3U\n#EXTINF:-1,C\nhttp://127.0.0.1:9/c\n");
    EXPECT_EQ(guide::SourcesInUse().sources, QStringList());  // the built-in catalogue has none

    ASSERT_EQ(start(list).exitCode, -1);
    EXPECT_EQ(sources(), "local: http://127.0.0.1:9/named.xml.gz");

    // Given with --epg: a path is remembered whole, and read even beside a network playlist.
    QDir::setCurrent(folder.path());
    ASSERT_EQ(start(list, "mine.xml").exitCode, -1);
    EXPECT_EQ(catalogue::RememberedGuide(), folder.filePath("mine.xml"));
    EXPECT_EQ(sources(), "local: " + folder.filePath("mine.xml").toStdString());
    // The next start without --epg, and the same playlist given again, keep it.
    ASSERT_EQ(start({}).exitCode, -1);
    EXPECT_EQ(sources(), "local: " + folder.filePath("mine.xml").toStdString());
    ASSERT_EQ(start(list).exitCode, -1);
    EXPECT_EQ(sources(), "local: " + folder.filePath("mine.xml").toStdString());
    // Another playlist forgets it.
    ASSERT_EQ(start(other).exitCode, -1);
    EXPECT_EQ(catalogue::RememberedGuide(), QString());
    EXPECT_EQ(sources(), "local: ");
    ASSERT_EQ(start(list).exitCode, -1);
    EXPECT_EQ(sources(), "local: http://127.0.0.1:9/named.xml.gz");
    // An address given stays as it is; --forget-playlist forgets both.
    ASSERT_EQ(start(list, "https://127.0.0.1:9/g.xml").exitCode, -1);
    EXPECT_EQ(sources(), "local: https://127.0.0.1:9/g.xml");
    catalogue::ForgetPlaylist();
    EXPECT_EQ(catalogue::RememberedGuide(), QString());

    // With no playlist at all, a guide given is of no use, and said so.
    catalogue::UseBuiltIn();
    const StartCatalogue alone = start({}, "mine.xml");
    EXPECT_EQ(alone.exitCode, -1);
    ASSERT_EQ(alone.messages.size(), 1);
    EXPECT_TRUE(alone.messages[0].startsWith("--epg: ")) << alone.messages[0].toStdString();
    EXPECT_FALSE(catalogue::IsPlaylist());
}

TEST_F(GuideSources, ANetworkPlaylistsGuidesAreReadByItsRules) {
    FixedHttpServer http;
    ASSERT_TRUE(http.ok());
    http.serve("list.m3u", 200, List);
    ASSERT_EQ(start(http.url("list.m3u")).exitCode, -1);
    EXPECT_EQ(sources(), "network: http://127.0.0.1:9/named.xml.gz");
}

TEST_F(GuideSources, TheLineupOfThePlaylistInUse) {
    EXPECT_TRUE(guide::LineupInUse().channels.empty());
    ASSERT_EQ(start(WriteFile(folder, "list.m3u", List)).exitCode, -1);
    const guide::Lineup lineup = guide::LineupInUse();
    ASSERT_EQ(lineup.channels.size(), 2u);
    EXPECT_EQ(lineup.channels[0].tvgId, "a.cn");
    EXPECT_EQ(lineup.channels[0].tvgName, "A HD");
    EXPECT_EQ(lineup.channels[0].name, "A");
    EXPECT_EQ(lineup.shiftSeconds(0), 5400);   // the header's
    EXPECT_EQ(lineup.shiftSeconds(1), -7200);  // its own
}
