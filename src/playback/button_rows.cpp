#include "playback/button_rows.h"

#include "app/frm_Play.h"
#include "forms/errors.h"
#include "forms/text_and_numbers.h"

using forms::CInt;
using forms::Val;

std::array<QString, 5>& ButtonRow(frm_Play& form, int row) {
    if (row < 0 || row >= int(form.ToolButtons.size()))
        throw forms::SubscriptError();
    return form.ToolButtons[size_t(row)];
}

int FindButtonRow(const frm_Play& form, const QString& name) {
    for (size_t row = 0; row < form.ToolButtons.size(); ++row)
        if (form.ToolButtons[row][0] == name)
            return int(row);
    return -1;
}

void RedrawButtonRow(frm_Play& form, int row) {
    // The cells hold decimal text: the position is read as floats, the state as a 16-bit integer.
    const std::array<QString, 5>& cells = ButtonRow(form, row);
    form.ToolBar_DrawButton(cells[0], float(Val(cells[1])), float(Val(cells[2])), CInt(Val(cells[3])));
}
