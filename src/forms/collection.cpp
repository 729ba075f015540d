/*
 * Maps the 1-based index to the list's 0-based slot, raising SubscriptError outside 1..Count.
 */
#include "forms/collection.h"

#include "forms/errors.h"

namespace forms {

const QString& Collection::Item(int index) const {
    if (index < 1 || index > Count())
        throw SubscriptError("collection has no item " + std::to_string(index));
    return items_[index - 1];
}

}  // namespace forms
