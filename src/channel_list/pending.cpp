// Placeholder until this subsystem lands.
#include "app/frm_Play.h"

// These handlers ignore their arguments and leave the window and its canvas unchanged.
void frm_Play::LoadTVPage(int16_t) {}
void frm_Play::Box_TVs_MouseMove(int16_t, int16_t, float, float) {}
void frm_Play::ClearPageMenu(const QString&) {}
void frm_Play::Box_TVs_MouseDown(int16_t, int16_t, float, float) {}
