#pragma once
// mpv's software renderer as the video view's frame source, on the user
// interface thread. mpv hands each video frame over a little ahead of its
// time and waits until it is taken:
//   - a frame of the load that is wanted, on a stream that is shown, waits
//     for the view, which draws it in its paint (draw) at the size it shows
//     it; it is reported at the frame's time, so that the view repaints then
//     and the picture keeps with the sound;
//   - any other frame (of a load no longer wanted, or on the silent spare) is
//     passed over at once without drawing; a spare's first frame of a load is
//     still reported, so that its clean picture is known and drawn when the
//     spare is shown.
// mpv keeps the frame taken last, so a repaint without a new frame (a panel
// moved away, a spare shown) draws it again.
//
// Which load a frame belongs to is told by mpv's own events to a client
// handle of the renderer's, read just before each frame is taken: the engine
// hears of a loaded file from its own handle later, and a first frame that
// came in the meantime would otherwise be lost.
//
// Everything runs on the thread that made it: mpv's calls from its own
// threads only post a call there. A frame reaches the screen by one hand-over
// between threads, not two, which keeps 1080p50 at its pace on a busy machine.
#include "media/frame_source.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct mpv_handle;
struct mpv_render_context;

namespace media {

class MpvFrames : public FrameSource {
public:
    // `report` runs with the load (see expectLoad) of each new frame (not a
    // redraw or repeat) that waits for the view, at the frame's time, and of a
    // spare's first frame of each load.
    using Report = std::function<void(uint64_t load)>;

    // Raises RuntimeError when mpv refuses the renderer.
    MpvFrames(mpv_handle* mpv, Report report);
    // Frees the renderer; no report follows.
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
    // The video's size in pixels, as mpv tells it (0 x 0 while unknown or
    // beyond MaxVideoSide); a frame shown before it came is drawn again.
    void setVideoSize(int64_t width, int64_t height);
    // Whether the first frame drawn of each load is reported to the trace.
    void setTraced(bool on) { traced_ = on; }

    QSize videoSize() const override { return size_; }
    bool draw(uchar* pixels, QSize size, qsizetype stride) override;

private:
    static constexpr int64_t MaxVideoSide = 8192;  // no video is drawn larger
    static void onWake(void* self);                // from any thread: takeNews at the next turn of the event loop
    void takeNews();                               // mpv's events, then its next frame, if any
    void readEvents();
    void takeNewFrame();  // a frame mpv hands over: left for the view, or passed over
    void skip();          // lets mpv move on without drawing
    // mpv's newest frame is of the load that is wanted.
    bool hasWantedFrame() const { return frameLoad_ != 0 && frameLoad_ == expected_; }

    mpv_render_context* render_ = nullptr;
    mpv_handle* events_ = nullptr;  // the renderer's own client of mpv
    Report report_;
    std::unique_ptr<QObject> receiver_;  // where mpv's threads post their calls
    std::atomic<bool> wakePending_{false};
    QTimer due_;  // the frame waiting for the view is reported at its time
    QSize size_;
    uint64_t expected_ = 0;  // the load whose frames are wanted; 0 after close
    bool shown_ = true;
    bool traced_ = true;
    // The load whose command mpv took last, and the one whose file it has loaded.
    uint64_t commanded_ = 0, loaded_ = 0;
    int64_t reported_ = -1;   // the time of the frame reported last
    uint64_t frameLoad_ = 0;  // the load of mpv's newest frame, 0 for an unwanted one
    uint64_t drawnLoad_ = 0;  // the load whose frame was drawn last
    bool redrawDue_ = false;  // the size came after the frame shown: it is drawn again
};

}  // namespace media
