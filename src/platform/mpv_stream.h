#pragma once
// One libmpv instance and the course of one address on it: connecting,
// buffering until the first key frame, playing, reconnecting after a break,
// ending. Every call returns at once: commands go to mpv asynchronously, mpv's
// events come back as queued calls on the user interface thread, and
// playState / status read what those events left behind.
//
// The player (mpv_player.h) shows one stream's pictures and keeps a second,
// silent one for the channel it expects to be started next (a preroll); the
// two change roles when that channel is started.
#include "platform/media_player.h"

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

struct mpv_handle;
struct mpv_event;

namespace platform {

class MpvFrames;

class MpvStream {
public:
    enum class Phase {
        Idle,        // no address
        Connecting,  // loading, or waiting to try again after the stream broke
        Loaded,      // header read; buffering until a key frame, then playing
        Stopped,     // by the user
        Ended,       // failed, timed out or ended; the status says which
    };

    // `silentAudio` is shared by the streams of one player and outlives them:
    // once one of them found no sound device, the others use the silent output too.
    explicit MpvStream(bool& silentAudio);  // raises RuntimeError when mpv cannot be started
    ~MpvStream();
    MpvStream(const MpvStream&) = delete;
    MpvStream& operator=(const MpvStream&) = delete;

    // A preroll is silent, ends on the first break instead of reconnecting, and
    // marks its trace lines "preroll.". Turning it off traces the state and
    // status again as the player's own.
    void setPrerolling(bool on);
    void setVolume(int volume);  // 0..100

    // A fresh start: retries counted anew. The request settings go with every
    // load of this address, as mpv's per-file options.
    void start(const QString& address, const RequestOptions& options = {});
    void stop();   // by the user
    void reset();  // no address: idle

    const QString& address() const { return address_; }
    Phase phase() const { return phase_; }
    int playState() const { return state_; }
    const QString& status() const { return status_; }
    // The current load's latest clean picture (null before its first key
    // frame), and the serial that names this load.
    QImage picture() const;
    uint64_t serial() const { return attempt_; }

    // After playState or status changed; runs last in whatever changed them.
    std::function<void()> changed;
    // A new picture of load `serial`, or a null image when the picture goes.
    std::function<void(const QImage& picture, uint64_t serial)> pictureChanged;

private:
    void trace(const QString& event) const;
    void wakeUp();
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void deliverFrame(const QImage& frame, uint64_t ticket);  // render thread
    void takeFrame();

    void load();  // one attempt at the address
    void onLoaded();
    void onFirstFrame();
    void onStarted();
    void onStreamLost(const QString& why);
    void end(Phase phase, const QString& reason);
    void halt();          // no timers, mpv stopped, no new frames
    void refresh();       // recomputes playState and status
    int bitRate() const;  // kilobits per second over the last samples, -1 unknown
    void pollPosition();
    void addSample(int64_t bytes);

    bool& silentAudio_;
    mpv_handle* mpv_ = nullptr;
    std::unique_ptr<QObject> receiver_;  // where mpv's threads post their calls
    std::atomic<bool> wakePending_{false};
    std::mutex frameLock_;  // the newest frame, handed over from the render thread
    QImage newestFrame_;
    uint64_t newestTicket_ = 0;
    std::atomic<bool> framePending_{false};
    std::unique_ptr<MpvFrames> frames_;

    bool prerolling_ = false;
    QString address_;
    RequestOptions requestOptions_;
    Phase phase_ = Phase::Idle;
    QString reason_;
    uint64_t attempt_ = 0;       // serial of the current load; tags replies and frames
    int64_t entry_ = -1;         // mpv's playlist entry of the current load, once known
    int64_t startedEntry_ = -1;  // the entry mpv started last
    int retry_ = 0;              // 0, or which reconnection is under way
    bool keyed_ = false;         // this load's first frame (a key frame) has been decoded
    bool restarted_ = false;     // mpv has begun playing this load (its playback restart)
    bool readyTurn_ = false;     // key frame decoded, the first playing turn not yet run
    bool pausedForCache_ = false;
    bool silentAudioChosen_ = false;
    int videoWidth_ = 0, videoHeight_ = 0;
    int bufferPercent_ = -1;
    QImage picture_;  // the latest frame shown

    int state_ = 0;
    QString status_;

    struct Sample {
        qint64 ms;
        int64_t bytes;
    };
    std::deque<Sample> samples_;
    QElapsedTimer clock_;

    QTimer connectTimer_;  // gives up on a server that does not answer
    QTimer retryTimer_;    // the pause before a reconnection
    QTimer stallTimer_;    // gives up on a stream that stays without data
    QTimer pollTimer_;     // samples the bytes read, for the bit rate
};

}  // namespace platform
