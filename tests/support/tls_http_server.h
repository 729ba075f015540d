#pragma once
// An HTTPS server on 127.0.0.1 for tests, with a self-signed certificate for
// "tv.test" (no authority vouches for it, as with many stream servers): every
// request gets the same answer, and the request heads are recorded. It runs
// on the thread that makes it, so that thread's event loop must run.
#include <QByteArray>
#include <QList>
#include <QSslServer>
#include <QString>

class TlsHttpServer {
public:
    explicit TlsHttpServer(QByteArray answer);
    bool ok() const { return server_.isListening(); }
    int port() const { return server_.serverPort(); }
    QList<QByteArray> requests() const { return requests_; }

private:
    QSslServer server_;
    QByteArray answer_;
    QList<QByteArray> requests_;
};
