// The system's name lookup, asynchronous so that a slow name server holds up
// no other check.
#include "health/resolver.h"

#include <QHostInfo>

namespace health {

namespace {

class HostInfoResolver : public Resolver {
public:
    void lookUp(const QString& host, QObject* context, Done done) override {
        QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo& info) {
            done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{});
        });
    }
};

}  // namespace

std::shared_ptr<Resolver> SystemResolver() {
    return std::make_shared<HostInfoResolver>();
}

}  // namespace health
