#pragma once
// An HTTP server on 127.0.0.1 for tests whose answers are raw bytes, followed
// by one of the ways servers go wrong: it closes, resets the connection,
// holds it open in silence, drips the answer a byte a second, floods the
// client with bytes without end, or answers only after a second. It records the request heads and counts
// the connections open at both ends -- now and at the most -- taking a
// connection the client has closed as closed at once, whether or not the
// server has noticed yet. A connection that does not begin with a request
// (a TLS hello) is closed at once.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

class MisbehavingHttpServer {
public:
    enum class Then {
        Close,  // closes after the answer
        Reset,  // resets the connection after the answer
        Hold,   // holds it open, silent, until the client closes it
        Drip,   // sends the answer one byte a second, then holds
        Flood,  // sends `repeated` after the answer again and again, up to 1 GB
        Late,   // waits a second, then sends the answer and closes
    };
    struct Answer {
        QByteArray bytes;
        Then then = Then::Close;
        QByteArray repeated;  // for Flood
    };

    MisbehavingHttpServer();
    ~MisbehavingHttpServer();
    MisbehavingHttpServer(const MisbehavingHttpServer&) = delete;
    MisbehavingHttpServer& operator=(const MisbehavingHttpServer&) = delete;

    bool ok() const { return listener_ >= 0; }
    int port() const { return port_; }
    QString url(const QString& path, const QString& scheme = QStringLiteral("http")) const;  // path without the "/"

    // The answer to a request for /path from now on; other paths get a 404.
    void serve(const QString& path, const Answer& answer);
    // An HTTP/1.1 answer head with `status`, Content-Type `type` (none when
    // empty) and `more` header lines (each ending in CRLF).
    static QByteArray head(int status, const QByteArray& type, const QByteArray& more = {});

    int connections() const { return connections_; }  // accepted so far
    int openConnections();                            // open at both ends now
    int peakOpenConnections() const { return peak_; }
    qint64 bytesSent() const { return sent_; }
    QList<QByteArray> requests();  // the request heads so far, in order

private:
    struct Connection {
        int socket = -1;
        bool closed = false;  // by the server (under mutex_)
        std::atomic<bool> done{false};
        std::thread thread;
    };
    void acceptLoop();
    void answer(Connection& connection);
    bool send(int socket, const char* bytes, qsizetype size);
    void close(Connection& connection, bool reset);
    int countOpen();  // under mutex_

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    QHash<QString, Answer> answers_;
    QList<QByteArray> requests_;
    std::list<Connection> served_;
    std::atomic<int> connections_{0}, peak_{0};
    std::atomic<qint64> sent_{0};
    std::thread acceptor_;
};
