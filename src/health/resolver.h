#pragma once
// Looking host names up, behind an interface so that tests answer from a
// table of their own and never ask a name server. Addresses that are already
// numbers never come here.
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace health {

class Resolver {
public:
    using Done = std::function<void(const QList<QHostAddress>& addresses)>;
    virtual ~Resolver() = default;
    // Looks `host` up without blocking and calls `done` on `context`'s thread
    // with its addresses, none when it does not resolve; never once `context`
    // is gone. Called from the checks' thread: implementations must allow that.
    virtual void lookUp(const QString& host, QObject* context, Done done) = 0;
};

// The system's resolver (through QHostInfo, which runs lookups on threads of its own).
std::shared_ptr<Resolver> SystemResolver();

}  // namespace health
