/*
 * Serves scripted HTTP answers on 127.0.0.1. An accept thread adds each connection to served_ and
 * starts a thread for it, which reads the request head, looks its path up in answers_, sends the
 * bytes and then misbehaves as the answer's Then says. mutex_ guards answers_, requests_, served_
 * and each connection's closed flag. stopping_, set only by the destructor, ends every loop, and
 * the 20 ms timeouts on each socket make blocking calls return often enough to see it.
 */
#include "support/misbehaving_http_server.h"

#include "support/stream_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// Blocking calls give up this often, so that every thread notices the server's end.
constexpr timeval Tick{0, 20000};
constexpr std::chrono::seconds DripInterval{1};
// Flood stops after this many bytes (1 GiB), counted in whole repeats.
constexpr qint64 FloodBytes = qint64(1) << 30;
constexpr int FloodSendBuffer = 16 * 1024;

// Whether the client closed or reset its end.
bool PeerGone(int socket) {
    // A zero timeout makes this a check, not a wait; POLLRDHUP also fires when the client has only
    // shut its sending side.
    pollfd wait{socket, POLLRDHUP, 0};
    return ::poll(&wait, 1, 0) > 0 && (wait.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

}  // namespace

MisbehavingHttpServer::MisbehavingHttpServer() {
    listener_ = LoopbackSocket(port_);
    if (listener_ < 0)
        return;
    if (::listen(listener_, 64) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVTIMEO, &Tick, sizeof Tick);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

MisbehavingHttpServer::~MisbehavingHttpServer() {
    if (listener_ < 0)
        return;
    // The acceptor is joined first so that served_ no longer grows while the connection threads
    // are joined. Threads that acceptLoop joined earlier were removed from the list, so each one
    // left is joined once.
    stopping_ = true;
    acceptor_.join();
    for (Connection& connection : served_)
        connection.thread.join();
    ::close(listener_);
}

QString MisbehavingHttpServer::url(const QString& path, const QString& scheme) const {
    return QStringLiteral("%1://127.0.0.1:%2/%3").arg(scheme).arg(port_).arg(path);
}

void MisbehavingHttpServer::serve(const QString& path, const Answer& answer) {
    const std::lock_guard lock(mutex_);
    answers_[QLatin1Char('/') + path] = answer;
}

QByteArray MisbehavingHttpServer::head(int status, const QByteArray& type, const QByteArray& more) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
    if (!type.isEmpty())
        head += "Content-Type: " + type + "\r\n";
    return head + more + "Connection: close\r\n\r\n";
}

int MisbehavingHttpServer::openConnections() {
    const std::lock_guard lock(mutex_);
    return countOpen();
}

QList<QByteArray> MisbehavingHttpServer::requests() {
    const std::lock_guard lock(mutex_);
    return requests_;
}

int MisbehavingHttpServer::countOpen() {
    int open = 0;
    for (const Connection& connection : served_)
        open += !connection.closed && !PeerGone(connection.socket);
    return open;
}

void MisbehavingHttpServer::acceptLoop() {
    while (!stopping_) {
        // The timeout on the listener returns here every tick.
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &Tick, sizeof Tick);
        ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &Tick, sizeof Tick);
        ++connections_;
        const std::lock_guard lock(mutex_);
        // Reaps finished connections: done is set inside close() under mutex_, so the join waits
        // only for the rest of answer() to return. A connection leaves the list only after its
        // join, so the reference its thread holds stays valid.
        served_.remove_if([](Connection& connection) {
            if (!connection.done)
                return false;
            connection.thread.join();
            return true;
        });
        Connection& connection = served_.emplace_back();
        connection.socket = socket;
        peak_ = std::max(peak_.load(), countOpen());
        // The lock, held until the loop's next turn, stops close() from setting done before this
        // thread is stored, so remove_if never joins an empty std::thread. std::list keeps the
        // element's address fixed.
        connection.thread = std::thread([this, &connection] { answer(connection); });
    }
}

// Retries partial sends and the EAGAIN that each send-timeout tick gives. Returns true only when
// every byte went, and false on an error (EPIPE once the client is gone, with no SIGPIPE) or when
// stopping.
bool MisbehavingHttpServer::send(int socket, const char* bytes, qsizetype size) {
    while (size > 0 && !stopping_) {
        const ssize_t n = ::send(socket, bytes, size_t(size), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (n > 0) {
            bytes += n;
            size -= n;
            sent_ += n;
        }
    }
    return size == 0;
}

void MisbehavingHttpServer::close(Connection& connection, bool reset) {
    const std::lock_guard lock(mutex_);
    if (reset) {
        // Linger on with a zero time makes close() send a reset instead of a FIN.
        const linger now{1, 0};
        ::setsockopt(connection.socket, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    ::close(connection.socket);
    connection.closed = true;
    connection.done = true;
}

void MisbehavingHttpServer::answer(Connection& connection) {
    const int socket = connection.socket;
    QByteArray request;
    char buffer[4096];
    // Up to the blank line; what does not begin with a method (a TLS hello) ends it at once.
    while (!request.contains("\r\n\r\n") && request.size() < 65536 && !stopping_ &&
           (request.isEmpty() || (request[0] >= 'A' && request[0] <= 'Z'))) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            break;
        if (n > 0)
            request.append(buffer, n);
    }
    // For "GET /a HTTP/1.1", element 1 is "/a", the key that serve("a") stored; a query string
    // stays in it, so "/a?x" gets the 404. A head cut off by the client, by the 64 KiB cap or by a
    // non-letter first byte is closed unanswered and unrecorded.
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    if (!request.contains("\r\n\r\n") || requestLine.size() < 2) {
        close(connection, false);
        return;
    }
    Answer a;
    {
        const std::lock_guard lock(mutex_);
        requests_ << request;
        a = answers_.value(QString::fromUtf8(requestLine[1]), Answer{head(404, "text/plain") + "not found\n"});
    }
    // Waits a drip's interval while the client stays; false when it has gone.
    const auto rest = [&] {
        const auto due = std::chrono::steady_clock::now() + DripInterval;
        while (!stopping_ && std::chrono::steady_clock::now() < due) {
            if (PeerGone(socket))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    };
    // Only Late waits before sending; a client that leaves during the wait gets nothing.
    bool open = a.then != Then::Late || rest();
    if (open && a.then == Then::Drip) {
        // Each byte is followed by a rest, so a 3-byte answer takes about 3 s.
        for (qsizetype i = 0; i < a.bytes.size() && open; ++i)
            open = send(socket, a.bytes.constData() + i, 1) && rest();
    } else if (open) {
        open = send(socket, a.bytes.constData(), a.bytes.size());
    }
    // An empty repeat is skipped because send() of zero bytes succeeds at once and adds nothing to
    // flooded, so the loop would never end.
    if (open && a.then == Then::Flood && !a.repeated.isEmpty()) {
        ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &FloodSendBuffer, sizeof FloodSendBuffer);
        for (qint64 flooded = 0; flooded < FloodBytes && send(socket, a.repeated.constData(), a.repeated.size());)
            flooded += a.repeated.size();
    }
    if (open && (a.then == Then::Hold || a.then == Then::Drip)) {
        // Until the client hangs up; whatever it sends is read and dropped.
        while (!stopping_) {
            const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                break;
        }
    }
    // Reset skips the FIN so that the reset is the client's first sign of the end.
    if (a.then != Then::Reset)
        ::shutdown(socket, SHUT_WR);
    close(connection, a.then == Then::Reset);
}
