/*
 * Keeps a remembered list page within the catalogue: page 4 of 10 entries with 25 entries gives 30
 * ≥ 25, so r = 5, full = 2, and page 3 comes back.
 */
#include "playback/list_page.h"

#include "platform/errors.h"
#include "platform/helpers.h"

using platform::Checked16;

int16_t PageWithinCatalogue(int16_t page, int16_t pageSize, int count)
{
    const int16_t n = Checked16(count);
    if (Checked16(int(Checked16(page - 1)) * pageSize) < n) return page;
    if (pageSize == 0) throw platform::RuntimeError("division by zero");
    // The last page: none of these steps can leave 16 bits.
    const int16_t r = int16_t(n % pageSize);
    const int16_t full = int16_t((n - r) / pageSize);
    return r > 0 ? int16_t(full + 1) : full;
}
