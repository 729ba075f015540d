/*
 * Looks up a collection's item by a one-based index, throwing a subscript error outside 1 to
 * Count().
 */
#include "platform/collection.h"

#include "platform/errors.h"

namespace platform {

const QString& Collection::Item(int index) const {
    if (index < 1 || index > Count())
        throw SubscriptError("collection has no item " + std::to_string(index));
    return items_[index - 1];
}

}  // namespace platform
