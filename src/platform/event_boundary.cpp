/*
 * Runs a handler body and turns any std::exception it throws into a counted report on standard
 * error.
 */
#include "platform/event_boundary.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace platform {

static std::atomic<int> reported{0};

void Fire(const char* handler, const std::function<void()>& body) {
    // An unset handler is simply skipped.
    if (!body)
        return;
    try {
        body();
    } catch (const std::exception& error) {
        ++reported;
        std::fprintf(stderr, "livetv: %s stopped: %s\n", handler, error.what());
    }
}

int ReportedErrors() {
    return reported;
}

}  // namespace platform
