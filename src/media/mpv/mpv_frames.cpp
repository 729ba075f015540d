#include "media/mpv/mpv_frames.h"

#include "system/trace.h"

#include <stdexcept>
#include <mpv/render.h>

#include <cstdlib>
#include <utility>

namespace media {
namespace {

// mpv's scalers run fastest on rows and pixels aligned to 64 bytes.
constexpr int Align = 64;
// A frame drawn in the view's shape (see setViewShape) is at most this wide and high.
constexpr int ShapeSide = 640;

QImage AlignedImage(int width, int height) {
    const qsizetype stride = (qsizetype(width) * 4 + Align - 1) / Align * Align;
    void* pixels = std::aligned_alloc(Align, size_t(stride) * size_t(height));
    if (!pixels)
        return {};
    return QImage(
        static_cast<uchar*>(pixels), width, height, stride, QImage::Format_RGB32, [](void* data) { std::free(data); },
        pixels);
}

}  // namespace

MpvFrames::MpvFrames(mpv_handle* mpv, Deliver deliver) : deliver_(std::move(deliver)) {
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
}

void MpvFrames::close() {
    expected_ = 0;
}

void MpvFrames::setSize(int width, int height) {
    width_ = width;
    height_ = height;
    {
        std::lock_guard guard(lock_);
        const bool shownAtOtherSize =
            drawnLoad_ != 0 && drawnLoad_ == expected_ && (drawnWidth_ != width || drawnHeight_ != height);
        if (!shownAtOtherSize || width <= 0 || height <= 0)
            return;
        drawAgain_ = true;
    }
    wake_.notify_one();
}

void MpvFrames::setViewShape(int width, int height) {
    viewWidth_ = width;
    viewHeight_ = height;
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
        wake_.wait(guard, [this] { return wakePending_ || drawAgain_ || quit_; });
        if (quit_)
            return;
        wakePending_ = false;
        const bool again = std::exchange(drawAgain_, false);
        guard.unlock();
        readEvents();
        if ((mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) || again)
            renderOne(again);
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

void MpvFrames::renderOne(bool again) {
    const uint64_t load = loaded_ != 0 && loaded_ == expected_ ? loaded_ : 0;
    int size[2] = {width_, height_};
    const QSize view(viewWidth_, viewHeight_);
    if ((size[0] <= 0 || size[1] <= 0) && !view.isEmpty()) {
        const QSize shape = view.boundedTo(QSize(ShapeSide, ShapeSide)) == view
                                ? view
                                : view.scaled(ShapeSide, ShapeSide, Qt::KeepAspectRatio);
        size[0] = shape.width();
        size[1] = shape.height();
    }
    // A redraw or repeat of the frame drawn last is not drawn again (the window
    // keeps its image) unless it is wanted at another size.
    mpv_render_frame_info next{};
    mpv_render_param query{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &next};
    const bool fresh =
        again || (mpv_render_context_get_info(render_, query) >= 0 && (next.flags & MPV_RENDER_FRAME_INFO_PRESENT) &&
                  !(next.flags & (MPV_RENDER_FRAME_INFO_REDRAW | MPV_RENDER_FRAME_INFO_REPEAT)));
    if (!fresh || load == 0 || size[0] <= 0 || size[1] <= 0) {
        // Nobody will see this frame: let mpv move on without drawing it.
        int skip = 1;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(render_, params);
        return;
    }
    QImage image = AlignedImage(size[0], size[1]);
    if (image.isNull())
        return;
    size_t stride = size_t(image.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},      {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(render_, params) >= 0) {
        bool first = false;
        {
            std::lock_guard guard(lock_);
            first = load != drawnLoad_;
            drawnWidth_ = size[0];
            drawnHeight_ = size[1];
            drawnLoad_ = load;
            // The video's size may have come while this was drawn (mpv tells it
            // once the first frame is taken): then it is drawn again at once.
            drawAgain_ = width_ > 0 && height_ > 0 && (width_ != size[0] || height_ != size[1]);
        }
        if (first && traced_)
            os::Trace(QStringLiteral("frame-rendered"));
        deliver_(image, load);
    }
}

}  // namespace media
