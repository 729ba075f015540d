#include "system/thread_priority.h"

#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace os {

namespace {
constexpr int Lower = 10, Lowest = 19;
}  // namespace

void LowerThreadPriority() {
    // On Linux a nice value belongs to a thread, not to the whole process.
    // A thread made for background work starts with its maker's value.
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    const auto thread = id_t(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, thread, std::min(getpriority(PRIO_PROCESS, thread) + Lower, Lowest));
}

}  // namespace os
