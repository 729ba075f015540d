#pragma once
// The adapter to libmpv, the only code besides the frame renderer that speaks
// to it: one mpv instance configured for live streams, the course's commands
// (stream_engine.h) sent to it asynchronously, and mpv's events turned into
// neutral facts about the current load for the course. Events and the news of
// frames come back from mpv's threads as queued calls on the user interface
// thread, so every call here returns at once and every fact arrives on that
// thread.
// An HLS master playlist starts on one variant that the adapter picks itself
// (hls_start.h), not on all of them as mpv's demuxer would: the address is
// loaded at once and, when the adapter's own fetch shows a master, replaced
// by that variant within the same load.
#include "media/frame_source.h"
#include "media/hls_start.h"
#include "media/media_player.h"
#include "media/stream_engine.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;
struct mpv_node;

namespace media {

class MpvFrames;

class MpvEngine : public StreamEngine {
public:
    // `silentAudio` is shared by the engines of one player and outlives them:
    // once one of them found no sound device, the others use the silent output
    // too. `facts` hears about every load; it is not called before this returns.
    // Raises RuntimeError when mpv cannot be started.
    MpvEngine(bool& silentAudio, StreamFacts& facts);
    ~MpvEngine() override;
    MpvEngine(const MpvEngine&) = delete;
    MpvEngine& operator=(const MpvEngine&) = delete;

    void setVolume(int volume);  // 0..100
    // The request settings of the loads from now on (mpv's per-file options).
    void setRequestOptions(const RequestOptions& options) { requestOptions_ = options; }

    uint64_t load(const QString& address, StreamKind kind) override;
    void halt() override;
    void removePicture() override;
    void measure() override;
    void playWithoutVideo() override;
    // A spare is muted, and its pictures are not traced.
    void setSpare(bool on) override;

    // Whether the current load has a clean picture (from its first key frame
    // on), and the serial that names this load.
    bool hasPicture() const { return hasPicture_; }
    uint64_t serial() const { return serial_; }
    // Where the view draws this engine's pictures from.
    FrameSource& frames() const;

    // A new picture of load `serial` to draw from frames(), or 0 when the picture goes.
    std::function<void(uint64_t serial)> pictureChanged;

private:
    void trace(const QString& event) const;
    void loadFile(const QString& address);  // mpv's load of what `load` starts on, of the load's kind
    void refuse(StreamError error);         // the current load, refused before mpv's verdict
    void wakeUp();
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void takeFrame(uint64_t load);  // a new frame of `load`, reported by the renderer
    void tracksRead(const mpv_node& list);
    void reportSound();
    void traceFrameCount(bool dropped, int64_t count);  // a count of frames dropped or late, when it changed

    // Where the current load is: none (halted), opening, or loaded (header read).
    enum class LoadState { None, Opening, Loaded };

    bool& silentAudio_;
    StreamFacts& facts_;
    mpv_handle* mpv_ = nullptr;
    std::unique_ptr<QObject> receiver_;  // where mpv's threads post their calls
    std::atomic<bool> wakePending_{false};
    std::unique_ptr<MpvFrames> frames_;

    HlsStart hlsStart_;                    // where an HLS address starts, before mpv loads it
    StreamKind kind_ = StreamKind::Other;  // of the current load
    bool silentAudioChosen_ = false;
    RequestOptions requestOptions_;
    LoadState loadState_ = LoadState::None;
    uint64_t serial_ = 0;   // of the current load; tags replies and frames
    uint64_t loadTag_ = 0;  // tags the reply to the latest loadfile
    // The demuxer's verdict on an HLS load that failed while its playlist fetch was under way.
    std::optional<StreamError> demuxerFailed_;
    int64_t entry_ = -1;           // mpv's playlist entry of the current load, once known
    int64_t startedEntry_ = -1;    // the entry mpv started last
    bool tracksKnown_ = false;     // the current load's tracks are read
    bool hasAudio_ = false;        // the current load plays a sound track
    bool restarted_ = false;       // mpv has started playing the current load
    bool soundReported_ = false;   // its first sound is reported
    bool videoTurnedOff_ = false;  // mpv plays without video until the next load
    bool pausedForCache_ = false;
    bool positionUnknown_ = false;                // the current load has no stream position (HLS)
    double videoBitRate_ = 0, audioBitRate_ = 0;  // bits per second, as the tracks declare them
    int bufferPercent_ = -1;
    int64_t droppedTraced_ = 0, lateTraced_ = 0;  // the current load's counts last traced
    int64_t videoWidth_ = 0, videoHeight_ = 0;
    bool hasPicture_ = false;  // the current load has shown a frame
};

}  // namespace media
