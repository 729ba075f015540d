#include "platform/mpv_stream.h"

#include "platform/errors.h"
#include "platform/media_player.h"
#include "platform/mpv_frames.h"
#include "platform/mpv_trace.h"

#include <mpv/client.h>

#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// A server that accepts the connection but sends no header is given up after this.
constexpr int ConnectTimeoutMs = 8000;
// A stream that breaks while playing is opened again this often, after these pauses.
constexpr int ReconnectTries = 3;
constexpr int ReconnectDelayMs[ReconnectTries] = {500, 1000, 2000};
// A stream that buffers this long without receiving a byte counts as broken.
constexpr int StallTimeoutMs = 20000;
// The bit rate is the growth of the bytes read, sampled this often, over about this long.
constexpr int PollMs = 500;
constexpr qint64 RateWindowMs = 2000;
// No video is drawn larger than this.
constexpr int64_t MaxVideoSide = 8192;

// Replies from mpv carry what they answer and the load they belong to.
enum ReplyKind : uint64_t { LoadReply = 1, PositionReply = 2 };
constexpr uint64_t Tag(ReplyKind kind, uint64_t attempt) {
    return uint64_t(kind) << 56 | (attempt & ((1ull << 56) - 1));
}
constexpr ReplyKind KindOf(uint64_t tag) {
    return ReplyKind(tag >> 56);
}
constexpr uint64_t AttemptOf(uint64_t tag) {
    return tag & ((1ull << 56) - 1);
}

void SetOption(mpv_handle* mpv, const char* name, const char* value) {
    if (mpv_set_option_string(mpv, name, value) < 0)
        throw RuntimeError(std::string("the media engine refused option ") + name);
}

void Configure(mpv_handle* mpv) {
    static constexpr const char* Options[][2] = {
        // nothing of mpv's own: no window, controls, messages, configuration or key bindings
        {"config", "no"},
        {"terminal", "no"},
        {"osc", "no"},
        {"osd-level", "0"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"load-scripts", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"ytdl", "no"},
        {"vo", "libmpv"},
        {"hwdec", "no"},
        // an address ends at its end; the engine waits idle for the next one
        {"idle", "yes"},
        {"keep-open", "no"},
        // read the stream header only, not seconds of data, before starting
        {"demuxer-lavf-probe-info", "nostreams"},
        // a stream joined between key frames decodes to grey smears until the next
        // one: no picture leaves the decoder before the first key frame
        {"vf", "lavfi=[select='gte(selected_n,1)+eq(pict_type,PICT_TYPE_I)']"},
        // live streams: a small cache ahead, none behind
        {"demuxer-max-bytes", "8MiB"},
        {"demuxer-max-back-bytes", "0"},
        // the desktop's sound output, else a silent one that keeps the timing
        {"ao", "pipewire,pulse,alsa"},
        {"audio-fallback-to-null", "yes"},
        {"volume-max", "100"},
    };
    for (const auto& option : Options)
        SetOption(mpv, option[0], option[1]);
}

QString LoadErrorText(int error) {
    switch (error) {
        case MPV_ERROR_LOADING_FAILED: return QStringLiteral("无法连接到服务器");
        case MPV_ERROR_UNKNOWN_FORMAT: return QStringLiteral("无法识别的流格式");
        case MPV_ERROR_NOTHING_TO_PLAY: return QStringLiteral("流中没有可播放的内容");
        default: return QStringLiteral("无法播放此流");
    }
}

int64_t EntryIdOf(const mpv_node& result) {
    if (result.format != MPV_FORMAT_NODE_MAP)
        return -1;
    const mpv_node_list* map = result.u.list;
    for (int i = 0; i < map->num; ++i) {
        if (std::strcmp(map->keys[i], "playlist_entry_id") == 0 && map->values[i].format == MPV_FORMAT_INT64)
            return map->values[i].u.int64;
    }
    return -1;
}

// Each load of any stream has its own serial, so that a picture never passes for another load's.
uint64_t NextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

// loadfile's per-file options for the request settings: "user-agent=…,referrer=…".
// Each value is written as %N%value (N its length in bytes), mpv's quoting
// for an option value, so that no comma, equals sign or quote in it can start
// another option.
QByteArray FileOptions(const RequestOptions& request) {
    QByteArrayList options;
    const auto add = [&](const char* name, const QString& value) {
        if (value.isEmpty())
            return;
        const QByteArray bytes = value.toUtf8();
        options << QByteArray(name) + "=%" + QByteArray::number(bytes.size()) + '%' + bytes;
    };
    add("user-agent", request.userAgent);
    add("referrer", request.referrer);
    return options.join(',');
}

}  // namespace

