// Reading playlists: the line forms, encodings, what a playlist may name, and garbage.
#include "catalogue/playlist_parser.h"

#include <gtest/gtest.h>

using catalogue::Origin;
using catalogue::ParsedPlaylist;
using catalogue::ParsePlaylist;

namespace {

// Parses as a local list opened from a path unless a test says otherwise; the list's own location
// matters only when the list is HLS, which then becomes one channel named and addressed by that
// location.
ParsedPlaylist parse(const QByteArray& bytes, Origin origin = Origin::Local,
                     const QString& own = QStringLiteral("/home/user/list.m3u")) {
    return ParsePlaylist(bytes, origin, own);
}

// "name|address" for each channel, one string per channel.
QStringList shown(const ParsedPlaylist& p) {
    // Flattening each channel to one string lets a single EXPECT_EQ check order, names and
    // addresses together and print a readable difference.
    QStringList out;
    for (const auto& c : p.channels)
        out << c.name + QLatin1Char('|') + c.address;
    return out;
}

}  // namespace

TEST(PlaylistParser, LineForms) {
    struct Case {
        const char* what;
        QByteArray text;
        QStringList channels;
        // Counts warning lines, not skipped entries: the last case refuses eight addresses yet
        // expects one warning, and "an #EXTINF without address" loses two names for one warning.
        int warnings;
    };
    // Each case shows one rule: a name after the first comma outside quotes is trimmed; a missing
    // name falls back to tvg-name, then to the address's last piece (percent-decoded) or host;
    // schemes are lower-cased; an entry that cannot be read is skipped while later ones still
    // load.
    const Case cases[] = {
        {"extended M3U",
         "#EXTM3U\n#EXTINF:-1,CCTV 1\nhttp://127.0.0.1/a.m3u8\n#EXTINF:10,News\nhttps://h/b\n",
         {"CCTV 1|http://127.0.0.1/a.m3u8", "News|https://h/b"},
         0},
        {"attributes before the name",
         "#EXTM3U\n#EXTINF:-1 tvg-name=\"A\" tvg-logo=\"http://l/a.png\" group-title=\"News\",Channel A\nhttp://h/a\n",
         {"Channel A|http://h/a"},
         0},
        {"commas and quotes inside attributes",
         "#EXTM3U\n#EXTINF:-1 group-title=\"News, Sport\" tvg-name=\"x,y\",Real, Name\nhttp://h/a\n",
         {"Real, Name|http://h/a"},
         0},
        {"names with spaces and with an ellipsis",
         "#EXTINF:-1,  Long name … with spaces  \nhttp://h/a\n",
         {"Long name … with spaces|http://h/a"},
         0},
        {"missing name: tvg-name", "#EXTINF:-1 tvg-name=\"Fallback\"\nhttp://h/a\n", {"Fallback|http://h/a"}, 0},
        {"missing name: the address's last piece",
         "#EXTINF:-1,\nhttp://h/live/sport%20one.m3u8\n",
         {"sport one.m3u8|http://h/live/sport%20one.m3u8"},
         0},
        {"plain list",
         "http://h/one.ts\n\nrtsp://h:554/two\nmms://h/three\nudp://@239.0.0.1:1234\n",
         {"one.ts|http://h/one.ts", "two|rtsp://h:554/two", "three|mms://h/three", "239.0.0.1|udp://@239.0.0.1:1234"},
         0},
        {"plain list named by host", "http://example.test/\n", {"example.test|http://example.test/"}, 0},
        {"unknown # lines and blank lines ignored",
         "#EXTM3U x-tvg-url=\"http://e/epg\"\n\n# a "
         "comment\n#KODIPROP:x=y\n#EXTINF:-1,A\n\n#PLAYLIST:foo\nhttp://h/a\n",
         {"A|http://h/a"},
         0},
        {"upper-case scheme written in lower case", "HTTP://h/A\n", {"A|http://h/A"}, 0},
        {"an #EXTINF without address",
         "#EXTM3U\n#EXTINF:-1,Lost\n#EXTINF:-1,Kept\nhttp://h/k\n#EXTINF:-1,End\n",
         {"Kept|http://h/k"},
         1},
        {"an unclosed quote skips its entry",
         "#EXTM3U\n#EXTINF:-1 tvg-name=\"x,Bad\nhttp://h/bad\n#EXTINF:-1,Ok\nhttp://h/ok\n",
         {"Ok|http://h/ok"},
         1},
        {"an address with a space is malformed",
         "#EXTM3U\n#EXTINF:-1,A\nhttp://h/a b\nhttp://h/c\n",
         {"c|http://h/c"},
         1},
        {"local files in a local list",
         "/srv/tv/one.ts\nfile:///srv/tv/two.ts\n",
         {"one.ts|/srv/tv/one.ts", "two.ts|file:///srv/tv/two.ts"},
         0},
        {"relative paths are refused", "#EXTM3U\nlocal.ts\nhttp://h/a\n", {"a|http://h/a"}, 1},
        {"the engine's own protocols are refused",
         "#EXTM3U\nconcat:http://h/a|http://h/b\nsubfile:,,start,0,end,10,,:/etc/passwd\ndata:,x\nlavf://http://h/a\n"
         "av://v4l2:/dev/video0\nftp://h/a\nsmb://h/a\nmpv://x\nhttp://h/ok\n",
         {"ok|http://h/ok"},
         1},
    };
    // Every case must be recognised as a playlist, including the plain lists with no #EXTM3U
    // header.
    for (const Case& c : cases) {
        const ParsedPlaylist p = parse(c.text);
        EXPECT_TRUE(p.recognised) << c.what;
        EXPECT_EQ(shown(p), c.channels) << c.what;
        // The joined warnings go into the failure message so a wrong count also shows what was
        // reported.
        EXPECT_EQ(p.warnings.size(), c.warnings) << c.what << ": " << p.warnings.join(" / ").toStdString();
    }
}

