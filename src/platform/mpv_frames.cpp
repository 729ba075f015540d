/*
 * Runs mpv's software renderer on its own thread and hands each new video frame to a callback as a
 * fresh image. mpv's update callback only raises a flag and wakes the thread. run waits for that
 * flag, asks mpv what changed and calls renderOne, which either draws into a new 64-byte-aligned
 * image or has mpv skip the frame. setSize and setTicket store atomics that renderOne reads when
 * each frame begins.
 */
#include "platform/mpv_frames.h"

#include "platform/errors.h"
#include "platform/trace.h"

#include <mpv/render.h>

#include <cstdlib>

namespace platform {
namespace {

// mpv's scalers run fastest on rows and pixels aligned to 64 bytes.
constexpr int Align = 64;

QImage AlignedImage(int width, int height) {
    // Each row is rounded up to a multiple of 64 bytes: a width of 1000 gives 4000 bytes, padded
    // to 4032.
    const qsizetype stride = (qsizetype(width) * 4 + Align - 1) / Align * Align;
    // aligned_alloc needs a size that is a multiple of the alignment, which the padded stride
    // guarantees.
    void* pixels = std::aligned_alloc(Align, size_t(stride) * size_t(height));
    if (!pixels)
        return {};
    // The image owns the block: Qt calls the cleanup function to free it when the last copy of the
    // image goes.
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
        throw RuntimeError("the video renderer could not be created");
    thread_ = std::thread([this] { run(); });
    mpv_render_context_set_update_callback(render_, &MpvFrames::onUpdate, this);
}

MpvFrames::~MpvFrames() {
    // After this returns mpv calls onUpdate no more.
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    {
        std::lock_guard guard(lock_);
        // Set under the lock so that run's wait predicate cannot miss it.
        quit_ = true;
    }
    wake_.notify_one();
    // Joined before the context is freed, since the thread may still be inside a render call.
    thread_.join();
    mpv_render_context_free(render_);
}

void MpvFrames::setSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void MpvFrames::setTicket(uint64_t ticket) {
    ticket_ = ticket;
}

void MpvFrames::onUpdate(void* self) {
    auto* frames = static_cast<MpvFrames*>(self);
    {
        std::lock_guard guard(frames->lock_);
        // Several updates that arrive before the thread wakes collapse into one pass, which asks
        // mpv for every pending change at once.
        frames->updatePending_ = true;
    }
    frames->wake_.notify_one();
}

void MpvFrames::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return updatePending_ || quit_; });
        if (quit_)
            return;
        updatePending_ = false;
        // Rendering runs unlocked, so onUpdate, called by mpv, does not wait for a frame to
        // finish.
        guard.unlock();
        if (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)
            renderOne();
        guard.lock();
    }
}

void MpvFrames::renderOne() {
    // Read once, so the delivered ticket is the one open when drawing began, even if it changes
    // meanwhile.
    const uint64_t ticket = ticket_;
    int size[2] = {width_, height_};
    // A redraw or repeat of the frame drawn last is not drawn again: the window keeps its image.
    mpv_render_frame_info next{};
    mpv_render_param query{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &next};
    const bool fresh = mpv_render_context_get_info(render_, query) >= 0 &&
                       (next.flags & MPV_RENDER_FRAME_INFO_PRESENT) &&
                       !(next.flags & (MPV_RENDER_FRAME_INFO_REDRAW | MPV_RENDER_FRAME_INFO_REPEAT));
    if (!fresh || ticket == 0 || size[0] <= 0 || size[1] <= 0) {
        // Nobody will see this frame: let mpv move on without drawing it.
        int skip = 1;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(render_, params);
        return;
    }
    // A new image each time, because earlier delivered images may still be held by the window.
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
        // exchange clears the request, so only one frame is traced per traceNextFrame call.
        if (traceNext_.exchange(false))
            Trace(QStringLiteral("frame-rendered"));
        deliver_(image, ticket);
    }
}

}  // namespace platform
