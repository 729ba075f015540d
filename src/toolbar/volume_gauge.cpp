// The volume gauge: track, fill up to the player's volume and a white knob.
#include "app/frm_Play.h"
#include "forms/text_and_numbers.h"
#include "toolbar/toolbar_geometry.h"

using forms::Checked16;
using forms::RGB;

void frm_Play::DrawVolumn() {
    const int16_t base = toolbar::GaugeBase(ToolButtons.size());
    const int16_t left = toolbar::GaugeLeft(ToolButtons.size());
    const float gaugeWidth = img_Progress.Width();

    // Background first: it wipes the previous fill and knob.
    ToolBar.PaintPicture(img_BGToolbar.Picture(), Checked16(base + 100LL), 0, gaugeWidth + 160, img_BGToolbar.Height(),
                         0, 0, img_BGToolbar.Width(), img_BGToolbar.Height());
    ToolBar.PaintPicture(img_Progress.Picture(), left, 220);
    ToolBar.PaintPicture(img_Split.Picture(), Checked16(base + 1300LL), 0);

    // The leftmost `fill` twips of the fill picture, unscaled.
    const int16_t fill = toolbar::FillWidth(gaugeWidth, WMPlayer->settingsVolume());
    ToolBar.PaintPicture(img_Progress_Pos.Picture(), left, 220, fill, std::nullopt, 0, std::nullopt, fill);

    // The knob is centred on the end of the fill.
    ToolBar.setForeColor(RGB(255, 255, 255));
    const int16_t knob = Checked16(left + fill - 40LL);
    ToolBar.Line(knob, 220, knob + 80, 400);
}
