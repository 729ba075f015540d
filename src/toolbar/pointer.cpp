// The pointer on the toolbar: pointer-over looks, button commands, the close
// button and setting the volume on the gauge.
#include "app/frm_Play.h"
#include "forms/clock_and_events.h"
#include "forms/text_and_numbers.h"
#include "toolbar/button_names.h"
#include "toolbar/toolbar_geometry.h"

using namespace toolbar;

namespace {

constexpr int16_t LeftButton = 1, RightButton = 2;
constexpr int16_t NoButtonMarked = -1, CloseButtonMarked = -2;

// Counts the pointer positions on the gauge that have asked for a volume.
// Waiting events run before the volume is written, and a newer position
// handled among them must not be overwritten by the older one.
unsigned volumeRequests = 0;

// Sets the player's volume from a pointer on the gauge and shows it there.
void SetVolumeFromPointer(frm_Play& form, float X, float Y) {
    const int16_t left = GaugeLeft(form.ToolButtons.size());
    const float width = form.img_Progress.Width();
    if (!InGauge(left, width, X, Y))
        return;
    const unsigned request = ++volumeRequests;
    forms::DoEvents();
    if (request != volumeRequests)
        return;  // a newer position has been handled meanwhile
    const int16_t volume = VolumeAt(X, left, width);
    if (volume < 1 || volume > 100)
        return;
    form.WMPlayer->setSettingsVolume(volume);
    form.DrawVolumn();
}

}  // namespace

void frm_Play::ToolBar_MouseDown(int16_t Button, int16_t /*Shift*/, float X, float Y) {
    if (Button != LeftButton)
        return;
    if (InCloseButton(ScaleWidth(), X, Y)) {
        WMPlayer->controlsStop();
        forms::Unload(*this);
        return;
    }
    const int16_t row = ButtonAt(ToolButtons, X, Y);
    if (row >= 0 && ButtonState(ToolButtons.at(row)) != Disabled) {
        const QString& name = ToolButtons.at(row)[0];
        if (name == QLatin1String(TVListButton))
            tolTVList_Click(row);
        else if (name == QLatin1String(PlayButton))
            tolPlay_Click(row);
        else if (name == QLatin1String(StopButton))
            tolStop_Click(row);
    }
    SetVolumeFromPointer(*this, X, Y);
}

void frm_Play::ToolBar_MouseMove(int16_t Button, int16_t /*Shift*/, float X, float Y) {
    if (Button == LeftButton) {
        SetVolumeFromPointer(*this, X, Y);  // dragging on the gauge; no look changes
        return;
    }
    if (Button == RightButton)
        return;

    const float closeLeft = CloseButtonLeft(ScaleWidth());
    if (InCloseButton(ScaleWidth(), X, Y)) {
        if (HoverButton != CloseButtonMarked)
            ToolBar.PaintPicture(img_Close_Over.Picture(), closeLeft, CloseButtonTop);
        HoverButton = CloseButtonMarked;
        return;
    }
    if (HoverButton == CloseButtonMarked) {  // the pointer has just left the close button
        ToolBar.PaintPicture(img_Close.Picture(), closeLeft, CloseButtonTop);
        HoverButton = NoButtonMarked;
    }

    const int16_t row = ButtonAt(ToolButtons, X, Y);
    if (row >= 0) {
        const ButtonRow& button = ToolButtons.at(row);
        if (ButtonState(button) == Disabled || HoverButton == row)
            return;
        ToolBar_DrawButton(button[0], ButtonLeft(button), ButtonTop(button), 1);
        HoverButton = row;
        return;
    }

    // Over no button: the marked button, if any, gets its normal look back.
    if (HoverButton < 0) {
        HoverButton = NoButtonMarked;
        return;
    }
    const ButtonRow& marked = ToolButtons.at(HoverButton);
    if (ButtonState(marked) != Disabled)
        ToolBar_DrawButton(marked[0], ButtonLeft(marked), ButtonTop(marked), 0);
    HoverButton = NoButtonMarked;
}
