// Reading a guide's bytes: time offsets and shifts, the day's window, what
// is dropped, titles, damaged and hostile documents, packed forms and their
// limits.
#include "guide/guide_reader.h"
#include "support/guide_samples.h"

#include <gtest/gtest.h>

using samples::Hour;
using samples::Now;

namespace {

// The single channel's id "one" matches the channel element that guideWith declares.
const guide::Lineup One = samples::LineupOf({"one"});

bool mentions(const QStringList& errors, const char* text) {
    // Errors are joined and searched for a fragment, so a case passes whichever message holds it.
    return errors.join(u'\n').contains(QLatin1String(text));
}

// A guide of channel "one" with programmes given as XML text.
QByteArray guideWith(const QString& programmes) {
    // The programme text goes in as UTF-8 between the channel declaration and the closing root
    // tag.
    return "<?xml version=\"1.0\"?><tv><channel id=\"one\"/>" + programmes.toUtf8() + "</tv>";
}

}  // namespace

TEST(GuideReader, OffsetsAndShifts) {
    struct Case {
        const char* what;
        const char* start;
        const char* stop;
        double headerShift;
        std::optional<double> ownShift;
        qint64 expectedStart, expectedStop;
    };
    // Offsets convert to UTC: 20:00 +0800 and 07:00 -0500 are both 12:00 UTC. A header shift of
    // 1.5 hours moves both times by 5400 s. A channel's own shift replaces the header's. The last
    // case's own shift of 0 cancels the header's 3, leaving 12:00 +0800 as 04:00 UTC (Now − 8h)
    // and 21:00 +0800 as Now + Hour.
    const Case cases[] = {
        {"UTC", "20240310120000 +0000", "20240310130000 +0000", 0, {}, Now, Now + Hour},
        {"east", "20240310200000 +0800", "20240310210000 +0800", 0, {}, Now, Now + Hour},
        {"west", "20240310070000 -0500", "20240310080000 -0500", 0, {}, Now, Now + Hour},
        {"no offset is UTC", "20240310120000", "20240310130000", 0, {}, Now, Now + Hour},
        {"header shift",
         "20240310120000 +0000",
         "20240310130000 +0000",
         1.5,
         {},
         Now + 3 * Hour / 2,
         Now + 5 * Hour / 2},
        {"own shift overrides", "20240310120000 +0000", "20240310130000 +0000", 2, -0.5, Now - Hour / 2,
         Now + Hour / 2},
        {"own shift of nothing", "20240310120000 +0800", "20240310210000 +0800", 3, 0, Now - 8 * Hour, Now + Hour},
    };
    for (const Case& c : cases) {
        guide::Lineup lineup = One;
        lineup.shiftHours = c.headerShift;
        // A case without an own shift leaves hasShift false, and its shiftHours of 0 is then not
        // used.
        lineup.channels[0].hasShift = c.ownShift.has_value();
        lineup.channels[0].shiftHours = c.ownShift.value_or(0);
        const guide::ReadResult r = samples::Read(
            guideWith(QStringLiteral("<programme start=\"%1\" stop=\"%2\" channel=\"one\"><title>t</title></programme>")
                          .arg(c.start, c.stop)),
            lineup);
        // ASSERT ends the case before [0] is read from an empty list.
        ASSERT_EQ(r.guide.programmes(0).size(), 1u) << c.what;
        EXPECT_EQ(r.guide.programmes(0)[0].start, c.expectedStart) << c.what;
        EXPECT_EQ(r.guide.programmes(0)[0].stop, c.expectedStop) << c.what;
    }
}