// An #EXTVLCOPT value is taken whole after the first '=', commas and spaces included, and #EXTGRP
// sets the group line apart from group-title.
TEST(PlaylistParser, AttributesGroupsAndRequestOptions) {
    const ParsedPlaylist p = parse(
        "#EXTM3U\n"
        "#EXTINF:-1 tvg-name=\"Tvg A\" tvg-logo=\"http://l/a.png\" group-title=\"News\",A\n"
        "#EXTGRP:Europe\n"
        "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11; Linux), like Gecko\n"
        "#EXTVLCOPT:http-referrer=https://site.test/page?a=1,b=2\n"
        "http://h/a\n"
        "#EXTVLCOPT:http-user-agent=Before\n"
        "#EXTINF:-1,B\n"
        "http://h/b\n"
        "#EXTINF:-1,C\n"
        "http://h/c\n");
    // ASSERT rather than EXPECT, so the indexing below never runs on a shorter list.
    ASSERT_EQ(p.channels.size(), 3u);
    const auto& a = p.channels[0];
    EXPECT_EQ(a.tvgName, "Tvg A");
    EXPECT_EQ(a.groupTitle, "News");
    EXPECT_EQ(a.group, "Europe");
    EXPECT_EQ(a.requests.userAgent, "Mozilla/5.0 (X11; Linux), like Gecko");
    EXPECT_EQ(a.requests.referrer, "https://site.test/page?a=1,b=2");
    EXPECT_EQ(p.channels[1].requests.userAgent, "Before");    // an option before #EXTINF applies to its entry
    EXPECT_TRUE(p.channels[2].requests.userAgent.isEmpty());  // and to that entry only
    // The #EXTGRP of the first entry does not carry over to later ones either.
    EXPECT_TRUE(p.channels[2].group.isEmpty());
}

// What the programme guide needs of a playlist: the guides its header names
// (either attribute, several separated by commas) and the time shifts.
TEST(PlaylistParser, GuideAttributes) {
    // The header repeats an address within x-tvg-url, names /tmp/b.xml in both attributes, and
    // holds empty pieces and padded spaces; the three channels have an accepted shift, one out of
    // range and none.
    const ParsedPlaylist p = parse(
        "#EXTM3U x-tvg-url=\" http://e/a.xml.gz, /tmp/b.xml,,http://e/a.xml.gz ,\" "
        "url-tvg=\"http://e/c.xml,/tmp/b.xml\" "
        "tvg-shift=\"+0.5\"\n"
        "#EXTINF:-1 tvg-id=\"cctv1.cn\" tvg-name=\"CCTV 1\" tvg-shift=\"-2\",CCTV-1 综合\nhttp://h/1\n"
        "#EXTINF:-1 tvg-shift=\"25\",Too far\nhttp://h/2\n"
        "#EXTINF:-1,Plain\nhttp://h/3\n");
    // Pieces are trimmed, empty ones dropped and repeats kept once in first-seen order: x-tvg-url
    // yields a.xml.gz and b.xml, then url-tvg adds only c.xml.
    EXPECT_EQ(p.guideSources, QStringList({"http://e/a.xml.gz", "/tmp/b.xml", "http://e/c.xml"}));
    EXPECT_EQ(p.tvgShift, 0.5);
    ASSERT_EQ(p.channels.size(), 3u);
    EXPECT_EQ(p.channels[0].tvgId, "cctv1.cn");
    EXPECT_EQ(p.channels[0].tvgName, "CCTV 1");
    EXPECT_EQ(p.channels[0].tvgShift, -2.0);
    // A shift of 25 hours is refused outright, so the channel has no shift of its own rather than
    // a clamped one.
    EXPECT_EQ(p.channels[1].tvgShift, std::nullopt);
    EXPECT_EQ(p.channels[2].tvgShift, std::nullopt);
    // An address with a control character in it is left out; one without a guide named is no guide.
    EXPECT_EQ(catalogue::GuideAddresses(u"http://e/a\u0007.xml, http://e/b.xml"), QStringList{"http://e/b.xml"});
    // Spaces and a comma alone name no guide.
    EXPECT_TRUE(catalogue::GuideAddresses(u" , ").isEmpty());
    // Without either header attribute the guide list stays empty.
    EXPECT_TRUE(parse("#EXTM3U\n#EXTINF:-1,A\nhttp://h/a\n").guideSources.isEmpty());
}

