// Placeholder until this subsystem lands.
#include "app/frm_Play.h"

void frm_Play::img_AD_Click() {}
void frm_Play::img_More_Click() {}
