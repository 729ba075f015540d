#pragma once
// Units of the form runtime: colours as RGB numbers, and the screen, whose
// pixels positions and sizes in twips (1/1440 inch) are turned into. The
// conversions below are for the controls' own code.
#include <QColor>
#include <cstdint>

namespace forms {

using Colour = uint32_t;  // 0x00RRGGBB
constexpr Colour RGB(int r, int g, int b) {
    return Colour((r & 255) << 16 | (g & 255) << 8 | (b & 255));
}

class Screen {
public:
    // One screen pixel in twips: 1440 / the primary screen's logical DPI (15 at 96 DPI).
    static float TwipsPerPixelX();
    static float TwipsPerPixelY();
    // The primary screen's size in pixels.
    static int PixelWidth();
    static int PixelHeight();
};

// Twips to a pixel position: the pixel that holds the point.
int PixelX(float twips);
int PixelY(float twips);
// Twips to a pixel length or a widget position.
int RoundX(float twips);
int RoundY(float twips);
QColor QtColour(Colour c);

}  // namespace forms
