#pragma once
// The real window with its toolbar placed across the top, read back pixel by pixel.
#include "support/window_fixture.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class ToolbarTest : public WindowTest {
protected:
    static constexpr forms::Colour Marker = forms::RGB(255, 0, 255);

    void SetUp() override;

    float W() const { return form->ScaleWidth(); }
    // Sets the state cells of rows 0, 1 and 2, e.g. "020".
    void setStates(const char* states);
    // Covers the whole toolbar with one plain colour, so that anything painted afterwards shows.
    void cover(forms::Colour colour);

    // The picture `image` shows with its top-left corner at (x, y).
    testing::AssertionResult Shows(const forms::Image& image, float x, float y) const;
    // A button's place, 10 twips either side of it and the toolbar's full height, shows the
    // background with `look` at (x, y) over it, or the background alone when `look` is null.
    testing::AssertionResult ShowsButtonPlace(float x, float y, const forms::Image* look) const;
    // The gauge's piece of background, 1900 to 2960, shows the track with the fill up to
    // `fillEnd` and the white knob from `knobLeft` to `knobLeft` + 80.
    testing::AssertionResult ShowsGauge(float fillEnd, float knobLeft) const;
    // Every whole pixel inside x1..x2, full height, still has `colour`.
    testing::AssertionResult Untouched(float x1, float x2, forms::Colour colour = Marker) const;
};
