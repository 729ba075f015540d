#pragma once
// A name resolver for tests that answers from its own table and never asks a
// name server: listed names resolve to their addresses, every other name
// (such as "nowhere.invalid") does not resolve.
#include "health/resolver.h"

#include <QHash>
#include <mutex>

class TableResolver : public health::Resolver {
public:
    void add(const QString& host, const QHostAddress& address);
    void lookUp(const QString& host, QObject* context, Done done) override;
    QStringList asked();  // the names looked up so far, in order

private:
    std::mutex mutex_;  // lookups come from the checks' thread
    QHash<QString, QHostAddress> table_;
    QStringList asked_;
};
