// The requests are the engine's: the entry's user agent and referrer (mpv's
// "libmpv" when the entry has none), "Connection: close", no compression; for
// MMS the header request of the engine's MMS-over-HTTP client. Certificates
// are not verified, because the engine does not verify them either: a
// channel with a self-signed certificate plays, so it is alive.
#include "health/channel_check.h"

#include "health/playlist_step.h"
#include "health/stream_look.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUuid>

#include <algorithm>

namespace health {

namespace {

constexpr int MaxRedirects = 5;
constexpr int MaxPlaylists = 3;           // a master, its variant, and one more level of nesting
constexpr qsizetype SegmentBytes = 4096;  // of the first segment
constexpr qint64 SocketBuffer = 64 * 1024;
const QByteArray DefaultUserAgent = "libmpv";

// Default ports of the schemes checked by a TCP connection.
int TcpPort(const QString& scheme) {
    if (scheme == QLatin1String("rtsp"))
        return 554;
    if (scheme == QLatin1String("rtmp") || scheme == QLatin1String("rtmpe"))
        return 1935;
    if (scheme == QLatin1String("rtmps"))
        return 443;
    if (scheme == QLatin1String("rtmpt"))
        return 80;
    if (scheme == QLatin1String("mmst"))
        return 1755;
    return -1;  // UDP (udp, rtp, srt) or unknown: nothing to connect to
}

bool IsHttp(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A header value from a playlist entry, without the line breaks that would start a header of its own.
QByteArray HeaderValue(const QString& value) {
    QByteArray bytes = value.toUtf8();
    bytes.removeIf([](char c) { return uchar(c) < 0x20 || c == 0x7F; });
    return bytes;
}

}  // namespace

ChannelCheck::ChannelCheck(Target target, std::shared_ptr<Resolver> resolver, Limits limits, QObject* parent)
    : QObject(parent), target_(std::move(target)), resolver_(std::move(resolver)), limits_(limits) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &ChannelCheck::timedOut);
    answerDeadline_.setSingleShot(true);
    connect(&answerDeadline_, &QTimer::timeout, this, [this] {
        hurried_ = answerWait() < limits_.time;
        finish(State::Dead, Reason::NoAnswer);
    });
}

ChannelCheck::~ChannelCheck() {
    closeSocket();
}

void ChannelCheck::start(Done done) {
    done_ = std::move(done);
    deadline_.start(limits_.time);
    QUrl url(target_.address.trimmed());
    const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        open(url, IsHlsPath(url) ? Step::Playlist : Step::First);
    } else if (scheme == QLatin1String("mms") || scheme == QLatin1String("mmsh")) {
        url.setScheme(QStringLiteral("http"));
        open(url, Step::Mms);
    } else if (const int port = TcpPort(scheme); port > 0 && !url.host().isEmpty()) {
        url.setPort(url.port(port));
        open(url, Step::Connect);
    } else {
        finish(State::Unknown);
    }
}

// Every request starts here: a redirect, a variant, a segment.
void ChannelCheck::open(const QUrl& url, Step step) {
    closeSocket();
    if (timedOut_) {
        finish(State::Dead, Reason::NoAnswer);
        return;
    }
    url_ = url;
    step_ = step;
    reply_ = HttpReply();
    answerDeadline_.start(answerWait());
    const QString host = url.host();
    if (host.isEmpty()) {
        finish(State::Dead, Reason::NoSuchServer);
        return;
    }
    if (const QHostAddress literal(host); !literal.isNull()) {
        connectTo({literal});
        return;
    }
    resolver_->lookUp(host, this, [this](const QList<QHostAddress>& addresses) {
        if (finished_)
            return;
        if (addresses.isEmpty())
            finish(State::Dead, Reason::NoSuchServer);
        else
            connectTo(addresses);
    });
}

void ChannelCheck::connectTo(const QList<QHostAddress>& addresses) {
    addresses_ = addresses;
    connectNext();
}