TEST(GuideReader, DaysWindowAndDroppedProgrammes) {
    // A programme is kept only if it stops after Now and starts before Now + 24h. So "ended at
    // now" goes and "on at now" (stopping one second later) stays. Reversed, empty, unreadable and
    // unlisted-channel programmes are dropped too, as are ones wholly in 1900 or 2100.
    const QByteArray xml = samples::Xmltv(
        {{"one", {}}}, {
                           samples::Programme("one", Now - 2 * Hour, Now, "ended at now"),
                           samples::Programme("one", Now - Hour, Now + 1, "on at now"),
                           samples::Programme("one", Now + 23 * Hour, Now + 25 * Hour, "starts in the day"),
                           samples::Programme("one", Now + 24 * Hour, Now + 25 * Hour, "starts after the day"),
                           samples::Programme("one", Now + Hour, Now + Hour / 2, "stops before it starts"),
                           samples::Programme("one", Now + 2 * Hour, Now + 2 * Hour, "lasts nothing"),
                           {"one", "19000101000000 +0000", "19000101010000 +0000", "1900"},
                           {"one", "21000101000000 +0000", "21000101010000 +0000", "2100"},
                           {"one", "yesterday", "20240310130000 +0000", "unreadable start"},
                           {"one", "20240310130000 +0000", "20240231000000 +0000", "unreadable stop"},
                           {"two", samples::XmltvTime(Now), samples::XmltvTime(Now + Hour), "other channel"},
                       });
    const guide::ReadResult r = samples::Read(xml, One);
    // None of the dropped programmes counts as an error.
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(' ').toStdString();
    EXPECT_EQ(samples::Titles(r.guide, 0), "on at now | starts in the day");
    // From 1900 to 2100 covers the day.
    const guide::ReadResult centuries =
        samples::Read(samples::Xmltv({}, {{"one", "19000101000000 +0000", "21000101000000 +0000", "long"}}), One);
    EXPECT_EQ(samples::Titles(centuries.guide, 0), "long");
}

TEST(GuideReader, ProgrammesWithoutStopLastUntilTheNext) {
    const QByteArray xml = guideWith(
        QStringLiteral(R"(
        <programme start="%1" channel="one"><title>a</title></programme>
        <programme start="%2" channel="one"><title>b</title></programme>
        <programme start="%3" channel="one"><title>last, of unknown end</title></programme>)")
            .arg(samples::XmltvTime(Now - Hour), samples::XmltvTime(Now + Hour), samples::XmltvTime(Now + 2 * Hour)));
    // A missing stop is taken from the next programme's start. The last one has none to take, so
    // it is dropped, while a, from Now − 1h to Now + 1h, overlaps the window.
    const guide::ReadResult r = samples::Read(xml, One);
    ASSERT_EQ(samples::Titles(r.guide, 0), "a | b");
    EXPECT_EQ(r.guide.programmes(0)[0].stop, Now + Hour);
    EXPECT_EQ(r.guide.programmes(0)[1].stop, Now + 2 * Hour);
}

TEST(GuideReader, Titles) {
    struct Case {
        const char* what;
        QString title;  // as in the XML, not escaped
        QString shown;
    };
    const QString longTitle(100000, QLatin1Char('x'));
    // MaxTitleLength − 1 CJK characters put the emoji's two UTF-16 units across the limit. The cut
    // then drops the whole pair, and everything after it, instead of keeping half.
    const QString chinese(guide::MaxTitleLength - 1, QChar(0x4e2d));
    // Only the first title is used, so "second title" never shows. Tab, newline, CR and U+0085
    // each become a space, and outer white space is trimmed.
    const Case cases[] = {
        {"plain", "Evening news", "Evening news"},
        {"entities and CDATA", "Tom &amp; Jerry <![CDATA[<live>]]> &#x4e2d;", "Tom & Jerry <live> 中"},
        {"control characters", "A\tB\nC\rD&#x85;E", "A B C D E"},
        {"100 000 characters", longTitle, QString(guide::MaxTitleLength, QLatin1Char('x'))},
        {"cut between a surrogate pair", chinese + QString::fromUtf8("😀 and more"), chinese},
        {"white space around", "  spaced  ", "spaced"},
    };
    for (const Case& c : cases) {
        const QByteArray xml = guideWith(QStringLiteral("<programme start=\"%1\" stop=\"%2\" channel=\"one\">"
                                                        "<title>%3</title><title>second title</title></programme>")
                                             .arg(samples::XmltvTime(Now), samples::XmltvTime(Now + Hour), c.title));
        const guide::ReadResult r = samples::Read(xml, One);
        EXPECT_EQ(samples::Titles(r.guide, 0), c.shown.toStdString()) << c.what;
    }
}

