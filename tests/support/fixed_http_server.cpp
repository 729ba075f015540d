/*
 * Serves fixed answers over loopback HTTP. The constructor opens a listener and a wake pipe, then
 * starts an acceptor thread that gives each accepted socket a worker thread of its own. Every poll
 * also watches the pipe, so the destructor's single byte makes the acceptor and any waiting worker
 * return before they are joined and the descriptors closed. `answers_` and `requests_` are shared
 * with the test thread under `mutex_`, and the counters are atomic.
 */
#include "support/fixed_http_server.h"

#include "support/stream_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

FixedHttpServer::FixedHttpServer() {
    listener_ = LoopbackSocket(port_);
    // On any failure `listener_` becomes -1, so `ok()` is false, no thread starts and the
    // destructor returns early.
    if (listener_ < 0 || ::listen(listener_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
        return;
    }
    acceptor_ = std::thread([this] { acceptLoop(); });
}

FixedHttpServer::~FixedHttpServer() {
    if (listener_ < 0)
        return;
    const char stop = 1;
    // Nothing reads this byte, so the pipe stays readable and wakes every poll that watches it.
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &stop, 1);
    acceptor_.join();
    // Workers are joined only after the acceptor, the only thread that appends to `workers_`, has
    // ended.
    for (std::thread& worker : workers_)
        worker.join();
    for (int fd : {listener_, wake_[0], wake_[1]})
        ::close(fd);
}

QString FixedHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(path);
}

void FixedHttpServer::serve(const QString& path, int status, const QByteArray& body, const QByteArray& type) {
    const std::lock_guard lock(mutex_);
    // Stored with a leading slash to match the request target: serving "a.m3u8" answers GET
    // /a.m3u8.
    answers_[QLatin1Char('/') + path] = {status, body, type};
}

QList<QByteArray> FixedHttpServer::requests() {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void FixedHttpServer::acceptLoop() {
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // A poll error or the wake byte ends the loop; a failed accept only retries.
        if (::poll(waits, 2, -1) < 0 || waits[1].revents)
            return;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        ++connections_;
        ++open_;
        workers_.emplace_back([this, socket] { answer(socket); });
    }
}

void FixedHttpServer::answer(int socket) {
    // The request head, up to its blank line (a bounded read: tests send small requests).
    QByteArray head;
    char buffer[4096];
    // Reading stops at the blank line, at 64 KiB, after 10 s without data, on the wake byte or
    // when the client closes; a partial head is still parsed.
    while (!head.contains("\r\n\r\n") && head.size() < 65536) {
        pollfd wait[2] = {{socket, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(wait, 2, 10000) <= 0 || wait[1].revents)
            break;
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, n);
    }
    // "GET /live/index.m3u8 HTTP/1.1" splits into three words, and the second is the path looked
    // up; a line with fewer words is not recorded and gets a default Answer with an empty body.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    Answer a;
    if (requestLine.size() >= 2) {
        const std::lock_guard lock(mutex_);
        requests_ << head;
        a = answers_.value(QString::fromUtf8(requestLine[1]), Answer{404, "not found\n", "text/plain"});
    }
    if (a.status == Silent) {
        // Held until the client closes (recv ends) or the server goes.
        for (;;) {
            pollfd wait[2] = {{socket, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(wait, 2, -1) <= 0 || wait[1].revents || ::recv(socket, buffer, sizeof buffer, 0) <= 0)
                break;
        }
        ::close(socket);
        --open_;
        return;
    }
    const QByteArray response = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: " + a.type +
                                "\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                                "\r\nConnection: close\r\n\r\n" + a.body;
    qsizetype sent = 0;
    while (sent < response.size()) {
        // MSG_NOSIGNAL makes a client that has gone away an error here rather than a SIGPIPE.
        const ssize_t n = ::send(socket, response.constData() + sent, size_t(response.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
    --open_;
}
