/*
 * Turns the engine's facts into the player's phase, play state and status text, and uses alarms to
 * time the connection, reconnections, stalls, a late video and the ready turn. Each attempt runs
 * through load(), which halts the previous one. loaded() moves it to Loaded, and onStarted() marks
 * it playing once its leading track and the engine's playback have both begun. streamLost() either
 * schedules a reconnection or ends the course, and every change passes through refresh(), which
 * runs changed only when state or status differs.
 */
#include "media/stream_course.h"

#include "media/media_player.h"
#include "system/trace.h"

#include <QtGlobal>
#include <algorithm>

namespace media {
namespace {

// Other, and any value outside the enum, become CannotPlay.
StatusReason ReasonOf(StreamError error) {
    switch (error) {
        case StreamError::CannotConnect: return StatusReason::CannotConnect;
        case StreamError::UnknownFormat: return StatusReason::UnknownFormat;
        case StreamError::NothingToPlay: return StatusReason::NothingToPlay;
        case StreamError::Other: return StatusReason::CannotPlay;
    }
    return StatusReason::CannotPlay;
}

// Both connecting phases share one play state, as do stopped and both failures.
int PlayStateOf(StatusPhase phase) {
    switch (phase) {
        case StatusPhase::None: return psUndefined;
        case StatusPhase::Connecting:
        case StatusPhase::Reconnecting: return psTransitioning;
        case StatusPhase::Buffering: return psBuffering;
        case StatusPhase::Ready: return psReady;
        case StatusPhase::Playing: return psPlaying;
        case StatusPhase::Stopped:
        case StatusPhase::Failed:
        case StatusPhase::ReconnectFailed: return psStopped;
    }
    return psUndefined;
}

}  // namespace

StreamCourse::StreamCourse(StreamEngine& engine, StreamClock& clock)
    : engine_(engine),
      clock_(clock),
      connectAlarm_(clock.alarm([this] {
          trace(QStringLiteral("connect-timeout"));
          streamLost(StatusReason::ConnectTimeout);
      })),
      retryAlarm_(clock.alarm([this] { load(); })),
      stallAlarm_(clock.alarm([this] {
          trace(QStringLiteral("stall-timeout"));
          streamLost(StatusReason::NoData);
      })),
      videoAlarm_(clock.alarm([this] { videoLate(); })),
      pollAlarm_(clock.alarm([this] {
          // Re-arms itself before measuring, so samples come every pollPeriod until halt() stops
          // it.
          pollAlarm_->start(timing_.pollPeriod);
          engine_.measure();
      })),
      readyAlarm_(clock.alarm([this] {
          // Ready lasts until the event loop has turned once.
          if (readyTurn_) {
              readyTurn_ = false;
              refresh();
          }
      })) {}

void StreamCourse::trace(const QString& event) const {
    os::TraceStream(prerolling_, event);
}

// ---- operations ----

void StreamCourse::setPrerolling(bool on) {
    if (on == prerolling_)
        return;
    prerolling_ = on;
    engine_.setSpare(on);
    // A preroll still connecting when it is started counts its time from the start, not from the rest.
    if (!on && phase_ == Phase::Connecting)
        startConnectAlarm();
    if (!on) {
        trace(QStringLiteral("state %1").arg(state_));
        trace(QStringLiteral("status ") + status_);
    }
}

void StreamCourse::start(const QString& address, StreamKind kind, const StreamTiming& timing) {
    address_ = address;
    kind_ = kind;
    timing_ = timing;
    // These are cleared here rather than in load(), so both last through the reconnections, which
    // also run load().
    retry_ = 0;
    withoutPicture_ = false;
    load();
}

void StreamCourse::stop() {
    if (phase_ != Phase::Idle)
        end(Phase::Stopped, StatusReason::None);
}

void StreamCourse::reset() {
    address_.clear();
    end(Phase::Idle, StatusReason::None);
}

// ---- the course ----

void StreamCourse::load() {
    halt();
    load_ = engine_.load(address_, kind_);
    phase_ = Phase::Connecting;
    answered_ = false;
    // answered_ was just cleared, so this counts the shorter of the answer and connect timeouts.
    startConnectAlarm();
    trace(QStringLiteral("load %1").arg(load_));
    refresh();
}

void StreamCourse::onStarted() {
    // Ready once the leading track has begun and the engine has started playing it.
    if (started_ || !restarted_ || !(keyed_ || (soundLeads_ && sounded_)))
        return;
    started_ = true;
    retry_ = 0;  // the stream is back: a later break starts counting anew
    // halt() keeps this flag, so the still picture stays through a reconnection until a video
    // frame comes or end() clears it.
    withoutPicture_ = !keyed_;
    readyTurn_ = true;
    engine_.measure();
    // With zero delay, Ready shows until the next turn of the event loop, when the alarm clears
    // readyTurn_.
    readyAlarm_->start(milliseconds(0));
    refresh();
}

void StreamCourse::videoLate() {
    if (phase_ != Phase::Loaded || keyed_ || !audio_)
        return;
    trace(QStringLiteral("video-late"));
    soundLeads_ = true;
    // The engine is told only while the sound does not yet play.
    if (!sounded_)
        engine_.playWithoutVideo();
    onStarted();
}

void StreamCourse::streamLost(StatusReason why) {
    // A preroll that breaks is of no use any more; its channel starts afresh when chosen.
    const bool firstConnect = phase_ == Phase::Connecting && retry_ == 0;
    // With three delays, a break after playing sets retry_ to 1 and waits 500 ms; once the third
    // reconnection breaks, retry_ is 3 and the course ends. A first attempt that fails before its
    // header ends at once.
    if (firstConnect || prerolling_ || retry_ >= int(timing_.retryDelays.size())) {
        end(Phase::Ended, why);
        return;
    }
    halt();  // the picture of the broken stream stays meanwhile
    ++retry_;
    phase_ = Phase::Connecting;
    // retry_ is 1 to 3 here, a valid index; the alarm runs load() when it fires.
    retryAlarm_->start(timing_.retryDelays[size_t(retry_ - 1)]);
    trace(QStringLiteral("retry %1 (%2)").arg(retry_).arg(ReasonText(why)));
    refresh();
}

void StreamCourse::end(Phase phase, StatusReason reason) {
    halt();
    // Unlike halt(), end() drops the picture and the sound-only flag, so a reconnection, which
    // only halts, keeps them.
    withoutPicture_ = false;
    engine_.removePicture();
    phase_ = phase;
    reason_ = reason;
    refresh();
}

void StreamCourse::halt() {
    connectAlarm_->stop();
    retryAlarm_->stop();
    stallAlarm_->stop();
    videoAlarm_->stop();
    pollAlarm_->stop();
    readyAlarm_->stop();
    engine_.halt();
    keyed_ = false;
    audio_ = true;
    sounded_ = false;
    soundLeads_ = false;
    restarted_ = false;
    started_ = false;
    readyTurn_ = false;
    samples_.clear();
    bufferedUntil_.reset();
    declaredRate_ = -1;
}

void StreamCourse::dataArrived() {
    if (state_ == psBuffering)
        stallAlarm_->start(timing_.stallTimeout);
}

void StreamCourse::refresh() {
    StatusPhase phase = StatusPhase::None;
    int figure = -1;
    switch (phase_) {
        case Phase::Idle: break;
        case Phase::Connecting:
            phase = retry_ == 0 ? StatusPhase::Connecting : StatusPhase::Reconnecting;
            figure = retry_;
            break;
        case Phase::Loaded:
            // The percent shows only while playback waits for data; otherwise, before playing, it
            // is unknown.
            if (!started_ || waiting_) {
                phase = StatusPhase::Buffering;
                figure = waiting_ ? bufferPercent_ : -1;
            } else if (readyTurn_) {
                phase = StatusPhase::Ready;
            } else {
                phase = StatusPhase::Playing;
                figure = bitRate();
            }
            break;
        case Phase::Stopped: phase = StatusPhase::Stopped; break;
        // halt() keeps retry_, so a failure after reconnecting reads as a failed reconnection.
        case Phase::Ended: phase = retry_ > 0 ? StatusPhase::ReconnectFailed : StatusPhase::Failed; break;
    }
    const int state = PlayStateOf(phase);
    const QString text = StatusText(phase, reason_, figure);
    // When nothing changed, changed is not run.
    if (text == status_ && state == state_)
        return;
    if (state != state_) {
        state_ = state;
        trace(QStringLiteral("state %1").arg(state));
        // The stall alarm runs only in the buffering state, from the moment it is entered.
        if (state == psBuffering)
            stallAlarm_->start(timing_.stallTimeout);
        else
            stallAlarm_->stop();
    }
    if (text != status_) {
        status_ = text;
        trace(QStringLiteral("status ") + text);
    }
    if (changed)
        changed();
}

int StreamCourse::bitRate() const {
    if (samples_.size() < 2)
        return declaredRate_;
    // Bytes come in packets: over a short span a slow stream (a radio's
    // 64 kbit/s) may show no growth at all, and a rate of 0 would be wrong.
    const milliseconds span = samples_.back().at - samples_.front().at;
    // With the default 2000 ms window, less than 1000 ms of samples shows no rate yet.
    if (span < timing_.rateWindow / 2)
        return -1;
    // bits per millisecond are kilobits per second
    return qRound(double(samples_.back().bytes - samples_.front().bytes) * 8.0 / double(span.count()));
}

// ---- facts ----

void StreamCourse::loadRefused(StreamError error) {
    if (phase_ == Phase::Connecting)
        streamLost(ReasonOf(error));
}

void StreamCourse::startConnectAlarm() {
    // For HLS, the alarm is min(8000, 18000) = 8000 ms before the playlist, then 18000 ms from the
    // answer. With the default timing it is 8000 ms either way.
    connectAlarm_->start(answered_ ? timing_.connectTimeout : std::min(timing_.answerTimeout, timing_.connectTimeout));
}

void StreamCourse::answered() {
    if (phase_ != Phase::Connecting || answered_)
        return;
    answered_ = true;
    trace(QStringLiteral("answered"));
    startConnectAlarm();
}

void StreamCourse::loaded() {
    if (phase_ != Phase::Connecting)
        return;
    // The header ended the connect timeout; the video gets the stall time to show a key frame.
    connectAlarm_->stop();
    phase_ = Phase::Loaded;
    trace(QStringLiteral("file-loaded"));
    engine_.measure();
    pollAlarm_->start(timing_.pollPeriod);
    videoAlarm_->start(timing_.stallTimeout);
    refresh();
}

void StreamCourse::tracksFound(bool video, bool audio) {
    if (phase_ != Phase::Loaded)
        return;
    // Until this call audio_ is true, so videoLate() may hand the lead to sound before the tracks
    // are known.
    audio_ = audio;
    trace(QStringLiteral("tracks video %1 audio %2").arg(video ? "yes" : "no", audio ? "yes" : "no"));
    if (video)
        return;
    videoAlarm_->stop();
    soundLeads_ = true;
    onStarted();
}

void StreamCourse::firstFrame(Track track) {
    if (phase_ != Phase::Loaded)
        return;
    if (track == Track::Audio) {
        if (sounded_)
            return;
        sounded_ = true;
        trace(QStringLiteral("first-sound"));
        onStarted();
        return;
    }
    if (keyed_)
        return;
    keyed_ = true;
    videoAlarm_->stop();
    trace(QStringLiteral("first-frame"));
    if (withoutPicture_) {  // a late video: its pictures take the place of the still one
        withoutPicture_ = false;
        // This runs changed directly, as refresh() runs changed only for a change of state or
        // status.
        if (changed)
            changed();
    }
    onStarted();
}

void StreamCourse::playbackStarted() {
    if (phase_ != Phase::Loaded || restarted_)
        return;
    restarted_ = true;
    trace(QStringLiteral("playback-restart"));
    onStarted();
}

void StreamCourse::waitingForData(bool waiting, int bufferPercent) {
    waiting_ = waiting;
    bufferPercent_ = bufferPercent;
    refresh();
}

void StreamCourse::bytesReceived(int64_t position) {
    if (phase_ != Phase::Loaded)
        return;
    const milliseconds now = clock_.now();
    // A falling position means the count began again; old samples would give a negative rate.
    if (!samples_.empty() && position < samples_.back().bytes)
        samples_.clear();
    if (!samples_.empty() && position > samples_.back().bytes)
        dataArrived();
    samples_.push_back({now, position});
    // Keeps at the front the newest sample that is at least rateWindow old: sampling every 500 ms,
    // at 2500 ms the sample at 0 goes, as the one at 500 is already 2000 ms old.
    while (samples_.size() > 2 && now - samples_[1].at >= timing_.rateWindow)
        samples_.pop_front();
    refresh();
}

void StreamCourse::mediaReceived(double bufferedUntil, int64_t declaredBitRate) {
    if (phase_ != Phase::Loaded)
        return;
    if (bufferedUntil_ && bufferedUntil > *bufferedUntil_)
        dataArrived();
    bufferedUntil_ = bufferedUntil;
    // Converts bits per second to kilobits, rounded: 64000 gives 64, and 0 or less gives -1.
    declaredRate_ = declaredBitRate > 0 ? int(qRound64(double(declaredBitRate) / 1000.0)) : -1;
    refresh();
}

void StreamCourse::ended(StreamEnd end, StreamError error) {
    if (phase_ != Phase::Connecting && phase_ != Phase::Loaded)
        return;
    // While Loaded any failure counts as a network break; while connecting the engine's error
    // names the reason.
    if (end == StreamEnd::Finished)
        streamLost(StatusReason::Finished);
    else
        streamLost(phase_ == Phase::Loaded ? StatusReason::NetworkBroken : ReasonOf(error));
}

}  // namespace media
