// Painting one toolbar button in its normal, pointer-over or disabled look.
#include "app/frm_Play.h"
#include "toolbar/button_names.h"

using forms::Image;

namespace {

struct ButtonLooks {
    const char* name;
    Image frm_Play::*looks[3];  // normal, pointer over, disabled
};

// Tested in this order; names match exactly, case included.
constexpr ButtonLooks Buttons[] = {
    {toolbar::TVListButton, {&frm_Play::img_TVList, &frm_Play::img_TVList_Over, &frm_Play::img_TVList_Disabled}},
    {toolbar::PauseButton, {&frm_Play::img_Pause, &frm_Play::img_Pause_Over, &frm_Play::img_Pause_Disabled}},
    {toolbar::StopButton, {&frm_Play::img_Stop, &frm_Play::img_Stop_Over, &frm_Play::img_Stop_Disabled}},
    {toolbar::PlayButton, {&frm_Play::img_Play, &frm_Play::img_Play_Over, &frm_Play::img_Play_Disabled}},
};

// The picture for a button name and look; none for an unknown name or look.
const Image* LookOf(const frm_Play& form, const QString& name, int16_t status) {
    if (status < 0 || status > 2)
        return nullptr;
    for (const ButtonLooks& button : Buttons)
        if (name == QLatin1String(button.name))
            return &(form.*button.looks[status]);
    return nullptr;
}

}  // namespace

void frm_Play::ToolBar_DrawButton(const QString& Commond, float x, float y, int16_t Status) {
    // Wipe the button's place, 10 twips either side and the toolbar's full height.
    ToolBar.PaintPicture(img_BGToolbar.Picture(), x - 10, 0, 260, img_BGToolbar.Height());
    if (const Image* look = LookOf(*this, Commond, Status))
        ToolBar.PaintPicture(look->Picture(), x, y);
}