TEST(PlaylistParser, ShiftValues) {
    struct Case {
        const char* text;
        std::optional<double> hours;
    };
    // A leading '+' and surrounding spaces are accepted and -24 is still in range; 25, a decimal
    // comma, text, an empty string, nan and inf all give no value.
    const Case cases[] = {
        {"2", 2.0},          {"-1.5", -1.5},     {"+0.5", 0.5},         {" 3 ", 3.0},
        {"-24", -24.0},      {"0", 0.0},         {"25", std::nullopt},  {"1,5", std::nullopt},
        {"x", std::nullopt}, {"", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalogue::ParseShift(QString::fromLatin1(c.text)), c.hours) << c.text;
}

// The same two entries written five ways: plain, with a UTF-8 BOM, with CRLF line ends, with both,
// and without the final newline.
TEST(PlaylistParser, EncodingsAndLineEnds) {
    const QByteArray body = "#EXTM3U\n#EXTINF:-1,中央电视台 新闻\nhttp://h/a\n#EXTINF:-1,Two\nhttp://h/b\n";
    QByteArray crlf = body;
    crlf.replace("\n", "\r\n");
    // chopped(1) drops the last newline, so the final address is ended by the end of the data
    // rather than by a line break.
    const QByteArray forms[] = {body, "\xEF\xBB\xBF" + body, crlf, "\xEF\xBB\xBF" + crlf, body.chopped(1)};
    for (const QByteArray& form : forms) {
        const ParsedPlaylist p = parse(form);
        EXPECT_EQ(shown(p), QStringList({QStringLiteral("中央电视台 新闻|http://h/a"), "Two|http://h/b"}))
            << form.toStdString();
        // A BOM or a carriage return left on a line would show in the first name or the last
        // address, or raise a warning.
        EXPECT_TRUE(p.warnings.isEmpty());
    }
    // A BOM before a plain list too.
    EXPECT_EQ(shown(parse("\xEF\xBB\xBFhttp://h/x\r\n")), QStringList{"x|http://h/x"});
}

TEST(PlaylistParser, RemoteListsNameNoLocalFiles) {
    const QByteArray text =
        "#EXTM3U\n#EXTINF:-1,Passwd\n/etc/passwd\n#EXTINF:-1,File\nfile:///etc/passwd\n"
        "#EXTINF:-1,Ok\nhttps://h/ok\n";
    const ParsedPlaylist remote = parse(text, Origin::Network, "http://127.0.0.1/list.m3u");
    EXPECT_EQ(shown(remote), QStringList{"Ok|https://h/ok"});
    ASSERT_EQ(remote.warnings.size(), 1);
    // Only the start of the message is fixed, with the count of left-out entries.
    EXPECT_TRUE(remote.warnings[0].startsWith("2 entries left out: their addresses are not"))
        << remote.warnings[0].toStdString();
    // The same bytes read as a local list keep all three entries.
    EXPECT_EQ(parse(text).channels.size(), 3u);
    // file:// with a host is not a local file either.
    EXPECT_TRUE(parse("file://otherhost/etc/passwd\n").channels.empty());
}

// A tab, a carriage return and \x01 in the name, a carriage return in a user agent, and a DEL in
// the second address.
TEST(PlaylistParser, ControlCharactersNeverReachNamesAddressesOrRequests) {
    const ParsedPlaylist p = parse(
        "#EXTM3U\n#EXTINF:-1,Tab\there\rand\x01there\n"
        "#EXTVLCOPT:http-user-agent=Agent\rX-Injected: 1\n"
        "http://h/a\n"
        "http://h/b\x7F\n");
    ASSERT_EQ(p.channels.size(), 1u);
    // Each control character in the name becomes one space, as the expected "Tab here and there"
    // shows.
    EXPECT_EQ(p.channels[0].name, "Tab here and there");
    // The user agent holding a carriage return is dropped whole rather than cleaned, so the
    // remainder never becomes a value of its own.
    EXPECT_TRUE(p.channels[0].requests.userAgent.isEmpty());
    // The address with DEL is left out, leaving one channel, and one warning is raised in all.
    EXPECT_EQ(p.warnings.size(), 1);
}

// A media playlist (target duration, segments) and a master playlist (#EXT-X-STREAM-INF variants)
// are each the stream itself: one channel whose address is the list's own and whose name is its
// last path piece.
TEST(PlaylistParser, HlsPlaylistsAreOneChannel) {
    const QByteArray media =
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:7\n"
        "#EXTINF:2.000,\nseg7.ts\n#EXTINF:2.000,\nseg8.ts\n";
    const QByteArray master =
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360\nlow/index.m3u8\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=2000000\nhttp://h/high/index.m3u8\n";
    for (const QByteArray& text : {media, master}) {
        const ParsedPlaylist p = parse(text, Origin::Network, "http://127.0.0.1:8080/live/stream.m3u8");
        // The relative segment and variant paths are neither refused nor warned about here, since
        // they never become channels.
        EXPECT_EQ(shown(p), QStringList{"stream.m3u8|http://127.0.0.1:8080/live/stream.m3u8"});
    }
    // A local HLS file is its own path.
    EXPECT_EQ(shown(parse(media, Origin::Local, "/tmp/live.m3u8")), QStringList{"live.m3u8|/tmp/live.m3u8"});
    // Other #EXT-X- lines in a channel list do not make it HLS.
    EXPECT_EQ(
        parse("#EXTM3U\n#EXT-X-SESSION-DATA:x\n#EXTINF:-1,A\nhttp://h/a\n#EXTINF:-1,B\nhttp://h/b\n").channels.size(),
        2u);
}

// Tags and attributes match in any case, with either quote style, and Title may come before or
// after Ref; entities such as &amp; are decoded in names and addresses.
TEST(PlaylistParser, Asx) {
    const QByteArray asx =
        "<?xml version=\"1.0\"?>\n<ASX version=\"3.0\">\n<Title>List</Title>\n"
        "<Entry><Title>News &amp; Weather</Title><Ref HREF=\"mms://127.0.0.1:8080/zb12\"/></Entry>\n"
        "<entry><ref href='http://h/b?x=1&amp;y=2' /><title>Second</title></entry>\n"
        "<ENTRY><REF HREF=\"mmsh://h/c\"></REF></ENTRY>\n"
        "<entry><title>No ref</title></entry>\n"
        "<entry><title>Local</title><ref href=\"/etc/passwd\"/></entry>\n"
        "</ASX>\n";
    const ParsedPlaylist p = parse(asx, Origin::Network, "http://h/list.asx");
    EXPECT_TRUE(p.recognised);
    // The entry without a title is named by its address's last piece, "c"; the one without Ref and
    // the local path in a network list are left out.
    EXPECT_EQ(shown(p),
              QStringList({"News & Weather|mms://127.0.0.1:8080/zb12", "Second|http://h/b?x=1&y=2", "c|mmsh://h/c"}));
    EXPECT_EQ(p.warnings.size(), 2);  // one malformed, one refused
}

// The full 200 000 entries with attributes must load without a warning, so any limit lies above
// that number.
TEST(PlaylistParser, BigListsOpenWholeUpToTheirLimit) {
    // 200 000 channels with attributes, as providers' lists come: all kept.
    QByteArray big = "#EXTM3U\n";
    // i % 50 spreads the entries over 50 group names.
    for (int i = 1; i <= 200000; ++i)
        big += "#EXTINF:-1 tvg-id=\"c" + QByteArray::number(i) + "\" group-title=\"G" + QByteArray::number(i % 50) +
               "\",C" + QByteArray::number(i) + "\nhttp://h/" + QByteArray::number(i) + "\n";
    const ParsedPlaylist all = parse(big);
    ASSERT_EQ(all.channels.size(), 200000u);
    EXPECT_EQ(all.channels.back().name, "C200000");
    EXPECT_TRUE(all.warnings.isEmpty());

    // Past the limit: the first ones and one line that says so.
    QByteArray over = "#EXTM3U\n";
    // One entry past catalogue::MaxChannels is enough to reach the limit; plain addresses keep the
    // text short.
    for (int i = 1; i <= catalogue::MaxChannels + 1; ++i)
        over += "http://h/" + QByteArray::number(i) + "\n";
    const ParsedPlaylist p = parse(over);
    ASSERT_EQ(p.channels.size(), size_t(catalogue::MaxChannels));
    // The last kept address is number MaxChannels, so the entries past the limit are the ones
    // dropped.
    EXPECT_EQ(p.channels.back().address, "http://h/" + QString::number(catalogue::MaxChannels));
    ASSERT_EQ(p.warnings.size(), 1);
    // The warning states the limit as a number.
    EXPECT_TRUE(p.warnings[0].contains(QString::number(catalogue::MaxChannels))) << p.warnings[0].toStdString();
}

TEST(PlaylistParser, Garbage) {
    // Filled by a fixed formula, so the same bytes are read on every run.
    QByteArray binary(65536, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919 + 13) % 256);
    const QByteArray bigLine(10 * 1024 * 1024, 'a');
    struct Case {
        const char* what;
        QByteArray text;
        bool recognised;
        size_t channels;
    };
    // A 10 MB line alone is not a playlist, but under a header only the oversized entry is lost:
    // the long address is left out and the long name is kept, shortened to MaxNameLength.
    const Case cases[] = {
        {"empty", "", false, 0},
        {"binary data", binary, false, 0},
        {"a 10 MB single line", bigLine, false, 0},
        {"a 10 MB address", "#EXTM3U\nhttp://h/" + bigLine + "\nhttp://h/ok\n", true, 1},
        {"a 10 MB name", "#EXTM3U\n#EXTINF:-1," + bigLine + "\nhttp://h/ok\n", true, 1},
        {"invalid UTF-8", "#EXTM3U\n#EXTINF:-1,Bad \xC3\x28 \xFF\xFE name\nhttp://h/\xFF\nhttp://h/ok\n", true, 1},
        {"HTML page", "<!DOCTYPE html><html><body>Not found</body></html>", false, 0},
        {"only a header", "#EXTM3U\n", true, 0},
        {"an ASX without entries", "<asx version=\"3.0\"></asx>", true, 0},
    };
    for (const Case& c : cases) {
        const ParsedPlaylist p = parse(c.text);
        EXPECT_EQ(p.recognised, c.recognised) << c.what;
        EXPECT_EQ(p.channels.size(), c.channels) << c.what;
        // Every kept name, whatever the input, is non-empty and no longer than
        // catalogue::MaxNameLength.
        for (const auto& channel : p.channels) {
            EXPECT_LE(channel.name.size(), catalogue::MaxNameLength) << c.what;
            EXPECT_FALSE(channel.name.isEmpty()) << c.what;
        }
    }
}

