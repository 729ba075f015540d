#include "support/table_resolver.h"

void TableResolver::add(const QString& host, const QHostAddress& address) {
    const std::lock_guard lock(mutex_);
    table_.insert(host, address);
}

void TableResolver::lookUp(const QString& host, QObject* context, Done done) {
    QList<QHostAddress> addresses;
    {
        const std::lock_guard lock(mutex_);
        asked_ << host;
        if (table_.contains(host))
            addresses << table_.value(host);
    }
    // Later, as a real lookup answers: never inside the caller's own call.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), addresses] { done(addresses); }, Qt::QueuedConnection);
}

QStringList TableResolver::asked() {
    const std::lock_guard lock(mutex_);
    return asked_;
}
