/*
 * Runs the window's player over two MpvStream objects: stream_ feeds the VideoView, while spare_,
 * made at the first Preroll, loads the address the window expects next. Both come from makeStream,
 * which sets the volume and wires watch, whose callbacks ask which role a stream holds at the
 * moment they fire, so swapping the two pointers needs no rewiring. setURL and controlsPlay try
 * startPrerolled first, which swaps the streams when the address matches prerolled_; otherwise any
 * preroll is dropped and the shown stream starts afresh. A non-empty prerolled_ marks a preroll
 * under way, and prerollLimit_ drops it when its interval runs out.
 */
#include "media/mpv/mpv_player.h"

#include "media/mpv/mpv_stream.h"
#include "system/screen_units.h"
#include "media/still_picture.h"
#include "system/trace.h"
#include "media/video_view.h"

#include <QtGlobal>
#include <algorithm>

namespace media {
namespace {

// A preroll whose address is not set within this time is dropped.
constexpr int PrerollLimitMs = 30000;

}  // namespace

std::unique_ptr<MediaPlayer> CreatePlayer(QWidget& container) {
    return std::make_unique<MpvPlayer>(container);
}

MpvPlayer::MpvPlayer(QWidget& container) : view_(new VideoView(&container)), still_(new StillPicture(view_)) {
    view_->show();
    still_->hide();
    prerollLimit_.setSingleShot(true);
    prerollLimit_.setInterval(PrerollLimitMs);
    QObject::connect(&prerollLimit_, &QTimer::timeout, [this] { dropPreroll(QStringLiteral("time-limit")); });
    // When makeStream throws, the destructor of this half-made object does not run, so the view
    // made above is deleted here before the error goes on.
    try {
        stream_ = makeStream();
    } catch (...) {
        delete view_;
        throw;
    }
}

QWidget* MpvPlayer::view() const {
    return view_;
}

MpvPlayer::~MpvPlayer() {
    // view_ is a QPointer and is null when the container has already deleted the view.
    if (view_)
        view_->clear();  // it draws from the streams no more
    // The view is cleared before the streams go, so it no longer draws from their frame sources.
    spare_.reset();
    stream_.reset();
    delete view_;  // unless its container took it along already
}

std::unique_ptr<MpvStream> MpvPlayer::makeStream() {
    auto stream = std::make_unique<MpvStream>(silentAudio_);
    stream->setVolume(volume_);
    watch(*stream);
    return stream;
}

// Only the shown stream reaches the picture; only the spare's preroll is watched for its course.
void MpvPlayer::watch(MpvStream& stream) {
    // The stream is captured by reference and compared with stream_ on each call, so after a swap
    // only the stream now shown reaches the view.
    stream.pictureChanged = [this, &stream](uint64_t serial) {
        if (&stream != stream_.get() || !view_)
            return;
        if (serial == 0)
            view_->clear();
        else
            view_->showFrame(stream.frames(), serial);
    };
    stream.changed = [this, &stream] {
        if (&stream == stream_.get())
            showStillPicture();
        if (&stream != spare_.get() || prerolled_.isEmpty())
            return;
        // An ended preroll is dropped without a reset, since its course has already stopped;
        // prerollReady_ is set once, on the first playing or ready state.
        if (stream.phase() == MpvStream::Phase::Ended) {
            prerolled_.clear();
            prerollLimit_.stop();
            os::Trace(QStringLiteral("preroll-dropped failed: ") + stream.status());
        } else if (!prerollReady_ && (stream.playState() == psPlaying || stream.playState() == psReady)) {
            prerollReady_ = true;
            os::Trace(QStringLiteral("preroll-ready"));
        }
    };
}

// ---- operations ----

void MpvPlayer::setStretchToFit(bool on) {
    view_->setStretchToFit(on);
}

void MpvPlayer::setSettingsVolume(int volume) {
    // 130 becomes 100 and -5 becomes 0. Only the shown stream hears it; a spare gets volume_ when
    // it takes over.
    volume_ = std::clamp(volume, 0, 100);
    stream_->setVolume(volume_);
}

void MpvPlayer::setURL(const QString& address) {
    url_ = address;
    os::Trace(QStringLiteral("url ") + address);
    // A prerolled address starts by the swap; any other address drops the preroll, and an empty
    // one leaves the shown stream idle.
    if (startPrerolled(address))
        return;
    dropPreroll(QStringLiteral("another-start"));
    if (address.isEmpty())
        stream_->reset();
    else
        stream_->start(address, requests_.value(address));
}

void MpvPlayer::controlsPlay() {
    os::Trace(QStringLiteral("play"));
    const MpvStream::Phase phase = stream_->phase();
    // Play is ignored while a load is under way, so it never restarts a stream that is opening or
    // playing.
    if (url_.isEmpty() || (phase != MpvStream::Phase::Stopped && phase != MpvStream::Phase::Ended))
        return;
    if (startPrerolled(url_))
        return;
    dropPreroll(QStringLiteral("another-start"));
    stream_->start(url_, requests_.value(url_));
}

void MpvPlayer::controlsStop() {
    os::Trace(QStringLiteral("stop"));
    stream_->stop();
}

int MpvPlayer::playState() const {
    return stream_->playState();
}

QString MpvPlayer::status() const {
    return stream_->status();
}

void MpvPlayer::setStillCaption(const QString& caption) {
    if (still_)
        still_->setCaption(caption);
}

void MpvPlayer::Move(float left, float top, float width, float height) {
    // Positions come in twips: at 15 twips per pixel, a left of 1500 becomes 100 pixels; negative
    // sizes become 0.
    const float x = os::TwipsPerPixelX();
    const float y = os::TwipsPerPixelY();
    view_->setGeometry(qRound(left / x), qRound(top / y), std::max(0, qRound(width / x)),
                       std::max(0, qRound(height / y)));
    if (still_)
        still_->setGeometry(view_->rect());
}

void MpvPlayer::showStillPicture() {
    const bool show = stream_->playsWithoutPicture();
    // The still picture changes only when its visibility differs, so each change is traced once.
    if (!still_ || still_->isVisibleTo(view_) == show)
        return;
    still_->setVisible(show);
    os::Trace(show ? QStringLiteral("still-picture on") : QStringLiteral("still-picture off"));
}

// ---- preroll ----

void MpvPlayer::Preroll(const QString& address) {
    if (address.isEmpty())
        return;
    if (address == prerolled_) {  // the same channel again: its time starts anew
        prerollLimit_.start();
        return;
    }
    dropPreroll(QStringLiteral("replaced"));
    // The spare is made once and kept; when mpv cannot start, the preroll is skipped with a trace
    // line.
    if (!spare_) {
        try {
            spare_ = makeStream();
        } catch (const std::runtime_error&) {
            os::Trace(QStringLiteral("preroll-dropped no-engine"));
            return;
        }
        spare_->setPrerolling(true);
    }
    prerolled_ = address;
    prerollReady_ = false;
    prerollLimit_.start();
    os::Trace(QStringLiteral("preroll ") + address);
    spare_->start(address, requests_.value(address));
}

bool MpvPlayer::PrerollConnecting() const {
    if (prerolled_.isEmpty())
        return false;
    // spare_ exists here, since prerolled_ is set only after the spare was made.
    const int state = spare_->playState();
    return state == psTransitioning || state == psBuffering;
}

bool MpvPlayer::startPrerolled(const QString& address) {
    if (prerolled_.isEmpty() || address != prerolled_)
        return false;
    prerolled_.clear();
    prerollLimit_.stop();
    os::Trace(QStringLiteral("start served-by-preroll"));
    // The old shown stream becomes the spare: silenced as a preroll and reset, while the new one
    // gets the volume and traces as the player's own.
    std::swap(stream_, spare_);
    // The latest clean picture at once; before its first key frame the picture stays as it is.
    if (stream_->hasPicture())
        view_->showFrame(stream_->frames(), stream_->serial());
    else
        view_->holdPicture();
    spare_->setPrerolling(true);
    spare_->reset();  // what the picture showed before; it is stopped already when the list is open
    stream_->setVolume(volume_);
    stream_->setPrerolling(false);
    showStillPicture();
    return true;
}

void MpvPlayer::dropPreroll(const QString& why) {
    if (prerolled_.isEmpty())
        return;
    prerolled_.clear();
    prerollLimit_.stop();
    // The spare is reset but kept for the next preroll.
    spare_->reset();
    os::Trace(QStringLiteral("preroll-dropped ") + why);
}

}  // namespace media
