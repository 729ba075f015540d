#pragma once
// The toolbar's button table as the playback commands use it: a row by its
// number or by its button's name, and a row repainted in the look it stores.
#include <QString>
#include <array>

class frm_Play;

// Row `row` of the table; raises SubscriptError when there is no such row.
std::array<QString, 5>& ButtonRow(frm_Play& form, int row);

// The first row, from row 0 down, whose button is named `name`; -1 when none is.
int FindButtonRow(const frm_Play& form, const QString& name);

// Repaints the button of row `row` from the row's own name, left, top and state.
void RedrawButtonRow(frm_Play& form, int row);
