#pragma once
// mpv's software renderer on a thread of its own: each new video frame (not a
// redraw of the last one) is drawn at the size it is given (the video's own)
// into a new image, which the window may keep for as long as it likes.
#include <QImage>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

namespace platform {

class MpvFrames {
public:
    // `deliver` runs on the render thread with each finished image and the
    // ticket that was open when its drawing began.
    using Deliver = std::function<void(const QImage& frame, uint64_t ticket)>;

    // Raises RuntimeError when mpv refuses the renderer.
    MpvFrames(mpv_handle* mpv, Deliver deliver);
    // Stops the thread and frees the renderer; no delivery follows.
    ~MpvFrames();

    MpvFrames(const MpvFrames&) = delete;
    MpvFrames& operator=(const MpvFrames&) = delete;

    // The size to draw at, in pixels; frames are skipped while it is empty.
    void setSize(int width, int height);
    // Frames are drawn and delivered only while a ticket (non-zero) is open;
    // otherwise they are consumed without drawing.
    void setTicket(uint64_t ticket);
    // The next frame drawn after this call is reported once to the trace.
    void traceNextFrame() { traceNext_ = true; }

private:
    static void onUpdate(void* self);
    void run();
    void renderOne();

    mpv_render_context* render_ = nullptr;
    Deliver deliver_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool updatePending_ = false;
    bool quit_ = false;
    std::atomic<int> width_{0}, height_{0};
    std::atomic<uint64_t> ticket_{0};
    std::atomic<bool> traceNext_{false};
};

}  // namespace platform
