#pragma once
// The course of one address on a stream engine, free of any engine: the facts
// the engine reports (stream_engine.h) become the player's states and status;
// the course gives up on a server that does not answer, reconnects a stream
// that breaks, gives up on one that stays without data, and measures the bit
// rate, all on the timing of the stream's kind (stream_timing.h). Every call
// returns at once; time comes from a StreamClock.
//
// States, in order: 9 while connecting (or waiting to reconnect), 6 from the
// header until the stream plays (and whenever playback waits for data), 10 for
// one turn of the event loop once it plays, 3 while it plays, 1 when stopped,
// failed or ended, 0 without an address.
//
// A stream plays once its leading track does: the video from its first key
// frame on; a stream without video from its first sound. A video that has not
// shown a key frame within the stall time gives the lead to the sound (the
// engine is told to stop waiting for it when the sound waits too); frames that
// come later are shown all the same.
#include "media/stream_clock.h"
#include "media/stream_engine.h"
#include "media/stream_status.h"
#include "media/stream_timing.h"

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace media {

class StreamCourse : public StreamFacts {
public:
    enum class Phase {
        Idle,        // no address
        Connecting,  // loading, or waiting to try again after the stream broke
        Loaded,      // header read; buffering until the first picture, then playing
        Stopped,     // by the user
        Ended,       // failed, timed out or ended; the status says which
    };

    StreamCourse(StreamEngine& engine, StreamClock& clock);

    // A preroll ends on the first break instead of reconnecting, and marks its
    // trace lines "preroll.". Turning it off traces the state and status again
    // as the player's own.
    void setPrerolling(bool on);

    // A fresh start (retries counted anew) of a stream of `kind`, on its timing.
    void start(const QString& address, StreamKind kind, const StreamTiming& timing);
    void stop();   // by the user
    void reset();  // no address: idle

    Phase phase() const { return phase_; }
    int playState() const { return state_; }
    const QString& status() const { return status_; }
    // The stream plays (or reconnects after playing) on its sound, without a
    // picture of its own. A change of it also runs `changed`.
    bool playsWithoutPicture() const { return withoutPicture_; }

    // After playState or status changed; runs last in whatever changed them.
    std::function<void()> changed;

    void loadRefused(StreamError error) override;
    void answered() override;
    void loaded() override;
    void tracksFound(bool video, bool audio) override;
    void firstFrame(Track track) override;
    void playbackStarted() override;
    void waitingForData(bool waiting, int bufferPercent) override;
    void bytesReceived(int64_t position) override;
    void mediaReceived(double bufferedUntil, int64_t declaredBitRate) override;
    void ended(StreamEnd end, StreamError error) override;
    bool prerolling() const override { return prerolling_; }

private:
    void trace(const QString& event) const;
    void load();  // one attempt at the address
    // The connect alarm from now: the time for the first answer, or once it came the time for the header.
    void startConnectAlarm();
    void onStarted();
    void videoLate();
    void streamLost(StatusReason why);
    void end(Phase phase, StatusReason reason);
    void halt();          // no alarms, the engine stopped
    void dataArrived();   // while buffering: a slow stream, not a broken one
    void refresh();       // recomputes playState and status
    int bitRate() const;  // kilobits per second over the last samples, -1 unknown

    StreamEngine& engine_;
    StreamClock& clock_;
    StreamTiming timing_ = DefaultTiming;

    bool prerolling_ = false;
    QString address_;
    StreamKind kind_ = StreamKind::Other;
    bool answered_ = false;  // the server's first answer came during this attempt
    Phase phase_ = Phase::Idle;
    StatusReason reason_ = StatusReason::None;  // why it ended
    uint64_t load_ = 0;                         // the engine's serial of the current load
    int retry_ = 0;                             // 0, or which reconnection is under way
    bool keyed_ = false;                        // this load's first picture (a key frame) is decoded
    bool audio_ = true;                         // this load has a sound track (until its tracks are known)
    bool sounded_ = false;                      // this load's sound plays
    bool soundLeads_ = false;                   // this load plays on its sound: no video, or it came too late
    bool withoutPicture_ = false;               // playing on sound alone, kept through reconnections
    bool restarted_ = false;                    // the engine has begun playing this load
    bool started_ = false;                      // this load plays (its leading track has begun)
    bool readyTurn_ = false;                    // first picture playing, the first playing turn not yet run
    bool waiting_ = false;                      // playback waits for data
    int bufferPercent_ = -1;

    int state_ = 0;
    QString status_;

    struct Sample {
        milliseconds at;
        int64_t bytes;
    };
    std::deque<Sample> samples_;
    // For a stream without a read position: how far its buffer reached at the
    // last answer, and the bit rate its tracks declare (kilobits per second, -1 unknown).
    std::optional<double> bufferedUntil_;
    int declaredRate_ = -1;

    std::unique_ptr<Alarm> connectAlarm_;  // gives up on a server that does not answer
    std::unique_ptr<Alarm> retryAlarm_;    // the pause before a reconnection
    std::unique_ptr<Alarm> stallAlarm_;    // gives up on a stream that stays without data
    std::unique_ptr<Alarm> videoAlarm_;    // gives the lead to the sound when the video does not come
    std::unique_ptr<Alarm> pollAlarm_;     // samples the bytes read, for the bit rate
    std::unique_ptr<Alarm> readyAlarm_;    // ends the ready turn
};

}  // namespace media
