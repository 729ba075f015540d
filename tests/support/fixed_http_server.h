#pragma once
// A plain HTTP server on 127.0.0.1 for tests: each path has a fixed answer
// (a status and a body); other paths get 404. It runs on a thread of its own,
// so a test may wait for a child process that downloads from it, and it
// counts the connections it accepted and those still open.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class FixedHttpServer {
public:
    FixedHttpServer();
    ~FixedHttpServer();
    FixedHttpServer(const FixedHttpServer&) = delete;
    FixedHttpServer& operator=(const FixedHttpServer&) = delete;

    bool ok() const { return listener_ >= 0; }
    int port() const { return port_; }
    QString url(const QString& path) const;  // path without the leading slash

    // The answer to GET /path from now on: `status` with `body` (Content-Type
    // `type`); status Silent: no answer at all, the connection held open
    // until the client closes it.
    static constexpr int Silent = 0;
    void serve(const QString& path, int status, const QByteArray& body,
               const QByteArray& type = QByteArrayLiteral("audio/x-mpegurl"));

    int connections() const { return connections_; }
    // The request heads received so far, in order.
    QList<QByteArray> requests();
    int openConnections() const { return open_; }

private:
    struct Answer {
        int status = 404;
        QByteArray body, type;
    };
    void acceptLoop();
    void answer(int socket);

    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    QHash<QString, Answer> answers_;
    QList<QByteArray> requests_;
    std::atomic<int> connections_{0}, open_{0};
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};
