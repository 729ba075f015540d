/*
 * Writes the opt-in event trace: the target from LIVETV_TRACE is read and opened once, on first
 * use, through a function-local static. Each line is written and flushed under a mutex, so lines
 * from different threads do not mix.
 */
#include "system/trace.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <ctime>
#include <mutex>

namespace os {
namespace {

struct TraceFile {
    std::mutex lock;
    FILE* out = nullptr;

    TraceFile() {
        const char* target = std::getenv("LIVETV_TRACE");
        if (!target || !*target)
            return;
        out = std::string_view(target) == "-" ? stderr : std::fopen(target, "a");
    }
};

TraceFile& File() {
    static TraceFile file;
    return file;
}

}  // namespace

bool TraceEnabled() {
    return File().out != nullptr;
}

void Trace(const QString& event) {
    TraceFile& file = File();
    if (!file.out)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 12 s and 345,600,000 ns give 12345.6 ms.
    const double ms = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    const QByteArray text = event.toUtf8();
    std::lock_guard guard(file.lock);
    std::fprintf(file.out, "%.1f %s\n", ms, text.constData());
    std::fflush(file.out);
}

void TraceStream(bool prerolling, const QString& event) {
    Trace(prerolling ? QStringLiteral("preroll.") + event : event);
}

}  // namespace os
