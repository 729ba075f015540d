#include "media/mpv/mpv_engine.h"

#include "media/hls_playlist.h"
#include "media/mpv/mpv_frames.h"
#include "system/heap_policy.h"
#include "system/trace.h"

#include <stdexcept>
#include <mpv/client.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <string_view>

namespace media {
namespace {

// Replies from mpv carry what they answer and the load they belong to.
enum ReplyKind : uint64_t {
    LoadReply = 1,
    PositionReply = 2,
    CacheReply = 3,
    TracksReply = 4,
    DroppedReply = 5,
    LateReply = 6
};
constexpr uint64_t Tag(ReplyKind kind, uint64_t serial) {
    return uint64_t(kind) << 56 | (serial & ((1ull << 56) - 1));
}
constexpr ReplyKind KindOf(uint64_t tag) {
    return ReplyKind(tag >> 56);
}
constexpr uint64_t SerialOf(uint64_t tag) {
    return tag & ((1ull << 56) - 1);
}

void SetOption(mpv_handle* mpv, const char* name, const char* value) {
    if (mpv_set_option_string(mpv, name, value) < 0)
        throw std::runtime_error(std::string("the media engine refused option ") + name);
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
        // Frames are converted and scaled on the processor, once, straight into
        // the window's pixels at the size shown, by libswscale (bilinear where
        // the size changes); zimg's high-quality path, mpv's default, costs
        // several times that and could not keep up with 1080p50. swscale's
        // fast path takes half the time again: its one shortcut, a colour
        // shared by each pair of pixels across, is no coarser than the colour
        // a 4:2:0 video carries at the size it is shown. It is set once, for
        // good: changed while a stream plays, mpv rebuilds the stream's
        // picture chain, which dropped a frame and held a start back 200 ms.
        {"sws-allow-zimg", "no"},
        {"sws-fast", "yes"},
        {"sws-scaler", "bilinear"},
        // Two decoding threads, for the two cores of the machines this player is
        // for: each thread keeps a frame of its own in flight (3 MB at 1080p) and
        // a context; mpv's default of one more than the cores cost 6 MB at 1080p
        // for no smoother picture, and one thread alone dropped frames of 1080p50
        // on a busy machine.
        {"vd-lavc-threads", "2"},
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

StreamError ErrorOf(int error) {
    switch (error) {
        case MPV_ERROR_LOADING_FAILED: return StreamError::CannotConnect;
        case MPV_ERROR_UNKNOWN_FORMAT: return StreamError::UnknownFormat;
        case MPV_ERROR_NOTHING_TO_PLAY: return StreamError::NothingToPlay;
        default: return StreamError::Other;
    }
}

// The value of `key` in a map node, or null.
const mpv_node* Field(const mpv_node& map, const char* key) {
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (std::strcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    }
    return nullptr;
}

int64_t EntryIdOf(const mpv_node& result) {
    const mpv_node* id = Field(result, "playlist_entry_id");
    return id && id->format == MPV_FORMAT_INT64 ? id->u.int64 : -1;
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

MpvEngine::MpvEngine(bool& silentAudio, StreamFacts& facts)
    : silentAudio_(silentAudio), facts_(facts), receiver_(std::make_unique<QObject>()) {
    static std::once_flag heapLimited;
    std::call_once(heapLimited, os::LimitHeapGrowth);
    mpv_ = mpv_create();
    if (!mpv_)
        throw std::runtime_error("the media engine could not be created");
    try {
        Configure(mpv_);
        if (mpv_initialize(mpv_) < 0)
            throw std::runtime_error("the media engine could not be started");
        frames_ = std::make_unique<MpvFrames>(mpv_, [this](uint64_t load) { takeFrame(load); });
    } catch (...) {
        mpv_terminate_destroy(mpv_);
        throw;
    }
    mpv_observe_property(mpv_, 0, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_, 0, "dheight", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_, 0, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, 0, "cache-buffering-state", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_, 0, "current-ao", MPV_FORMAT_STRING);
    mpv_observe_property(mpv_, 0, "video-bitrate", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, 0, "audio-bitrate", MPV_FORMAT_DOUBLE);
    if (os::TraceEnabled())
        mpv_request_log_messages(mpv_, "warn");
    mpv_set_wakeup_callback(
        mpv_, [](void* self) { static_cast<MpvEngine*>(self)->wakeUp(); }, this);
}

FrameSource& MpvEngine::frames() const {
    return *frames_;
}

MpvEngine::~MpvEngine() {
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);  // no wake-up runs after this returns
    frames_.reset();                                  // the renderer goes before the engine
    mpv_terminate_destroy(mpv_);
    receiver_.reset();  // drops the calls still queued for it
}

void MpvEngine::trace(const QString& event) const {
    os::TraceStream(facts_.prerolling(), event);
}

void MpvEngine::traceFrameCount(bool dropped, int64_t count) {
    int64_t& traced = dropped ? droppedTraced_ : lateTraced_;
    if (count == traced)
        return;
    traced = count;
    trace(QStringLiteral("%1 %2")
              .arg(dropped ? QStringLiteral("frames-dropped") : QStringLiteral("frames-late"))
              .arg(count));
}

// ---- commands ----

void MpvEngine::setSpare(bool on) {
    frames_->setTraced(!on);
    frames_->setShown(!on);
    int mute = on;
    mpv_set_property_async(mpv_, 0, "mute", MPV_FORMAT_FLAG, &mute);
}

void MpvEngine::setVolume(int volume) {
    double value = std::clamp(volume, 0, 100);
    mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &value);
}

uint64_t MpvEngine::load(const QString& address, StreamKind kind) {
    serial_ = NextSerial();
    kind_ = kind;
    loadState_ = LoadState::Opening;
    positionUnknown_ = false;
    droppedTraced_ = lateTraced_ = 0;
    tracksKnown_ = hasAudio_ = restarted_ = soundReported_ = false;
    if (videoTurnedOff_) {  // the track choice outlives a load: every load starts with its video
        const char* automatic = "auto";
        mpv_set_property_async(mpv_, 0, "vid", MPV_FORMAT_STRING, &automatic);
        videoTurnedOff_ = false;
    }
    if (silentAudio_ && !silentAudioChosen_) {
        const char* silent = "null";
        mpv_set_property_async(mpv_, 0, "ao", MPV_FORMAT_STRING, &silent);
        silentAudioChosen_ = true;
    }
    hlsStart_.cancel();
    demuxerFailed_.reset();
    loadFile(address);
    // An HLS address is loaded at once as it is, and fetched alongside: a media
    // playlist, by far the most common, pays nothing for the fetch; a master
    // playlist, whose every variant the demuxer would open, is replaced by its
    // start variant as soon as the fetch shows it, within the same load.
    if (kind == StreamKind::Hls) {
        const uint64_t serial = serial_;
        hlsStart_.find(address, requestOptions_, [this, serial, address](const QString& start) {
            if (serial != serial_ || loadState_ != LoadState::Opening)
                return;
            const std::optional<StreamError> failed = std::exchange(demuxerFailed_, std::nullopt);
            if (!start.isEmpty())
                facts_.answered();
            if (start.isEmpty())
                refuse(StreamError::CannotConnect);
            else if (start != address)
                loadFile(start);
            else if (failed)
                facts_.ended(StreamEnd::Failed, *failed);
        });
    }
    return serial_;
}

void MpvEngine::loadFile(const QString& address) {
    trace(QStringLiteral("loadfile ") + address);
    // HLS (checked, so an http(s) address): "av://hls:" hands the address to
    // libavformat's HLS demuxer as it is, without mpv's own fetch of the playlist
    // first to probe it (each on a connection of its own), and without a second
    // connection that reads the next segment ahead before the first plays: one
    // connection and two round trips less to the first picture. For this load only.
    const bool hls = kind_ == StreamKind::Hls;
    const QByteArray utf8 = ((hls ? QStringLiteral("av://hls:") : QString()) + address).toUtf8();
    QByteArray options = FileOptions(requestOptions_);
    if (hls)
        options += QByteArray(options.isEmpty() ? "" : ",") + "demuxer-lavf-o=http_multiple=0";
    const char* command[] = {"loadfile", utf8.constData(), "replace", options.isEmpty() ? nullptr : options.constData(),
                             nullptr};
    // A load replaced within the same serial (a master's variant) says nothing more: its
    // reply is told apart by its own tag, and its playlist entry is no longer heard.
    loadTag_ = NextSerial();
    entry_ = -1;
    frames_->expectLoad(serial_);
    mpv_command_async(mpv_, Tag(LoadReply, loadTag_), command);
}

void MpvEngine::refuse(StreamError error) {
    // The playlist fetch failed before the demuxer said anything: its verdict, whatever
    // it is later, is not heard, and the load under way ends.
    hlsStart_.cancel();
    entry_ = -1;
    const char* command[] = {"stop", nullptr};
    mpv_command_async(mpv_, 0, command);
    facts_.loadRefused(error);
}

void MpvEngine::halt() {
    hlsStart_.cancel();
    demuxerFailed_.reset();
    if (loadState_ != LoadState::None) {
        const char* command[] = {"stop", nullptr};
        mpv_command_async(mpv_, 0, command);
    }
    loadState_ = LoadState::None;
    entry_ = -1;  // whatever mpv still says about it is no longer heard
    hasPicture_ = false;
    frames_->close();
}

void MpvEngine::removePicture() {
    hasPicture_ = false;
    if (pictureChanged)
        pictureChanged(0);
}

void MpvEngine::measure() {
    // The demuxer of HLS reads its playlists and segments for itself: mpv knows
    // no stream position then, only how far its buffer reaches.
    if (positionUnknown_)
        mpv_get_property_async(mpv_, Tag(CacheReply, serial_), "demuxer-cache-time", MPV_FORMAT_DOUBLE);
    else
        mpv_get_property_async(mpv_, Tag(PositionReply, serial_), "stream-pos", MPV_FORMAT_INT64);
    // mpv's own counts of frames dropped and shown late, for the benchmarks' trace.
    if (os::TraceEnabled()) {
        mpv_get_property_async(mpv_, Tag(DroppedReply, serial_), "frame-drop-count", MPV_FORMAT_INT64);
        mpv_get_property_async(mpv_, Tag(LateReply, serial_), "vo-delayed-frame-count", MPV_FORMAT_INT64);
    }
}

void MpvEngine::playWithoutVideo() {
    if (loadState_ != LoadState::Loaded)
        return;
    const char* off = "no";
    mpv_set_property_async(mpv_, 0, "vid", MPV_FORMAT_STRING, &off);
    videoTurnedOff_ = true;
    trace(QStringLiteral("video-off"));
}

void MpvEngine::tracksRead(const mpv_node& list) {
    bool video = false, audio = false;
    if (list.format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < list.u.list->num; ++i) {
            const mpv_node& track = list.u.list->values[i];
            const mpv_node* type = Field(track, "type");
            const mpv_node* selected = Field(track, "selected");
            if (!type || type->format != MPV_FORMAT_STRING || !selected || selected->format != MPV_FORMAT_FLAG ||
                !selected->u.flag)
                continue;
            video |= std::strcmp(type->u.string, "video") == 0;
            audio |= std::strcmp(type->u.string, "audio") == 0;
        }
    }
    tracksKnown_ = true;
    hasAudio_ = audio;
    facts_.tracksFound(video, audio);
    reportSound();
}

// mpv starts playing once every track it plays is ready: from then on a sound track sounds.
void MpvEngine::reportSound() {
    if (!tracksKnown_ || !hasAudio_ || !restarted_ || soundReported_ || loadState_ != LoadState::Loaded)
        return;
    soundReported_ = true;
    facts_.firstFrame(Track::Audio);
}

// ---- from mpv's threads ----

void MpvEngine::wakeUp() {
    if (!wakePending_.exchange(true))
        QMetaObject::invokeMethod(
            receiver_.get(), [this] { drainEvents(); }, Qt::QueuedConnection);
}

void MpvEngine::takeFrame(uint64_t load) {
    if (loadState_ != LoadState::Loaded || load != serial_)
        return;  // a frame of a load that has been replaced since
    const bool first = !std::exchange(hasPicture_, true);
    if (pictureChanged)
        pictureChanged(serial_);
    if (first)
        facts_.firstFrame(Track::Video);
}

void MpvEngine::drainEvents() {
    wakePending_ = false;
    for (;;) {
        const mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        handleEvent(*event);
    }
}

void MpvEngine::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_COMMAND_REPLY:
            if (KindOf(event.reply_userdata) == LoadReply && SerialOf(event.reply_userdata) == loadTag_ &&
                loadState_ == LoadState::Opening) {
                entry_ = event.error < 0 ? -1 : EntryIdOf(static_cast<mpv_event_command*>(event.data)->result);
                if (entry_ < 0)
                    facts_.loadRefused(ErrorOf(event.error));
            }
            break;
        case MPV_EVENT_GET_PROPERTY_REPLY: {
            const auto* property = static_cast<mpv_event_property*>(event.data);
            if (SerialOf(event.reply_userdata) != serial_ || loadState_ != LoadState::Loaded)
                break;
            if (KindOf(event.reply_userdata) == PositionReply) {
                if (event.error >= 0 && property->format == MPV_FORMAT_INT64) {
                    facts_.bytesReceived(*static_cast<int64_t*>(property->data));
                } else if (event.error == MPV_ERROR_PROPERTY_UNAVAILABLE) {
                    positionUnknown_ = true;
                    measure();
                }
            } else if (KindOf(event.reply_userdata) == CacheReply && event.error >= 0 &&
                       property->format == MPV_FORMAT_DOUBLE) {
                facts_.mediaReceived(*static_cast<double*>(property->data),
                                     int64_t(std::max(videoBitRate_, 0.0) + std::max(audioBitRate_, 0.0)));
            } else if (KindOf(event.reply_userdata) == TracksReply && event.error >= 0 &&
                       property->format == MPV_FORMAT_NODE) {
                tracksRead(*static_cast<mpv_node*>(property->data));
            } else if ((KindOf(event.reply_userdata) == DroppedReply || KindOf(event.reply_userdata) == LateReply) &&
                       event.error >= 0 && property->format == MPV_FORMAT_INT64) {
                traceFrameCount(KindOf(event.reply_userdata) == DroppedReply, *static_cast<int64_t*>(property->data));
            }
            break;
        }
        case MPV_EVENT_START_FILE:
            startedEntry_ = static_cast<mpv_event_start_file*>(event.data)->playlist_entry_id;
            break;
        case MPV_EVENT_FILE_LOADED:
            if (loadState_ == LoadState::Opening && entry_ >= 0 && startedEntry_ == entry_) {
                loadState_ = LoadState::Loaded;
                mpv_get_property_async(mpv_, Tag(TracksReply, serial_), "track-list", MPV_FORMAT_NODE);
                facts_.loaded();
            }
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (loadState_ == LoadState::Loaded) {
                restarted_ = true;
                facts_.playbackStarted();
                reportSound();
            }
            break;
        case MPV_EVENT_END_FILE: {
            // mpv has closed the file's demuxer and decoders by now.
            os::ReturnFreeMemory();
            const auto* ended = static_cast<mpv_event_end_file*>(event.data);
            if (entry_ < 0 || ended->playlist_entry_id != entry_)
                break;
            trace(QStringLiteral("end-file reason %1 error %2").arg(ended->reason).arg(ended->error));
            if (ended->reason == MPV_END_FILE_REASON_ERROR && loadState_ == LoadState::Opening && hlsStart_.busy()) {
                // The demuxer gave up while the playlist fetch is under way: the fetch tells
                // a server that cannot be reached from one that answered something else.
                entry_ = -1;
                demuxerFailed_ = ErrorOf(ended->error);
                break;
            }
            hlsStart_.cancel();  // the demuxer's own verdict stands, not a later one of the playlist fetch
            if (ended->reason == MPV_END_FILE_REASON_EOF)
                facts_.ended(StreamEnd::Finished, StreamError::Other);
            else if (ended->reason == MPV_END_FILE_REASON_ERROR)
                facts_.ended(StreamEnd::Failed, ErrorOf(ended->error));
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<mpv_event_property*>(event.data);
            const std::string_view name = property->name;
            const bool isInt = property->format == MPV_FORMAT_INT64;
            const int64_t number = isInt ? *static_cast<int64_t*>(property->data) : -1;
            if (name == "dwidth" || name == "dheight") {
                (name == "dwidth" ? videoWidth_ : videoHeight_) = isInt ? number : 0;
                frames_->setVideoSize(videoWidth_, videoHeight_);
            } else if (name == "paused-for-cache") {
                pausedForCache_ = property->format == MPV_FORMAT_FLAG && *static_cast<int*>(property->data);
                facts_.waitingForData(pausedForCache_, bufferPercent_);
            } else if (name == "cache-buffering-state") {
                bufferPercent_ = isInt ? int(number) : -1;
                facts_.waitingForData(pausedForCache_, bufferPercent_);
            } else if (name == "video-bitrate" || name == "audio-bitrate") {
                (name == "video-bitrate" ? videoBitRate_ : audioBitRate_) =
                    property->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(property->data) : 0;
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

}  // namespace media
