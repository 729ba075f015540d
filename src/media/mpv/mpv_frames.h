#pragma once
// mpv's software renderer on a thread of its own: each new video frame (not a
// redraw of the last one) is drawn at the size it is given (the video's own)
// into a new image, which the window may keep for as long as it likes.
//
// Which load a frame belongs to is decided on the render thread from mpv's own
// events (a client handle of the renderer's), not from the window's thread:
// that thread hears of a loaded file later, and a first frame drawn in the
// meantime would otherwise be lost.
#include <QImage>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

namespace media {

class MpvFrames {
public:
    // `deliver` runs on the render thread with each finished image and the
    // load it belongs to (see expectLoad).
    using Deliver = std::function<void(const QImage& frame, uint64_t load)>;

    // Raises RuntimeError when mpv refuses the renderer.
    MpvFrames(mpv_handle* mpv, Deliver deliver);
    // Stops the thread and frees the renderer; no delivery follows.
    ~MpvFrames();

    MpvFrames(const MpvFrames&) = delete;
    MpvFrames& operator=(const MpvFrames&) = delete;

    // The file mpv loads next is load `load`'s (non-zero): called just before
    // the command that loads it. Its frames are drawn and delivered from the
    // moment mpv has loaded it until close; all other frames are consumed
    // without drawing.
    void expectLoad(uint64_t load);
    void close();

    // The size to draw at, in pixels (the video's); frames are skipped while
    // it is empty, unless a view shape is set. When the picture on show was
    // drawn at another size it is drawn again.
    void setSize(int width, int height);
    // The shape of the view that shows the frames scaled to fit it (0 x 0 for
    // none). mpv tells the video's size only once the first frame of a load
    // is drawn (it waits for that drawing to go on): until then frames are
    // drawn small in the view's shape, mpv placing the picture within it, so
    // that the first frame is shown and not lost for want of a size.
    void setViewShape(int width, int height);
    // Whether the first frame drawn of each load is reported to the trace.
    void setTraced(bool on) { traced_ = on; }

private:
    static void onWake(void* self);
    void run();
    void readEvents();
    // A new frame, or with `again` the frame on show (at a new size).
    void renderOne(bool again);

    mpv_render_context* render_ = nullptr;
    mpv_handle* events_ = nullptr;  // the renderer's own client of mpv, read on the render thread
    Deliver deliver_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool wakePending_ = false;
    bool drawAgain_ = false;
    bool quit_ = false;
    std::atomic<int> width_{0}, height_{0};
    std::atomic<int> viewWidth_{0}, viewHeight_{0};
    std::atomic<uint64_t> expected_{0};  // the load whose frames are wanted; 0 after close
    // Render thread only: the load whose command mpv took last, and the one whose file it has loaded.
    uint64_t commanded_ = 0, loaded_ = 0;
    // The size and load of the frame drawn last (render thread and setSize, under lock_).
    int drawnWidth_ = 0, drawnHeight_ = 0;
    uint64_t drawnLoad_ = 0;
    std::atomic<bool> traced_{true};
};

}  // namespace media
