#include "media/mpv/mpv_frames.h"

#include "system/trace.h"

#include <stdexcept>
#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <utility>

namespace media {
namespace {

// mpv's render calls never wait for the frame's time: the frame is reported at
// its time, and the paint that draws it may not be held up.
int NoBlocking = 0;
// A frame is never held back longer than this, whatever its time says.
constexpr int64_t MaxAheadUs = 100000;

}  // namespace

MpvFrames::MpvFrames(mpv_handle* mpv, Report report)
    : report_(std::move(report)), receiver_(std::make_unique<QObject>()) {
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
    due_.setSingleShot(true);
    due_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&due_, &QTimer::timeout, [this] {
        if (frameLoad_ != 0)
            report_(frameLoad_);
    });
    mpv_set_wakeup_callback(events_, &MpvFrames::onWake, this);
    mpv_render_context_set_update_callback(render_, &MpvFrames::onWake, this);
}

MpvFrames::~MpvFrames() {
    // After these return mpv calls onWake no more; what it posted goes with the receiver.
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    mpv_set_wakeup_callback(events_, nullptr, nullptr);
    receiver_.reset();
    mpv_render_context_free(render_);
    mpv_destroy(events_);
}

void MpvFrames::expectLoad(uint64_t load) {
    expected_ = load;
    // mpv takes commands in the order they are given, from all its clients:
    // this mark reaches the renderer's handle after the events of earlier
    // loads and before those of the file that the next command loads.
    const char* command[] = {"ignore", nullptr};
    mpv_command_async(events_, load, command);
    onWake(this);  // a frame of the load before, waiting for the view, is passed over
}

// Reports come from the event loop only, never from within the caller's call.
void MpvFrames::close() {
    expected_ = 0;
    onWake(this);
}

void MpvFrames::setShown(bool on) {
    shown_ = on;
    onWake(this);
}

void MpvFrames::onWake(void* self) {
    auto* frames = static_cast<MpvFrames*>(self);
    if (!frames->wakePending_.exchange(true))
        QMetaObject::invokeMethod(
            frames->receiver_.get(), [frames] { frames->takeNews(); }, Qt::QueuedConnection);
}

void MpvFrames::takeNews() {
    wakePending_ = false;
    readEvents();
    if (std::exchange(redrawDue_, false) && hasWantedFrame() && shown_)
        report_(frameLoad_);
    if (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)
        takeNewFrame();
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
    mpv_render_frame_info next{};
    mpv_render_param query{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &next};
    if (mpv_render_context_get_info(render_, query) < 0 || !(next.flags & MPV_RENDER_FRAME_INFO_PRESENT))
        return;
    // A redraw or repeat of the frame taken last changes nothing on screen.
    const bool fresh = !(next.flags & (MPV_RENDER_FRAME_INFO_REDRAW | MPV_RENDER_FRAME_INFO_REPEAT));
    if (load != 0 && fresh && shown_) {
        if (next.target_time == reported_)
            return;  // waiting for its time, or for the view
        reported_ = next.target_time;
        frameLoad_ = load;
        const int64_t ahead = next.target_time - mpv_get_time_us(events_);
        if (ahead > 0)
            due_.start(int(std::min(ahead, MaxAheadUs) / 1000));
        else
            report_(load);
        return;
    }
    due_.stop();
    skip();
    if (!fresh)
        return;
    // A spare's first clean picture of a load is reported: mpv keeps its
    // newest frame, which the view draws once the spare is shown.
    const bool first = load != 0 && load != frameLoad_;
    frameLoad_ = load;
    if (first)
        report_(load);
}

void MpvFrames::setVideoSize(int64_t width, int64_t height) {
    const bool known = width > 0 && height > 0 && width <= MaxVideoSide && height <= MaxVideoSide;
    const QSize size = known ? QSize(int(width), int(height)) : QSize();
    if (size == size_)
        return;
    size_ = size;
    // The engine hears of the size from an event that may come just after a
    // load's first frame, which was then drawn as a picture of unknown size
    // (placed and scaled by mpv): that frame is drawn again by the size. The
    // size is not read from mpv as the frame comes: a call that waits for
    // mpv's core on this thread, which renders, waits until mpv gives up
    // waiting for the frame (200 ms, which a start would lose).
    if (known && hasWantedFrame()) {
        redrawDue_ = true;
        onWake(this);
    }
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
    if (!hasWantedFrame() || size.isEmpty())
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
