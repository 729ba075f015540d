#pragma once
// mpv's software renderer as the video view's frame source. mpv hands over
// each video frame at its time and waits until it is taken; a thread of the
// renderer's own hears of it first:
//   - a frame of the load that is wanted, on a stream that is shown, waits
//     for the view, which draws it in its paint (draw) at the size it shows it;
//     the thread reports it so that the view repaints at once;
//   - any other frame (of a load no longer wanted, or on the silent spare) is
//     passed over at once without drawing; a spare's first frame of a load is
//     still reported, so that its clean picture is known and drawn when the
//     spare is shown.
// mpv keeps the frame taken last, so a repaint without a new frame (a panel
// moved away, a spare shown) draws it again.
//
// Which load a frame belongs to is decided on the renderer's thread from mpv's
// own events (a client handle of the renderer's), not from the window's
// thread: that thread hears of a loaded file later, and a first frame that
// came in the meantime would otherwise be lost.
#include "media/frame_source.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

namespace media {

class MpvFrames : public FrameSource {
public:
    // `report` runs on the renderer's thread with the load (see expectLoad)
    // of each new frame (not a redraw or repeat) that waits for the view, and
    // of a spare's first frame of each load.
    using Report = std::function<void(uint64_t load)>;

    // Raises RuntimeError when mpv refuses the renderer.
    MpvFrames(mpv_handle* mpv, Report report);
    // Stops the thread and frees the renderer; no report follows.
    ~MpvFrames() override;

    MpvFrames(const MpvFrames&) = delete;
    MpvFrames& operator=(const MpvFrames&) = delete;

    // The file mpv loads next is load `load`'s (non-zero): called just before
    // the command that loads it. Its frames are wanted from the moment mpv has
    // loaded it until close; all other frames are passed over.
    void expectLoad(uint64_t load);
    void close();

    // Whether the view shows this stream: its wanted frames wait to be drawn
    // by the view; otherwise (a spare) they are passed over at once.
    void setShown(bool on);
    // The video's size in pixels, as mpv tells it (0 x 0 while unknown).
    void setVideoSize(int width, int height);
    // Whether the first frame drawn of each load is reported to the trace.
    void setTraced(bool on) { traced_ = on; }

    QSize videoSize() const override { return {width_, height_}; }
    bool draw(uchar* pixels, QSize size, qsizetype stride) override;

private:
    static void onWake(void* self);
    void run();
    void readEvents();
    void takeNewFrame();  // a frame mpv hands over: left for the view, or passed over
    void skip();          // lets mpv move on without drawing; under renderLock_

    mpv_render_context* render_ = nullptr;
    mpv_handle* events_ = nullptr;  // the renderer's own client of mpv, read on the render thread
    Report report_;
    std::thread thread_;
    std::mutex lock_;  // the thread's wake-up
    std::condition_variable wake_;
    bool wakePending_ = false;
    bool quit_ = false;
    std::atomic<int> width_{0}, height_{0};
    std::atomic<uint64_t> expected_{0};  // the load whose frames are wanted; 0 after close
    std::atomic<bool> shown_{true};
    std::atomic<bool> traced_{true};
    // Render thread only: the load whose command mpv took last, the one whose
    // file it has loaded, and the frame reported last (its time).
    uint64_t commanded_ = 0, loaded_ = 0;
    int64_t reported_ = -1;
    // mpv's render calls, one at a time (the view's draw and the thread's skip).
    std::mutex renderLock_;
    uint64_t frameLoad_ = 0;  // the load of mpv's newest frame, 0 for an unwanted one (under renderLock_)
    uint64_t drawnLoad_ = 0;  // the load whose frame was drawn last (under renderLock_)
};

}  // namespace media