TEST(PlaylistParser, AcceptedAddresses) {
    struct Case {
        const char* address;
        Origin origin;
        const char* accepted;
    };
    const Case cases[] = {
        {"http://h/a", Origin::Network, "http://h/a"},
        {"HTTPS://h/a", Origin::Network, "https://h/a"},
        {"mmst://h/a", Origin::Network, "mmst://h/a"},
        {"rtmp://h/app/key", Origin::Network, "rtmp://h/app/key"},
        {"rtp://239.1.1.1:5004", Origin::Network, "rtp://239.1.1.1:5004"},
        {"srt://h:9000", Origin::Network, "srt://h:9000"},
        {"http:///nohost", Origin::Network, ""},
        {"http://", Origin::Network, ""},
        {"/abs/path.ts", Origin::Network, ""},
        {"/abs/path.ts", Origin::Local, "/abs/path.ts"},
        {"file:///abs/path.ts", Origin::Local, "file:///abs/path.ts"},
        {"file:///abs/path.ts", Origin::Network, ""},
        {"concat:/a|/b", Origin::Local, ""},
        {"subfile:,,start,0,end,1,,:/etc/passwd", Origin::Local, ""},
        {"lavf://file:/etc/passwd", Origin::Local, ""},
        {"av://lavfi:sine", Origin::Local, ""},
        {"data:text/plain,x", Origin::Local, ""},
        {"memory://x", Origin::Local, ""},
        {"appending://x", Origin::Local, ""},
        {"-", Origin::Local, ""},
        {"relative/a.ts", Origin::Local, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalogue::AcceptedAddress(QString::fromUtf8(c.address), c.origin), QString::fromUtf8(c.accepted))
            << c.address;
}
