// Placing every panel, label and picture from the window's inner size. The
// window has no layout manager: this pass is the only place that positions
// the controls, paints the two dark panels' frames and the toolbar strip, and
// fits the channel list's page to its canvas.
#include "app/frm_Play.h"
#include "layout/page_fit.h"
#include "forms/text_and_numbers.h"
#include "playback/button_rows.h"
#include "playback/status_text.h"
#include "toolbar/toolbar_geometry.h"

using forms::Control;
using forms::PictureBox;
using forms::RGB;
using forms::Screen;

namespace {

constexpr forms::Colour PanelFrame = RGB(65, 56, 56);
constexpr forms::Colour PanelInterior = RGB(21, 21, 21);
constexpr forms::Colour LabelGrey = RGB(157, 156, 155);
constexpr forms::Colour White = RGB(255, 255, 255);

constexpr int Minimized = 1;

void MoveCentred(Control& control, float W, float H) {
    control.Move((W - control.Width()) / 2, (H - control.Height()) / 2);
}

// A frame one pixel wide around a dark interior, at the panel's current size.
void PaintPanelFrame(PictureBox& panel) {
    const float w = panel.Width(), h = panel.Height();
    const float px = Screen::TwipsPerPixelX(), py = Screen::TwipsPerPixelY();
    panel.setForeColor(PanelFrame);
    panel.Line(0, 0, w - px, py);      // top
    panel.Line(0, 0, px, h);           // left
    panel.Line(w - px, 0, w - px, h);  // right
    panel.Line(0, h, w, h - py);       // bottom
    panel.setForeColor(PanelInterior);
    panel.Line(px, py, w - 2 * px, h - 2 * py);
}

}  // namespace

void frm_Play::Form_Resize() {
    if (WindowState() == Minimized)
        return;
    const float W = ScaleWidth(), H = ScaleHeight();

    // Status panel: 5000 wide, its own height, in the middle of the window.
    ProgressBox.setWidth(5000);
    MoveCentred(ProgressBox, W, H);
    ProgressBox.setFillStyle(0);
    PaintPanelFrame(ProgressBox);
    lbl_Status.setForeColor(LabelGrey);

    // Channel list panel: three quarters of the window, in the middle.
    VideoListBox.setWidth(3.0f / 4 * W);
    VideoListBox.setHeight(3.0f / 4 * H);
    MoveCentred(VideoListBox, W, H);
    VideoListBox.setFillStyle(0);
    PaintPanelFrame(VideoListBox);

    // Stop panel: exactly its picture, in the middle.
    img_AD.Move(0, 0);
    VideoStopBox.setWidth(img_AD.Width());
    VideoStopBox.setHeight(img_AD.Height());
    MoveCentred(VideoStopBox, W, H);

    // The list canvas inside its panel, and how many names a page holds.
    Box_TVs.Move(100, 800, VideoListBox.Width() - 200, VideoListBox.Height() - 900);
    Grid.PageColumns = layout::PageColumnsFor(Box_TVs.Width());
    Grid.PageSize = layout::PageSizeFor(Box_TVs.Height(), Grid.PageColumns);

    // Toolbar strip along the top, its background stretched over the full width.
    ToolBar.Move(0, 0, W, img_BGToolbar.Height());
    ToolBar.PaintPicture(img_BGToolbar.Picture(), 0, 0, ToolBar.Width(), img_BGToolbar.Height(), 0, 0,
                         img_BGToolbar.Width(), img_BGToolbar.Height());

    // Every button in the look its stored state gives, each followed by a separator.
    for (size_t row = 0; row < ToolButtons.size(); ++row) {
        RedrawButtonRow(*this, int(row));
        ToolBar.PaintPicture(img_Split.Picture(), float(forms::Val(ToolButtons[row][1]) + 240 + 160), 0);
    }
    ToolBar.PaintPicture(img_Close.Picture(), toolbar::CloseButtonLeft(W), toolbar::CloseButtonTop);
    DrawVolumn();

    // The engine's status and the clock, current at their new places.
    const int16_t lastRow = forms::Checked16(static_cast<long long>(ToolButtons.size()) - 1);
    lbl_Caption.Move(forms::Checked16((lastRow + 3LL) * 600 + 380), 180);
    lbl_Caption.setForeColor(LabelGrey);
    lbl_Caption.setCaption(WMPlayer->status());
    lbl_Caption.setVisible(true);
    lbl_Time.setForeColor(White);
    lbl_Time.setCaption(ClockText());
    lbl_Time.Move(W - 3300, 120);
    lbl_Time.setVisible(true);
    img_More.Move(W - 3300 - img_More.Width() - 500, 100);

    // The picture reaches past the window's sides, and fills it from top to bottom.
    PlyerBox.Move(-100, 0, W + 200, H);
    WMPlayer->Move(-100, 0, PlyerBox.Width() + 200, PlyerBox.Height());

    LoadTVPage(Grid.CurrentPage);
}
