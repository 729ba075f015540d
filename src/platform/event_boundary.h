#pragma once
// The one place where window events enter the program's handlers. An error
// raised in a handler ends that handler; it is reported on standard error with
// the handler's name and the program goes on.
#include <functional>

namespace platform {

void Fire(const char* handler, const std::function<void()>& body);

// How many handler errors have been reported since start (for tests).
int ReportedErrors();

}  // namespace platform