TEST(GuideReader, DamagedHalfwayKeepsWhatCameBefore) {
    struct Case {
        const char* what;
        QByteArray tail;
        const char* error;
    };
    const Case cases[] = {
        {"a wrong end tag", "<programme start=\"20240310140000\" channel=\"one\"><title>c</titl></programme></tv>",
         "damaged at line"},
        {"garbage", "<programme \x01\x02 <<<", "damaged at line"},
        {"cut short", "<programme start=\"20240310140000\" stop=\"2024031015", "ends early"},
        {"no root end", "", "ends early"},
    };
    // Removing the closing root tag leaves the document open, so each tail is read as its
    // continuation after programmes a and b.
    const QByteArray head = samples::Xmltv({{"one", {}}}, {samples::Programme("one", Now - Hour, Now + Hour, "a"),
                                                           samples::Programme("one", Now + Hour, Now + 2 * Hour, "b")})
                                .replace("</tv>\n", "");
    for (const Case& c : cases) {
        // The bytes are given 100 at a time, so a and b are taken before the damaged tail arrives.
        const guide::ReadResult r = samples::Read(head + c.tail, One, 100);
        EXPECT_EQ(samples::Titles(r.guide, 0), "a | b") << c.what;
        EXPECT_TRUE(mentions(r.errors, c.error)) << c.what << ": " << r.errors.join(' ').toStdString();
    }
}

TEST(GuideReader, NotAGuide) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* error;
    };
    const Case cases[] = {
        {"a web page", "<!DOCTYPE html>\n<html><head><title>Hello</title></head><body><br></body></html>",
         "not a programme guide"},
        {"a web page without XML manners", "<html><body><p>one<p>two<br>", "not a programme guide"},
        {"a playlist", "#EXTM3U x-tvg-url=\"http://h/g.xml\"\n#EXTINF:-1,One\nhttp://h/1.ts\n",
         "not a programme guide"},
        {"JSON", "{\"tv\": []}", "not a programme guide"},
        {"other XML", "<?xml version=\"1.0\"?><rss><channel/></rss>", "not a programme guide"},
        {"nothing", "", "the guide is empty"},
        {"gzip of a web page", samples::Gzipped("<html><body>Not found</body></html>"), "not a programme guide"},
    };
    for (const Case& c : cases) {
        const guide::ReadResult r = samples::Read(c.bytes, One);
        // The whole error text must be exactly this message. Empty input gets its own message, and
        // gzip is unpacked before the content is judged.
        EXPECT_EQ(samples::Lines(r.errors), c.error) << c.what;
        EXPECT_TRUE(r.guide.programmes(0).empty()) << c.what;
    }
}

TEST(GuideReader, EntityDeclarationsAreRefused) {
    // Ten levels of ten: a billion "lol"s if expanded; an external entity; a
    // parameter entity that declares another.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [\n<!ENTITY lol0 \"lol\">\n";
    // Declares lol1 to lol9, each as ten references to the one before, after lol0 written above.
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + QByteArray::number(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs +=
        "]>\n<tv><channel id=\"one\"/><programme start=\"20240310120000\" stop=\"20240310130000\" "
        "channel=\"one\"><title>&lol9;</title></programme></tv>";
    const QByteArray external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<tv><programme start=\"20240310120000\" stop=\"20240310130000\" channel=\"one\">"
        "<title>&x;</title></programme></tv>";
    const QByteArray parameter =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [<!ENTITY % p \"<!ENTITY q 'x'>\"> %p;]>"
        "<tv><programme start=\"20240310120000\" stop=\"20240310130000\" channel=\"one\">"
        "<title>&q;</title></programme></tv>";
    for (const QByteArray& xml : {laughs, external, parameter}) {
        const guide::ReadResult r = samples::Read(xml, One);
        // Any entity declaration refuses the whole document: no programme is taken, and no entity
        // is expanded or fetched.
        EXPECT_TRUE(mentions(r.errors, "declares entities")) << r.errors.join(' ').toStdString();
        EXPECT_TRUE(r.guide.programmes(0).empty());
    }
}

TEST(GuideReader, PackedFormsInAnyPieces) {
    const QByteArray xml = samples::Xmltv({{"one", {}}}, {samples::Programme("one", Now - Hour, Now + Hour, "a"),
                                                          samples::Programme("one", Now + Hour, Now + 2 * Hour, "b")});
    // Cutting at the byte midpoint lets the two-member gzip and two-stream xz cases pack each half
    // on its own. The reader must join them back into one document.
    const QByteArray half = xml.left(xml.size() / 2), rest = xml.mid(xml.size() / 2);
    // The declaration's encoding is changed to match the bytes below.
    const QString text = QString::fromUtf8(xml).replace(QLatin1String("UTF-8"), QLatin1String("UTF-16"));
    // FF FE is the little-endian byte order mark, followed by the string's UTF-16 code units as
    // they are stored in memory.
    const QByteArray utf16 = "\xff\xfe" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"plain", xml},
        {"gzip", samples::Gzipped(xml)},
        {"xz", samples::Xzed(xml)},
        {"gzip of two members", samples::Gzipped(half) + samples::Gzipped(rest)},
        {"xz of two streams", samples::Xzed(half) + samples::Xzed(rest)},
        {"UTF-16", utf16},
    };
    for (const Case& c : cases)
        for (qsizetype piece : {1, 5, 7, 4096}) {
            const guide::ReadResult r = samples::Read(c.bytes, One, piece);
            EXPECT_TRUE(r.errors.isEmpty())
                << c.what << " in pieces of " << piece << ": " << r.errors.join(' ').toStdString();
            EXPECT_EQ(samples::Titles(r.guide, 0), "a | b") << c.what << " in pieces of " << piece;
        }
}

