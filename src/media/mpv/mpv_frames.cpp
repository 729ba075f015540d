#include "media/mpv/mpv_frames.h"

#include "system/trace.h"

#include <stdexcept>
#include <mpv/render.h>

#include <utility>

namespace media {
namespace {

// mpv's render calls never wait here for the frame's display time: mpv's own
// video thread hands each frame over at its time, and neither the view's
// paint nor the renderer's thread may be held up.
int NoBlocking = 0;

}  // namespace

MpvFrames::MpvFrames(mpv_handle* mpv, Report report) : report_(std::move(report)) {
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&render_, mpv, params) < 0)
        throw std::runtime_error("the video renderer could not be created");
    events_ = mpv_create_client(mpv, "frames");
    if (!events_) {
        mpv_render_context_free(render_);
        throw std::runtime_error("the video renderer could not be created");
    }
    // Only what tells which file is loaded: a command's reply (the marks of
    // expectLoad, in their order among the loads) and the file events.
    for (int event = MPV_EVENT_SHUTDOWN; event <= MPV_EVENT_HOOK; ++event)
        mpv_request_event(events_, mpv_event_id(event), 0);
    for (mpv_event_id event : {MPV_EVENT_COMMAND_REPLY, MPV_EVENT_FILE_LOADED, MPV_EVENT_END_FILE})
        mpv_request_event(events_, event, 1);
    thread_ = std::thread([this] { run(); });
    mpv_set_wakeup_callback(events_, &MpvFrames::onWake, this);
    mpv_render_context_set_update_callback(render_, &MpvFrames::onWake, this);
}

MpvFrames::~MpvFrames() {
    // After these return mpv calls onWake no more.
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    mpv_set_wakeup_callback(events_, nullptr, nullptr);
    {
        std::lock_guard guard(lock_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
    mpv_render_context_free(render_);
    mpv_destroy(events_);
}

void MpvFrames::expectLoad(uint64_t load) {
    expected_ = load;
    // mpv takes commands in the order they are given, from all its clients:
    // this mark reaches the render thread after the events of earlier loads
    // and before those of the file that the next command loads.
    const char* command[] = {"ignore", nullptr};
    mpv_command_async(events_, load, command);
    onWake(this);  // a frame of the load before, waiting for the view, is passed over
}

void MpvFrames::close() {
    expected_ = 0;
    onWake(this);
}

void MpvFrames::setShown(bool on) {
    shown_ = on;
    onWake(this);
}

void MpvFrames::setVideoSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void MpvFrames::onWake(void* self) {
    auto* frames = static_cast<MpvFrames*>(self);
    {
        std::lock_guard guard(frames->lock_);
        frames->wakePending_ = true;
    }
    frames->wake_.notify_one();
}

void MpvFrames::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return wakePending_ || quit_; });
        if (quit_)
            return;
        wakePending_ = false;
        guard.unlock();
        readEvents();
        if (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)
            takeNewFrame();
        guard.lock();
    }
}

void MpvFrames::readEvents() {
    for (;;) {
        const mpv_event* event = mpv_wait_event(events_, 0);
        switch (event->event_id) {
            case MPV_EVENT_NONE: return;
            case MPV_EVENT_COMMAND_REPLY:
                commanded_ = event->reply_userdata;
                loaded_ = 0;  // what mpv plays from here on is the next load's, once loaded
                break;
            case MPV_EVENT_FILE_LOADED: loaded_ = commanded_; break;
            case MPV_EVENT_END_FILE: loaded_ = 0; break;
            default: break;
        }
    }
}

void MpvFrames::takeNewFrame() {
    const uint64_t load = loaded_ != 0 && loaded_ == expected_ ? loaded_ : 0;
    std::unique_lock guard(renderLock_);
    mpv_render_frame_info next{};
    mpv_render_param query{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &next};
    if (mpv_render_context_get_info(render_, query) < 0 || !(next.flags & MPV_RENDER_FRAME_INFO_PRESENT))
        return;  // the view drew it meanwhile
    // A redraw or repeat of the frame taken last changes nothing on screen.
    const bool fresh = !(next.flags & (MPV_RENDER_FRAME_INFO_REDRAW | MPV_RENDER_FRAME_INFO_REPEAT));
    if (load != 0 && fresh && shown_) {
        if (next.target_time == reported_)
            return;  // reported already, still waiting for the view
        reported_ = next.target_time;
        frameLoad_ = load;
        guard.unlock();
        report_(load);
        return;
    }
    skip();
    if (!fresh)
        return;
    // A spare's first clean picture of a load is reported: mpv keeps its
    // newest frame, which the view draws once the spare is shown.
    const bool first = load != 0 && load != frameLoad_;
    frameLoad_ = load;
    guard.unlock();
    if (first)
        report_(load);
}

void MpvFrames::skip() {
    int skip = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &NoBlocking},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(render_, params);
}

bool MpvFrames::draw(uchar* pixels, QSize size, qsizetype stride) {
    std::lock_guard guard(renderLock_);
    if (frameLoad_ == 0 || frameLoad_ != expected_ || size.isEmpty())
        return false;
    int target[2] = {size.width(), size.height()};
    size_t rowBytes = size_t(stride);
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, target},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgra")},
        {MPV_RENDER_PARAM_SW_STRIDE, &rowBytes},
        {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &NoBlocking},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(render_, params) < 0)
        return false;
    if (std::exchange(drawnLoad_, frameLoad_) != frameLoad_ && traced_)
        os::Trace(QStringLiteral("frame-rendered"));
    return true;
}

}  // namespace media
