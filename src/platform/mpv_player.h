#pragma once
// The window's media player over libmpv. Every call returns at once: commands
// go to mpv asynchronously, mpv's events come back as queued calls on the user
// interface thread, and playState / status read what those events left behind.
// CreateMpvPlayer (media_player.h) makes it, its picture a child widget of the container.
#include "platform/media_player.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

struct mpv_handle;
struct mpv_event;

namespace platform {

class MpvFrames;
class VideoView;

class MpvPlayer : public MediaPlayer {
public:
    explicit MpvPlayer(PictureBox& container);
    ~MpvPlayer() override;

    void setEnableContextMenu(bool on) override { contextMenu_ = on; }
    void setUiMode(const QString& mode) override { uiMode_ = mode; }
    void setStretchToFit(bool on) override;

    int settingsVolume() const override { return volume_; }
    void setSettingsVolume(int volume) override;

    QString URL() const override { return url_; }
    void setURL(const QString& address) override;

    void controlsPlay() override;
    void controlsStop() override;

    int playState() const override { return state_; }
    QString status() const override { return status_; }

    void Move(float left, float top, float width, float height) override;

private:
    // Where the stream is; playState and status follow from it.
    enum class Phase {
        Idle,        // no address yet
        Connecting,  // loading, or waiting to try again after the stream broke
        Loaded,      // header read; buffering until a key frame, then playing
        Stopped,     // by the user
        Ended,       // failed, timed out or ended; `reason_` says which
    };

    void wakeUp();
    void drainEvents();
    void handleEvent(const mpv_event& event);
    void deliverFrame(const QImage& frame, uint64_t ticket);  // render thread
    void takeFrame();

    void startStream();      // a fresh start of the address: retries counted anew
    void load();             // one attempt at the address
    void onLoaded();
    void onFirstFrame();
    void onStarted();
    void onStreamLost(const QString& why);
    void end(Phase phase, const QString& reason);
    void halt();             // no timers, mpv stopped, no new frames
    void refresh();          // recomputes playState and status
    int bitRate() const;     // kilobits per second over the last samples, -1 unknown
    void pollPosition();
    void addSample(int64_t bytes);

    mpv_handle* mpv_ = nullptr;
    std::unique_ptr<QObject> receiver_;  // where mpv's threads post their calls
    std::atomic<bool> wakePending_{false};
    std::mutex frameLock_;               // the newest frame, handed over from the render thread
    QImage newestFrame_;
    uint64_t newestTicket_ = 0;
    std::atomic<bool> framePending_{false};
    std::unique_ptr<MpvFrames> frames_;
    QPointer<VideoView> view_;

    bool contextMenu_ = true;
    QString uiMode_ = QStringLiteral("full");
    int volume_ = 50;
    QString url_;

    Phase phase_ = Phase::Idle;
    QString reason_;
    uint64_t attempt_ = 0;        // serial of the current load; tags replies and frames
    int64_t entry_ = -1;          // mpv's playlist entry of the current load, once known
    int64_t startedEntry_ = -1;   // the entry mpv started last
    int retry_ = 0;               // 0, or which reconnection is under way
    bool keyed_ = false;          // this load's first frame (a key frame) has been decoded
    bool restarted_ = false;      // mpv has begun playing this load (its playback restart)
    bool readyTurn_ = false;      // key frame decoded, the first playing turn not yet run
    bool pausedForCache_ = false;
    bool silentAudio_ = false;  // no sound device answered: the silent output from now on
    bool silentAudioChosen_ = false;
    int videoWidth_ = 0, videoHeight_ = 0;
    int bufferPercent_ = -1;

    int state_ = psUndefined;
    QString status_;

    struct Sample { qint64 ms; int64_t bytes; };
    std::deque<Sample> samples_;
    QElapsedTimer clock_;

    QTimer connectTimer_;  // gives up on a server that does not answer
    QTimer retryTimer_;    // the pause before a reconnection
    QTimer stallTimer_;    // gives up on a stream that stays without data
    QTimer pollTimer_;     // samples the bytes read, for the bit rate
};

}  // namespace platform
