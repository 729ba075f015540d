#pragma once
// Background work that must not slow the window: a thread that calls this
// runs at a lower priority than the window's own, so that on a busy machine
// the window's thread gets a core first whenever both want one.
namespace os {

// Lowers the calling thread's priority below its maker's (Linux: its own
// nice value, 10 more); a second call changes nothing.
void LowerThreadPriority();

}  // namespace os
