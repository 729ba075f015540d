// Which addresses the engine takes for HLS, and the variant a master playlist
// starts on.
#include "media/hls_playlist.h"
#include "media/stream_timing.h"

#include <gtest/gtest.h>

namespace {

// Only http and https addresses whose path ends in .m3u8, in any case, count. The query is not
// part of the path, so ?token=a.mp4 still counts and ?file=x.m3u8 does not.
TEST(HlsPlaylist, AnHttpAddressEndingInM3u8IsHls) {
    struct Case {
        const char* address;
        bool hls;
    };
    for (const Case c : {Case{"http://example.test/live/index.m3u8", true},
                         {"https://example.test/a/b/INDEX.M3U8?token=a.mp4", true},
                         {"http://example.test/live.ts", false},
                         {"http://example.test/list.m3u", false},
                         {"http://example.test/live.m3u8.ts", false},
                         {"http://example.test/?file=x.m3u8", false},
                         {"mms://example.test/x.m3u8", false},
                         {"file:///tmp/x.m3u8", false},
                         {"/tmp/x.m3u8", false},
                         {"", false}}) {
        EXPECT_EQ(media::IsHlsAddress(QString::fromUtf8(c.address)), c.hls) << c.address;
        // HLS has a timing of its own; every other kind, MMS above all, keeps the default.
        EXPECT_EQ(media::TimingFor(media::KindOf(QString::fromUtf8(c.address))).connectTimeout,
                  (c.hls ? media::HlsTiming : media::DefaultTiming).connectTimeout)
            << c.address;
    }
}

TEST(HlsPlaylist, AMasterPlaylistStartsOnItsFirstPlayableVariant) {
    const QUrl base(QStringLiteral("http://example.test/tv/master.m3u8?key=1"));
    const QByteArray threeVariants =
        "#EXTM3U\n#EXT-X-VERSION:3\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=500000,RESOLUTION=320x240\nv0/index.m3u8\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=1150000\nv1/index.m3u8\n";
    struct Case {
        const char* why;
        QByteArray playlist;
        const char* start;  // empty: the master is loaded as it is
    };
    // An empty start covers every variant having another scheme, sound coming from a rendition URI
    // of its own, a media playlist (even with a stray variant tag), a variant with no address, and
    // text that is no playlist.
    const Case cases[] = {
        {"the first listed, relative to the master", threeVariants, "http://example.test/tv/v0/index.m3u8"},
        {"BOM, CRLF, blank lines and a comment before the address",
         "\xEF\xBB\xBF#EXTM3U\r\n\r\n#EXT-X-STREAM-INF:BANDWIDTH=9,CODECS=\"avc1.4d401f,mp4a.40.2\",NAME=\"a,b\"\r\n"
         "# a comment\r\n\r\nhttps://cdn.test/hi.m3u8?x=1\r\n",
         "https://cdn.test/hi.m3u8?x=1"},
        {"an absolute path", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n/other/v.m3u8\n",
         "http://example.test/other/v.m3u8"},
        {"a variant of another scheme is passed over",
         "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nfile:///etc/passwd\n#EXT-X-STREAM-INF:BANDWIDTH=2\nok.m3u8\n",
         "http://example.test/tv/ok.m3u8"},
        {"only variants of other schemes",
         "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nconcat:a|b\n#EXT-X-STREAM-INF:BANDWIDTH=2\nrtmp://x.test/y\n", ""},
        {"sound from a rendition of its own",
         "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aac\",NAME=\"en\",URI=\"en.m3u8\"\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"aac\"\nv.m3u8\n",
         ""},
        {"a rendition group without URIs is in the variant itself",
         "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aac\",NAME=\"en\",DEFAULT=YES\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"aac\"\nv.m3u8\n",
         "http://example.test/tv/v.m3u8"},
        {"a media playlist", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nseg1.ts\n", ""},
        {"a media playlist with a stray variant tag",
         "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n#EXTINF:2,\ns.ts\n", ""},
        {"a variant without an address", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n", ""},
        {"no #EXTM3U first", "#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n", ""},
        {"not a playlist", QByteArray("\x00\x01\xff<html>", 9), ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(media::StartVariant(c.playlist, base).toString(), QString::fromUtf8(c.start)) << c.why;
}

}  // namespace