// The addresses of a name in turn, as the engine tries them; the last failure decides.
void ChannelCheck::connectNext() {
    closeSocket();
    if (addresses_.isEmpty()) {
        finish(State::Dead, Reason::CannotConnect);
        return;
    }
    const QHostAddress address = addresses_.takeFirst();
    const bool tls = url_.scheme() == QLatin1String("https");
    const quint16 port = quint16(url_.port(tls ? 443 : 80));
    QTcpSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    socket->setReadBufferSize(SocketBuffer);
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] {
        if (socket != socket_)
            return;
        if (connected_)
            onEnded();
        else
            connectNext();
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        if (socket == socket_)
            onEnded();
    });
    connect(socket, &QIODevice::readyRead, this, [this, socket] {
        if (socket == socket_)
            readAvailable();
    });
    if (tls) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(ssl, &QSslSocket::encrypted, this, [this, socket] {
            if (socket == socket_)
                onConnected();
        });
        // By number, so no name server is asked again; the name goes to the server (SNI).
        ssl->connectToHostEncrypted(address.toString(), port, url_.host());
    } else {
        connect(socket, &QAbstractSocket::connected, this, [this, socket] {
            if (socket == socket_)
                onConnected();
        });
        socket->connectToHost(address, port);
    }
}

std::chrono::milliseconds ChannelCheck::answerWait() const {
    return target_.patient ? limits_.time : std::min(limits_.answer, limits_.time);
}

void ChannelCheck::onConnected() {
    connected_ = true;
    if (step_ == Step::Connect) {
        answerDeadline_.stop();
        finish(State::Alive);
        return;
    }
    // The kernel's buffer too, so that a server sending without end fills no more than this.
    socket_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, SocketBuffer);
    socket_->write(request());
}

QByteArray ChannelCheck::request() const {
    QByteArray target = url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray host = url_.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url_.port() != -1)
        host += ':' + QByteArray::number(url_.port());
    if (step_ == Step::Mms) {
        // The header request of MMS over HTTP: the server answers with the stream header alone.
        return "GET " + target + " HTTP/1.0\r\nAccept: */*\r\nUser-Agent: NSPlayer/4.1.0.3856\r\nHost: " + host +
               "\r\nPragma: no-cache,rate=1.000000,stream-time=0,stream-offset=0:0,request-context=1,max-duration=0"
               "\r\nPragma: xClientGUID=" +
               QUuid::createUuid().toByteArray() + "\r\nConnection: Close\r\n\r\n";
    }
    const QByteArray agent = HeaderValue(target_.userAgent);
    QByteArray head = "GET " + target + " HTTP/1.1\r\nUser-Agent: " + (agent.isEmpty() ? DefaultUserAgent : agent) +
                      "\r\nAccept: */*\r\nConnection: close\r\nHost: " + host + "\r\n";
    if (const QByteArray referrer = HeaderValue(target_.referrer); !referrer.isEmpty())
        head += "Referer: " + referrer + "\r\n";
    if (!url_.userName().isEmpty())
        head += "Authorization: Basic " +
                (url_.userName(QUrl::FullyDecoded) + ':' + url_.password(QUrl::FullyDecoded)).toUtf8().toBase64() +
                "\r\n";
    return head + "\r\n";
}

void ChannelCheck::readAvailable() {
    while (socket_ && socket_->bytesAvailable() > 0 && read_ < limits_.bytes) {
        const QByteArray bytes = socket_->read(std::min(limits_.bytes - read_, SocketBuffer));
        read_ += bytes.size();
        reply_.feed(bytes);
    }
    // At the bound, what arrived is all there is to go on.
    judge(read_ >= limits_.bytes);
}

void ChannelCheck::onEnded() {
    if (finished_)
        return;
    readAvailable();
    if (finished_ || socket_ == nullptr || !connected_)
        return;  // decided, or a next request is under way
    reply_.end();
    judge(true);
    if (!finished_ && socket_ != nullptr && connected_)
        finish(State::Dead, Reason::CannotConnect);
}