MpvStream::MpvStream(bool& silentAudio) : silentAudio_(silentAudio), receiver_(std::make_unique<QObject>()) {
    clock_.start();
    connectTimer_.setSingleShot(true);
    connectTimer_.setInterval(ConnectTimeoutMs);
    QObject::connect(&connectTimer_, &QTimer::timeout, receiver_.get(), [this] {
        trace(QStringLiteral("connect-timeout"));
        onStreamLost(QStringLiteral("连接超时"));
    });
    retryTimer_.setSingleShot(true);
    QObject::connect(&retryTimer_, &QTimer::timeout, receiver_.get(), [this] { load(); });
    stallTimer_.setSingleShot(true);
    stallTimer_.setTimerType(Qt::PreciseTimer);
    stallTimer_.setInterval(StallTimeoutMs);
    QObject::connect(&stallTimer_, &QTimer::timeout, receiver_.get(), [this] {
        trace(QStringLiteral("stall-timeout"));
        onStreamLost(QStringLiteral("接收数据超时"));
    });
    pollTimer_.setInterval(PollMs);
    QObject::connect(&pollTimer_, &QTimer::timeout, receiver_.get(), [this] { pollPosition(); });

    mpv_ = mpv_create();
    if (!mpv_)
        throw RuntimeError("the media engine could not be created");
    try {
        Configure(mpv_);
        if (mpv_initialize(mpv_) < 0)
            throw RuntimeError("the media engine could not be started");
        frames_ = std::make_unique<MpvFrames>(
            mpv_, [this](const QImage& frame, uint64_t ticket) { deliverFrame(frame, ticket); });
    } catch (...) {
        mpv_terminate_destroy(mpv_);
        throw;
    }
    mpv_observe_property(mpv_, 0, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_, 0, "dheight", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_, 0, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, 0, "cache-buffering-state", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_, 0, "current-ao", MPV_FORMAT_STRING);
    if (TraceEnabled())
        mpv_request_log_messages(mpv_, "warn");
    mpv_set_wakeup_callback(
        mpv_, [](void* self) { static_cast<MpvStream*>(self)->wakeUp(); }, this);
}

MpvStream::~MpvStream() {
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);  // no wake-up runs after this returns
    frames_.reset();                                  // the renderer goes before the engine
    mpv_terminate_destroy(mpv_);
    receiver_.reset();  // drops the calls still queued for it
}

void MpvStream::trace(const QString& event) const {
    Trace(prerolling_ ? QStringLiteral("preroll.") + event : event);
}

// ---- operations ----

void MpvStream::setPrerolling(bool on) {
    if (on == prerolling_)
        return;
    prerolling_ = on;
    int mute = on;
    mpv_set_property_async(mpv_, 0, "mute", MPV_FORMAT_FLAG, &mute);
    if (!on) {
        trace(QStringLiteral("state %1").arg(state_));
        trace(QStringLiteral("status ") + status_);
    }
}

