#pragma once
// An ordered collection of texts, 1-based.
#include <QString>
#include <QStringList>

namespace forms {

class Collection {
public:
    void Add(const QString& item) { items_.append(item); }
    int Count() const { return int(items_.size()); }
    const QString& Item(int index) const;  // raises SubscriptError outside 1..Count

private:
    QStringList items_;
};

}  // namespace forms
