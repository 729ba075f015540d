#pragma once
// The size of a screen pixel in twips (1/1440 inch), which the window and the
// player's picture both place themselves by: 1440 / the primary screen's
// logical DPI, 15 at 96 DPI (and when no screen is there).
namespace os {

float TwipsPerPixelX();
float TwipsPerPixelY();

}  // namespace os
