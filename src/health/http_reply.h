#pragma once
// An HTTP answer read piece by piece as it arrives: the status line (HTTP/1.x
// or a radio server's "ICY"), the header fields, then the body -- framed by
// Content-Length, by chunks, or by the end of the connection -- decoded into
// plain bytes. Only what a check needs: no trailers, no compression (the
// check asks for none).
#include <QByteArray>
#include <QList>
#include <QPair>

namespace health {

class HttpReply {
public:
    // Appends bytes received.
    void feed(const QByteArray& bytes);
    // The connection ended: the body is what arrived.
    void end();

    bool broken() const { return broken_; }  // not HTTP, or a framing error
    bool headDone() const { return headDone_; }
    int status() const { return status_; }
    // The first value of header field `name` (any case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    const QByteArray& body() const { return body_; }  // decoded so far
    bool bodyDone() const { return bodyDone_; }

private:
    void readHead();
    void readBody();
    bool readChunks();

    QByteArray pending_;  // received, not yet taken apart
    bool broken_ = false, headDone_ = false, bodyDone_ = false, chunked_ = false;
    int status_ = 0;
    QList<QPair<QByteArray, QByteArray>> headers_;
    qint64 remaining_ = -1;  // of a Content-Length body, or of the current chunk; -1: until the end
    QByteArray body_;
};

}  // namespace health
