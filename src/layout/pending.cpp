// Placeholder until this subsystem lands.
#include "app/frm_Play.h"

void frm_Play::Form_Resize() {}