void MpvStream::setVolume(int volume) {
    double value = std::clamp(volume, 0, 100);
    mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

void MpvStream::start(const QString& address, const RequestOptions& options) {
    address_ = address;
    requestOptions_ = options;
    retry_ = 0;
    load();
}

void MpvStream::stop() {
    if (phase_ != Phase::Idle)
        end(Phase::Stopped, QString());
}

void MpvStream::reset() {
    address_.clear();
    end(Phase::Idle, QString());
}

QImage MpvStream::picture() const {
    return keyed_ ? picture_ : QImage();
}

// ---- the stream's course ----

void MpvStream::load() {
    halt();
    attempt_ = NextSerial();
    phase_ = Phase::Connecting;
    if (silentAudio_ && !silentAudioChosen_) {
        const char* silent = "null";
        mpv_set_property_async(mpv_, 0, "ao", MPV_FORMAT_STRING, &silent);
        silentAudioChosen_ = true;
    }
    const QByteArray address = address_.toUtf8();
    const QByteArray options = FileOptions(requestOptions_);
    const char* command[] = {"loadfile", address.constData(), "replace",
                             options.isEmpty() ? nullptr : options.constData(), nullptr};
    mpv_command_async(mpv_, Tag(LoadReply, attempt_), command);
    connectTimer_.start();
    trace(QStringLiteral("load %1").arg(attempt_));
    refresh();
}

void MpvStream::onLoaded() {
    connectTimer_.stop();
    phase_ = Phase::Loaded;
    frames_->setTicket(attempt_);  // the frames from here on are this stream's, from a key frame on
    if (!prerolling_)
        frames_->traceNextFrame();
    trace(QStringLiteral("file-loaded"));
    pollPosition();
    pollTimer_.start();
    refresh();
}

void MpvStream::onFirstFrame() {
    keyed_ = true;
    trace(QStringLiteral("first-frame"));
    onStarted();
}

void MpvStream::onStarted() {
    // Ready once the first picture is decoded and mpv has started playing it.
    if (!keyed_ || !restarted_)
        return;
    retry_ = 0;  // the stream is back: a later break starts counting anew
    readyTurn_ = true;
    pollPosition();
    // Ready lasts until the event loop has turned once.
    QTimer::singleShot(0, receiver_.get(), [this, attempt = attempt_] {
        if (attempt == attempt_ && readyTurn_) {
            readyTurn_ = false;
            refresh();
        }
    });
    refresh();
}

void MpvStream::onStreamLost(const QString& why) {
    // A preroll that breaks is of no use any more; its channel starts afresh when chosen.
    const bool firstConnect = phase_ == Phase::Connecting && retry_ == 0;
    if (firstConnect || prerolling_ || retry_ >= ReconnectTries) {
        end(Phase::Ended, retry_ > 0 ? QStringLiteral("重新连接失败：") + why : why);
        return;
    }
    halt();  // the picture of the broken stream stays meanwhile
    ++retry_;
    phase_ = Phase::Connecting;
    retryTimer_.start(ReconnectDelayMs[retry_ - 1]);
    trace(QStringLiteral("retry %1 (%2)").arg(retry_).arg(why));
    refresh();
}

void MpvStream::end(Phase phase, const QString& reason) {
    halt();
    picture_ = QImage();
    if (pictureChanged)
        pictureChanged(QImage(), 0);
    phase_ = phase;
    reason_ = reason;
    refresh();
}

void MpvStream::halt() {
    connectTimer_.stop();
    retryTimer_.stop();
    stallTimer_.stop();
    pollTimer_.stop();
    if (entry_ >= 0 || phase_ == Phase::Connecting) {
        const char* command[] = {"stop", nullptr};
        mpv_command_async(mpv_, 0, command);
    }
    entry_ = -1;  // whatever mpv still says about it is no longer heard
    keyed_ = false;
    restarted_ = false;
    readyTurn_ = false;
    samples_.clear();
    frames_->setTicket(0);
}

void MpvStream::refresh() {
    int state = psUndefined;
    QString text;
    switch (phase_) {
        case Phase::Idle: break;
        case Phase::Connecting:
            state = psTransitioning;
            text = retry_ == 0 ? QStringLiteral("正在连接…")
                               : QStringLiteral("流已中断，正在重新连接（第 %1 次）…").arg(retry_);
            break;
        case Phase::Loaded:
            if (!keyed_ || !restarted_ || pausedForCache_) {
                state = psBuffering;
                text = pausedForCache_ && bufferPercent_ >= 0 ? QStringLiteral("正在缓冲 %1%").arg(bufferPercent_)
                                                              : QStringLiteral("正在缓冲…");
            } else if (readyTurn_) {
                state = psReady;
                text = QStringLiteral("准备就绪");
            } else {
                state = psPlaying;
                const int rate = bitRate();
                text = rate < 0 ? QStringLiteral("正在播放") : QStringLiteral("正在播放 %1 千比特/秒").arg(rate);
            }
            break;
        case Phase::Stopped:
            state = psStopped;
            text = QStringLiteral("已停止");
            break;
        case Phase::Ended:
            state = psStopped;
            text = reason_;
            break;
    }
    if (text == status_ && state == state_)
        return;
    if (state != state_) {
        state_ = state;
        trace(QStringLiteral("state %1").arg(state));
        if (state == psBuffering)
            stallTimer_.start();
        else
            stallTimer_.stop();
    }
    if (text != status_) {
        status_ = text;
        trace(QStringLiteral("status ") + text);
    }
    if (changed)
        changed();
}

// ---- bit rate ----

void MpvStream::pollPosition() {
    mpv_get_property_async(mpv_, Tag(PositionReply, attempt_), "stream-pos", MPV_FORMAT_INT64);
}

void MpvStream::addSample(int64_t bytes) {
    const qint64 now = clock_.elapsed();
    if (!samples_.empty() && bytes < samples_.back().bytes)
        samples_.clear();
    // Data still arriving while buffering is a slow stream, not a broken one.
    if (state_ == psBuffering && !samples_.empty() && bytes > samples_.back().bytes)
        stallTimer_.start();
    samples_.push_back({now, bytes});
    while (samples_.size() > 2 && now - samples_[1].ms >= RateWindowMs)
        samples_.pop_front();
    refresh();
}

int MpvStream::bitRate() const {
    if (samples_.size() < 2)
        return -1;
    const qint64 ms = samples_.back().ms - samples_.front().ms;
    if (ms <= 0)
        return -1;
    return qRound(double(samples_.back().bytes - samples_.front().bytes) * 8.0 / double(ms));  // bits per ms = kbit/s
}

// ---- from mpv's threads ----

void MpvStream::wakeUp() {
    if (!wakePending_.exchange(true))
        QMetaObject::invokeMethod(
            receiver_.get(), [this] { drainEvents(); }, Qt::QueuedConnection);
}

void MpvStream::deliverFrame(const QImage& frame, uint64_t ticket) {
    {
        std::lock_guard guard(frameLock_);
        newestFrame_ = frame;
        newestTicket_ = ticket;
    }
    if (!framePending_.exchange(true))
        QMetaObject::invokeMethod(
            receiver_.get(), [this] { takeFrame(); }, Qt::QueuedConnection);
}

void MpvStream::takeFrame() {
    framePending_ = false;
    QImage frame;
    uint64_t ticket = 0;
    {
        std::lock_guard guard(frameLock_);
        std::swap(frame, newestFrame_);
        ticket = newestTicket_;
    }
    if (phase_ != Phase::Loaded || ticket != attempt_ || frame.isNull())
        return;  // drawn for a stream that has been replaced since
    picture_ = frame;
    if (pictureChanged)
        pictureChanged(frame, attempt_);
    if (!keyed_)
        onFirstFrame();
}

void MpvStream::drainEvents() {
    wakePending_ = false;
    for (;;) {
        const mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*event);
    }
}

