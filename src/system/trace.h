#pragma once
// The player's opt-in event trace. With LIVETV_TRACE set to a file path (or
// "-" for standard error) every call writes one line: a monotonic time in
// milliseconds, then the event. Without it nothing is written.
#include <QString>

namespace os {

bool TraceEnabled();
void Trace(const QString& event);  // safe from any thread
// An event of a stream; a preroll's lines begin "preroll.".
void TraceStream(bool prerolling, const QString& event);

}  // namespace os
