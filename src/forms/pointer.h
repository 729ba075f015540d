#pragma once
// The mouse pointer on the screen: where it is, and whether it is shown.
#include <cstdint>

namespace forms {

struct PointAPI {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PointAPI&) const = default;
};

// The pointer position in screen pixels.
void GetCursorPos(PointAPI& point);

// Raises (true) or lowers (false) the display count; the pointer shows while
// the count is not negative. Returns the new count.
int ShowCursor(bool show);
int CursorDisplayCount();

}  // namespace forms
