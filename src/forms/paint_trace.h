#pragma once
// Start-up timing: a trace line once a control's first picture has been
// handed to the window system.
#include "forms/controls.h"

#include <QString>

namespace forms {

// With the trace on (LIVETV_TRACE), writes `event` once, after the first
// paint of `control` and the flush of that window pass to the display:
// the moment its first picture reaches the screen. Does nothing otherwise.
void TraceFirstPaint(Control& control, const QString& event);

}  // namespace forms
