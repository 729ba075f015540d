// Placeholder until this subsystem lands.
#include "app/frm_Play.h"

// Each handler here has an empty body, so the menu, toolbar clicks, timer start, ticks and key
// events change nothing.
void frm_Play::List_Menu_Click() {}
void frm_Play::tolTVList_Click(int16_t) {}
void frm_Play::tolPlay_Click(int16_t) {}
void frm_Play::tolStop_Click(int16_t) {}
void frm_Play::TmPlay() {}
void frm_Play::Tm_Play_Timer() {}
void frm_Play::Form_KeyDown(int16_t, int16_t) {}
void frm_Play::PlyerBox_KeyDown(int16_t, int16_t) {}
void frm_Play::ToolBar_KeyDown(int16_t, int16_t) {}
void frm_Play::WMPlayer_KeyDown(int16_t, int16_t) {}