// Decides when the answer so far settles it; `noMore`: nothing more will be read.
void ChannelCheck::judge(bool noMore) {
    if (finished_ || socket_ == nullptr)
        return;
    if (reply_.broken()) {
        finish(State::Dead, Reason::NotAStream);
        return;
    }
    if (!reply_.headDone()) {
        if (noMore)
            finish(State::Dead, Reason::CannotConnect);  // closed before it answered
        return;
    }
    answerDeadline_.stop();
    const int status = reply_.status();
    if (IsRedirect(status)) {
        follow(status);
        return;
    }
    if (status < 200 || status > 299) {
        finish(State::Dead, Reason::HttpStatus, status);
        return;
    }
    const bool complete = reply_.bodyDone() || noMore;
    const QByteArray type = reply_.header("Content-Type");
    const QByteArray& body = reply_.body();
    switch (step_) {
        case Step::Mms:
            // The header's "$H" takes 2 bytes, an ASF header's identifier 8.
            if (IsMmsHeader(type, body))
                finish(State::Alive);
            else if (complete || body.size() >= 8)
                finish(State::Dead, Reason::NotAStream);
            return;
        case Step::First:
            switch (LookOf(type, body, complete)) {
                case Look::Stream: finish(State::Alive); return;
                case Look::NotStream: finish(State::Dead, Reason::NotAStream); return;
                case Look::NeedMore: return;
                case Look::Playlist: step_ = Step::Playlist; break;
            }
            [[fallthrough]];
        case Step::Playlist: {
            if (IsHtml(type)) {
                finish(State::Dead, Reason::NotAStream);
                return;
            }
            if (!complete)
                return;
            const PlaylistStep next = NextStep(body, url_);
            if (next.kind == PlaylistStep::Kind::None ||
                (next.kind == PlaylistStep::Kind::Variant && ++playlists_ > MaxPlaylists)) {
                finish(State::Dead, Reason::NotAStream);
                return;
            }
            encrypted_ = next.encrypted;
            open(next.url, next.kind == PlaylistStep::Kind::Variant ? Step::Playlist : Step::Segment);
            return;
        }
        case Step::Segment:
            if (!complete && body.size() < SegmentBytes && !IsHtml(type))
                return;
            // An encrypted segment's bytes look like noise: that they arrive is what counts.
            if (!body.isEmpty() && !IsHtml(type) && (encrypted_ || LookOf(type, body, true) == Look::Stream))
                finish(State::Alive);
            else
                finish(State::Dead, Reason::NotAStream);
            return;
        case Step::Connect: return;
    }
}

void ChannelCheck::follow(int status) {
    const QByteArray location = reply_.header("Location");
    if (++redirects_ > MaxRedirects || location.isEmpty()) {
        finish(State::Dead, Reason::HttpStatus, status);
        return;
    }
    const QUrl next = url_.resolved(QUrl::fromEncoded(location));
    // The engine follows redirects within HTTP only: file://, data: and the like play nothing.
    if (!IsHttp(next)) {
        finish(State::Dead, Reason::NotAStream);
        return;
    }
    open(next, step_ == Step::First && IsHlsPath(next) ? Step::Playlist : step_);
}

void ChannelCheck::timedOut() {
    timedOut_ = true;
    // A body already begun is judged on what arrived (a slow stream is still a stream).
    if (step_ != Step::Playlist && reply_.headDone() && !reply_.body().isEmpty())
        judge(true);
    finish(State::Dead, Reason::NoAnswer);
}

void ChannelCheck::finish(State state, Reason reason, int status) {
    if (finished_)
        return;
    finished_ = true;
    deadline_.stop();
    answerDeadline_.stop();
    closeSocket();
    done_(Verdict{state, reason, status, {}});
}

void ChannelCheck::closeSocket() {
    connected_ = false;
    if (socket_ == nullptr)
        return;
    // Closed now, deleted later: this may run inside one of the socket's own signals.
    socket_->disconnect(this);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
}

}  // namespace health