void MpvStream::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_COMMAND_REPLY:
            if (KindOf(event.reply_userdata) == LoadReply && AttemptOf(event.reply_userdata) == attempt_ &&
                phase_ == Phase::Connecting) {
                entry_ = event.error < 0 ? -1 : EntryIdOf(static_cast<mpv_event_command*>(event.data)->result);
                if (entry_ < 0)
                    onStreamLost(LoadErrorText(event.error));
            }
            break;
        case MPV_EVENT_GET_PROPERTY_REPLY: {
            const auto* property = static_cast<mpv_event_property*>(event.data);
            if (KindOf(event.reply_userdata) == PositionReply && AttemptOf(event.reply_userdata) == attempt_ &&
                phase_ == Phase::Loaded && event.error >= 0 && property->format == MPV_FORMAT_INT64)
                addSample(*static_cast<int64_t*>(property->data));
            break;
        }
        case MPV_EVENT_START_FILE:
            startedEntry_ = static_cast<mpv_event_start_file*>(event.data)->playlist_entry_id;
            break;
        case MPV_EVENT_FILE_LOADED:
            if (phase_ == Phase::Connecting && entry_ >= 0 && startedEntry_ == entry_)
                onLoaded();
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (phase_ == Phase::Loaded && !restarted_) {
                restarted_ = true;
                trace(QStringLiteral("playback-restart"));
                onStarted();
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto* ended = static_cast<mpv_event_end_file*>(event.data);
            if (entry_ < 0 || ended->playlist_entry_id != entry_)
                break;
            trace(QStringLiteral("end-file reason %1 error %2").arg(ended->reason).arg(ended->error));
            if (ended->reason == MPV_END_FILE_REASON_EOF)
                onStreamLost(QStringLiteral("流已结束"));
            else if (ended->reason == MPV_END_FILE_REASON_ERROR)
                onStreamLost(phase_ == Phase::Loaded ? QStringLiteral("网络错误，流已中断")
                                                     : LoadErrorText(ended->error));
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<mpv_event_property*>(event.data);
            const std::string_view name = property->name;
            const bool isInt = property->format == MPV_FORMAT_INT64;
            const int64_t number = isInt ? *static_cast<int64_t*>(property->data) : -1;
            if (name == "dwidth" || name == "dheight") {
                (name == "dwidth" ? videoWidth_ : videoHeight_) = isInt && number <= MaxVideoSide ? int(number) : 0;
                frames_->setSize(videoWidth_, videoHeight_);
            } else if (name == "paused-for-cache") {
                pausedForCache_ = property->format == MPV_FORMAT_FLAG && *static_cast<int*>(property->data);
                refresh();
            } else if (name == "cache-buffering-state") {
                bufferPercent_ = isInt ? int(number) : -1;
                refresh();
            } else if (name == "current-ao" && property->format == MPV_FORMAT_STRING) {
                // No sound device answered: later channels go straight to the silent
                // output instead of asking every sound system again (and letting
                // their libraries complain on standard error each time).
                silentAudio_ = std::string_view(*static_cast<char**>(property->data)) == "null";
            }
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* message = static_cast<mpv_event_log_message*>(event.data);
            trace(QStringLiteral("mpv %1: %2")
                      .arg(QString::fromUtf8(message->prefix), QString::fromUtf8(message->text).trimmed()));
            break;
        }
        default: break;
    }
}

}  // namespace platform
