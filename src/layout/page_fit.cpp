#include "layout/page_fit.h"

#include "channel_list/page_geometry.h"
#include "forms/text_and_numbers.h"

#include <cmath>

namespace layout {
namespace {

constexpr long long ColumnPitch = channel_list::CellWidth;
constexpr long long RowPitch = channel_list::CellHeight;

// A canvas size to a whole twip, halves to even. The canvas of a large screen
// is wider than 16 bits allow (57600 twips across a 3840-pixel screen), so the
// sizes are whole numbers of a wider type; only the results must fit 16 bits.
long long WholeTwips(float size) {
    return static_cast<long long>(std::nearbyint(double(size)));
}

// Whole pitches in `size`, rounded towards zero as the remainder is taken off.
long long Whole(long long size, long long pitch) {
    return (size - size % pitch) / pitch;
}

}  // namespace

int16_t PageColumnsFor(float canvasWidth) {
    return forms::Checked16(Whole(WholeTwips(canvasWidth), ColumnPitch));
}

int16_t PageSizeFor(float canvasHeight, int16_t columns) {
    const long long rows = Whole(WholeTwips(canvasHeight), RowPitch);
    return forms::Checked16(rows * columns - 2LL * columns);
}

}  // namespace layout
