// Watches an X screen for the start-up benchmark: samples a grid of 64 x 32
// points every 2 ms and writes a line each time the sampled picture changes:
// the CLOCK_MONOTONIC time in milliseconds (the clock of the player's trace
// and of Python's time.monotonic) and the points' colours as hexadecimal RGB.
// The grid leaves out the top tenth of the screen, where the player's toolbar
// and clock come and go. The empty screen is first painted a blue no player
// shows, so that a black window stands out. Runs until terminated.
//   screen_changes OUTPUT_FILE   (on the display named by DISPLAY)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int Columns = 64, Rows = 32;
constexpr long PollNanoseconds = 2'000'000;
constexpr unsigned long EmptyScreen = 0x3060a0;

volatile std::sig_atomic_t stopping = 0;

double MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_changes OUTPUT_FILE\n");
        return 2;
    }
    // The X server may still be starting.
    Display* display = nullptr;
    for (int attempt = 0; attempt < 100 && !(display = XOpenDisplay(nullptr)); ++attempt) {
        const timespec pause{0, 50'000'000};
        nanosleep(&pause, nullptr);
    }
    if (!display) {
        std::fprintf(stderr, "screen_changes: cannot open the display\n");
        return 1;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::signal(SIGTERM, [](int) { stopping = 1; });

    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const int top = height / 10;
    XSetWindowBackground(display, root, EmptyScreen);
    XClearWindow(display, root);
    XSync(display, False);
    std::string previous, sample;
    static const char hex[] = "0123456789abcdef";
    while (!stopping) {
        sample.clear();
        for (int row = 0; row < Rows; ++row) {
            const int y = top + (height - top) * (2 * row + 1) / (2 * Rows);
            XImage* line = XGetImage(display, root, 0, y, unsigned(width), 1, AllPlanes, ZPixmap);
            if (!line)
                return 1;
            for (int column = 0; column < Columns; ++column) {
                const unsigned long pixel = XGetPixel(line, width * (2 * column + 1) / (2 * Columns), 0);
                for (int shift = 20; shift >= 0; shift -= 4)
                    sample += hex[pixel >> shift & 15];
            }
            XDestroyImage(line);
        }
        if (sample != previous) {
            // Taken after the sampling: by then the picture sampled was on screen.
            std::fprintf(out, "%.1f %s\n", MonotonicMs(), sample.c_str());
            std::fflush(out);
            previous = sample;
        }
        const timespec pause{0, PollNanoseconds};
        nanosleep(&pause, nullptr);
    }
    std::fclose(out);
    XCloseDisplay(display);
    return 0;
}
