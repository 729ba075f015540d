#pragma once
// A port of 127.0.0.1 that behaves like a host that is down: a connection
// attempt gets no answer at all, neither accepted nor refused, until the
// caller gives up. (A listener whose queue of one is kept full: the kernel
// drops every further opening packet.)
#include <QString>

class UnreachablePort {
public:
    UnreachablePort();
    ~UnreachablePort();
    UnreachablePort(const UnreachablePort&) = delete;
    UnreachablePort& operator=(const UnreachablePort&) = delete;

    bool ok() const { return filler_ >= 0; }
    int port() const { return port_; }
    QString url(const QString& path = QStringLiteral("zb11")) const;

private:
    int listener_ = -1;
    int filler_ = -1;  // the one connection that fills the queue
    int port_ = 0;
};
