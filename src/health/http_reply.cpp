// Malformed answers are common among public stream servers; whatever cannot
// be taken apart marks the answer broken rather than guessing.
#include "health/http_reply.h"

namespace health {

namespace {

constexpr qsizetype MaxHead = 64 * 1024;
constexpr qsizetype MaxChunkLine = 1024;

// Whether `start` could still grow into the beginning of a status line.
bool CouldBeStatusLine(const QByteArray& start) {
    for (const char* prefix : {"HTTP/", "ICY "})
        if (QByteArray(prefix).startsWith(start.left(qsizetype(qstrlen(prefix)))))
            return true;
    return false;
}

}  // namespace

void HttpReply::feed(const QByteArray& bytes) {
    if (broken_ || bodyDone_)
        return;
    pending_ += bytes;
    if (!headDone_)
        readHead();
    if (headDone_ && !broken_)
        readBody();
}

void HttpReply::end() {
    // A body cut short is judged on what arrived, as the engine would play what arrived.
    bodyDone_ = headDone_ && !broken_;
}

QByteArray HttpReply::header(const QByteArray& name) const {
    for (const auto& [field, value] : headers_)
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void HttpReply::readHead() {
    if (!CouldBeStatusLine(pending_)) {
        broken_ = true;
        return;
    }
    // Servers end lines with CRLF or, now and then, LF alone.
    qsizetype end = pending_.indexOf("\r\n\r\n"), skip = 4;
    if (const qsizetype lf = pending_.indexOf("\n\n"); lf >= 0 && (end < 0 || lf < end))
        end = lf, skip = 2;
    if (end < 0) {
        broken_ = pending_.size() > MaxHead;
        return;
    }
    const QList<QByteArray> lines = pending_.left(end).split('\n');
    pending_.remove(0, end + skip);
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool number = false;
    status_ = statusLine.size() >= 2 ? statusLine[1].toInt(&number) : 0;
    if (!number || status_ < 100 || status_ > 999) {
        broken_ = true;
        return;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            headers_.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    headDone_ = true;
    chunked_ = header("Transfer-Encoding").toLower().contains("chunked");
    bool valid = false;
    const qint64 length = header("Content-Length").toLongLong(&valid);
    if (!chunked_ && valid && length >= 0)
        remaining_ = length;
    // No body: informational, 204 and 304 answers.
    if (status_ < 200 || status_ == 204 || status_ == 304)
        remaining_ = 0;
}

void HttpReply::readBody() {
    if (chunked_) {
        bodyDone_ = readChunks();
        return;
    }
    if (remaining_ < 0) {
        body_ += pending_;
    } else {
        const QByteArray taken = pending_.left(remaining_);
        body_ += taken;
        remaining_ -= taken.size();
        bodyDone_ = remaining_ == 0;
    }
    pending_.clear();
}

// Takes whole chunks apart as they come; true after the last (empty) one.
bool HttpReply::readChunks() {
    for (;;) {
        if (remaining_ > 0) {
            const QByteArray taken = pending_.left(remaining_);
            body_ += taken;
            pending_.remove(0, taken.size());
            remaining_ -= taken.size();
            if (remaining_ > 0)
                return false;
            remaining_ = -2;  // the line end after the data is due
        }
        const qsizetype lineEnd = pending_.indexOf('\n');
        if (lineEnd < 0) {
            broken_ = pending_.size() > MaxChunkLine;
            return false;
        }
        const QByteArray line = pending_.left(lineEnd).trimmed();
        pending_.remove(0, lineEnd + 1);
        if (remaining_ == -2) {
            broken_ = !line.isEmpty();
            remaining_ = -1;
            if (broken_)
                return false;
            continue;
        }
        bool valid = false;
        const qsizetype extension = line.indexOf(';');
        const qint64 size = (extension < 0 ? line : line.left(extension)).trimmed().toLongLong(&valid, 16);
        if (!valid || size < 0) {
            broken_ = true;
            return false;
        }
        if (size == 0)
            return true;
        remaining_ = size;
    }
}

}  // namespace health