TEST(GuideReader, DamagedPackedData) {
    const QByteArray xml = samples::Xmltv({{"one", {}}}, {samples::Programme("one", Now - Hour, Now + Hour, "a")});
    const QByteArray gz = samples::Gzipped(xml), xz = samples::Xzed(xml);
    QByteArray flagged = gz;
    // Byte 3 is the gzip flag byte, after the two magic bytes and the method byte. 0xe0 sets its
    // top three bits.
    flagged[3] = char(0xe0);  // flags gzip reserves
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* error;
    };
    const Case cases[] = {
        {"gzip cut short", gz.left(gz.size() - 10), "gzip data ends early"},
        {"gzip magic alone", gz.left(2), "gzip data ends early"},
        {"xz cut short", xz.left(xz.size() / 2), "xz data ends early"},
        {"gzip of unknown flags", flagged, "damaged gzip data"},
        {"xz header only, then garbage", xz.left(12) + QByteArray(1000, 'z'), "damaged xz data"},
    };
    for (const Case& c : cases) {
        const guide::ReadResult r = samples::Read(c.bytes, One);
        EXPECT_TRUE(mentions(r.errors, c.error)) << c.what << ": " << r.errors.join(' ').toStdString();
        // Each damaged input must give exactly one error, not one per piece or per failed step.
        EXPECT_EQ(r.errors.size(), 1) << c.what << ": " << r.errors.join(' ').toStdString();
    }
}

TEST(GuideReader, BombsStopAtTheLimitKeepingWhatCameBefore) {
    // A programme, then megabytes of white space that pack into almost nothing.
    const QByteArray xml = samples::Xmltv({{"one", {}}}, {samples::Programme("one", Now - Hour, Now + Hour, "a")})
                               .replace("</tv>", QByteArray(2 << 20, ' ') + "</tv>");
    guide::ReadLimits limits;
    // 1 << 20 is 1 MiB, half the 2 << 20 bytes of white space that follow the programme.
    limits.unpacked = 1 << 20;
    for (const QByteArray& packed : {samples::Gzipped(xml), samples::Xzed(xml)}) {
        // Both packed forms stay under 64 KiB, so only the unpacked limit can stop them.
        ASSERT_LT(packed.size(), 64 << 10);
        const guide::ReadResult r = samples::Read(packed, One, 65536, limits);
        EXPECT_EQ(samples::Lines(r.errors), "the guide is larger than 1 MB unpacked");
        EXPECT_EQ(samples::Titles(r.guide, 0), "a");
    }
    limits = {};
    // The second check limits bytes received rather than unpacked, on the unpacked document read
    // 300 bytes at a time.
    limits.input = 1000;
    const guide::ReadResult r = samples::Read(xml, One, 300, limits);
    EXPECT_EQ(samples::Lines(r.errors), "the guide is larger than 1000 bytes");
    // Programme a comes before the limit is reached and is kept.
    EXPECT_EQ(samples::Titles(r.guide, 0), "a");
}
