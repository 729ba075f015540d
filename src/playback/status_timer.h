#pragma once
// What the status timer offers the other handlers: a text that the caption
// holds for a moment in place of the player's status, and the toolbar brought
// back into view as a pointer movement brings it.
#include <QString>

class frm_Play;

// How long a held caption stays before the status timer shows the player's
// status in it again.
constexpr int CaptionHoldMs = 2000;

// Shows `text` in the caption at once and keeps it there for `ms`.
void HoldCaption(frm_Play& form, const QString& text, int ms = CaptionHoldMs);

// Brings the toolbar, and the pointer with it, into view at its place, as if
// the pointer had moved; a rest hides both again as usual.
void WakeToolBar(frm_Play& form);
