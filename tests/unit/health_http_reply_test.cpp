// Reading an HTTP answer as it arrives: however the bytes are cut up on the
// way, the status, the fields and the decoded body come out the same.
#include "health/http_reply.h"

#include <gtest/gtest.h>

namespace {

// Each case is fed two ways: all at once, and one byte per feed. Both replies must agree on every
// field, so a line, a chunk size or a CR LF split across feeds must not change the result.
TEST(HealthHttpReply, AnAnswerReadsTheSameWholeOrAByteAtATime) {
    struct Case {
        const char* why;
        QByteArray bytes;
        bool ended;  // the connection ends after the bytes
        int status;
        QByteArray type, body;
        // done is bodyDone(): the body is complete by its length, by the final zero chunk or by
        // end().
        bool done;
    };
    // Content-Length 3 keeps abc of six body bytes. Chunk sizes are hex, so 10 means sixteen
    // bytes, and an extension after a semicolon is skipped. The radio answer has no length and no
    // end, so it is not done.
    const Case cases[] = {
        {"a length", "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: 3\r\n\r\nabcdef", false, 200,
         "video/mp2t", "abc", true},
        {"chunks with an extension and a trailer",
         "HTTP/1.1 200 OK\r\ncontent-type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"
         "3;x=y\r\nabc\r\n10\r\n0123456789abcdef\r\n0\r\nTrailer: 1\r\n\r\n",
         false, 200, "text/plain", "abc0123456789abcdef", true},
        {"chunks not ended yet",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n",
         false,
         200,
         {},
         "ab",
         false},
        {"until the connection ends", "HTTP/1.0 200 OK\r\n\r\nstream", true, 200, {}, "stream", true},
        {"lines ended by LF alone", "HTTP/1.0 404 Not Found\nContent-Type: text/html\n\n<p>", true, 404, "text/html",
         "<p>", true},
        {"a radio server's status line", "ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n\xFF\xFB", false, 200,
         "audio/mpeg", "\xFF\xFB", false},
        {"no body for 304", "HTTP/1.1 304 Not Modified\r\n\r\n", false, 304, {}, {}, true},
    };
    for (const Case& c : cases) {
        health::HttpReply whole, pieces;
        whole.feed(c.bytes);
        for (char byte : c.bytes)
            pieces.feed(QByteArray(1, byte));
        for (health::HttpReply* reply : {&whole, &pieces}) {
            const char* how = reply == &whole ? "whole" : "a byte at a time";
            // end() is called after the feeding, and only where the body is delimited by the
            // connection closing.
            if (c.ended)
                reply->end();
            EXPECT_FALSE(reply->broken()) << c.why << ", " << how;
            EXPECT_TRUE(reply->headDone()) << c.why << ", " << how;
            EXPECT_EQ(reply->status(), c.status) << c.why << ", " << how;
            EXPECT_EQ(reply->header("Content-Type"), c.type) << c.why << ", " << how;
            EXPECT_EQ(reply->body(), c.body) << c.why << ", " << how;
            EXPECT_EQ(reply->bodyDone(), c.done) << c.why << ", " << how;
        }
    }
}

// Inputs that fail at different points: a line that is not an HTTP status line, binary bytes, a
// status that is not a number, and a chunk size that is not hex.
TEST(HealthHttpReply, WhatIsNotHttpIsBroken) {
    for (const QByteArray& bytes : {QByteArray("SSH-2.0-OpenSSH_9.2\r\n"), QByteArray("\x16\x03\x01\x02\x00", 5),
                                    QByteArray("HTTP/1.1 abc OK\r\n\r\n"),
                                    QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")}) {
        health::HttpReply reply;
        reply.feed(bytes);
        EXPECT_TRUE(reply.broken()) << bytes.toStdString();
    }
    // A head that never ends is given up at 64 KB.
    health::HttpReply endless;
    // 70 KB of head with no blank line passes the 64 KB bound, so the reply must be broken rather
    // than keep waiting.
    endless.feed("HTTP/1.1 200 OK\r\n" + QByteArray(70 * 1024, 'x'));
    EXPECT_TRUE(endless.broken());
}

}  // namespace
