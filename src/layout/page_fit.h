#pragma once
// How many channel names fit on one page of the list canvas: columns of 3000
// twips across, rows of 580 twips down, of which two are kept for the margin
// above and the row of page links below.
#include <cstdint>

namespace layout {

// Whole 3000-twip columns across a canvas `canvasWidth` twips wide; 0 when
// it is narrower than one column.
int16_t PageColumnsFor(float canvasWidth);

// Channels on a page: (whole 580-twip rows down the canvas less two) times
// `columns`. Not bounded below: a canvas lower than three rows gives 0 or less.
int16_t PageSizeFor(float canvasHeight, int16_t columns);

}  // namespace layout
