#pragma once
// The channel list page to show again when the list is reopened.
#include <cstdint>

// `page` when it still starts on one of the `count` catalogue entries,
// otherwise the last page of `pageSize` entries. 16-bit arithmetic: a result
// outside 16 bits raises OverflowError.
int16_t PageWithinCatalogue(int16_t page, int16_t pageSize, int count);
