// Placeholder until this subsystem lands.
#include "app/frm_Play.h"

// Each of these four bodies is empty, so calls return at once without drawing or acting.
void frm_Play::ToolBar_DrawButton(const QString&, float, float, int16_t) {}
void frm_Play::ToolBar_MouseDown(int16_t, int16_t, float, float) {}
void frm_Play::ToolBar_MouseMove(int16_t, int16_t, float, float) {}
void frm_Play::DrawVolumn() {}
