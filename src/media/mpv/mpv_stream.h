#pragma once
// One stream as the player holds it: a libmpv instance (mpv_engine.h) and the
// course of one address on it (stream_course.h), on Qt's clock. Every call
// returns at once: commands go to mpv asynchronously, mpv's events come back
// as facts on the user interface thread, and playState / status read what the
// course made of them.
//
// The player (mpv_player.h) shows one stream's pictures and keeps a second,
// silent one for the channel it expects to be started next (a preroll); the
// two change roles when that channel is started.
#include "media/mpv/mpv_engine.h"
#include "media/stream_clock.h"
#include "media/stream_course.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace media {

class MpvStream {
public:
    using Phase = StreamCourse::Phase;

    // `silentAudio`: see MpvEngine. Raises RuntimeError when mpv cannot be started.
    explicit MpvStream(bool& silentAudio);

    // A preroll is silent, ends on the first break instead of reconnecting, and
    // marks its trace lines "preroll.". Turning it off traces the state and
    // status again as the player's own.
    void setPrerolling(bool on);
    void setVolume(int volume) { engine_.setVolume(volume); }  // 0..100

    // A fresh start: retries counted anew. The request settings go with every
    // load of this address.
    void start(const QString& address, const RequestOptions& options = {});
    void stop() { course_.stop(); }    // by the user
    void reset() { course_.reset(); }  // no address: idle

    Phase phase() const { return course_.phase(); }
    int playState() const { return course_.playState(); }
    const QString& status() const { return course_.status(); }
    // Plays on its sound alone, without a picture of its own (see StreamCourse).
    bool playsWithoutPicture() const { return course_.playsWithoutPicture(); }
    // Whether the current load has a clean picture (from its first key frame
    // on), and the serial that names this load.
    bool hasPicture() const { return engine_.hasPicture(); }
    uint64_t serial() const { return engine_.serial(); }
    // Where the view draws this stream's pictures from.
    FrameSource& frames() const { return engine_.frames(); }

    // After playState or status changed; runs last in whatever changed them.
    std::function<void()> changed;
    // A new picture of load `serial` to draw from frames(), or 0 when the picture goes.
    std::function<void(uint64_t serial)> pictureChanged;

private:
    std::unique_ptr<StreamClock> clock_;
    MpvEngine engine_;  // reports to course_, which it does not call before it is made
    StreamCourse course_;
};

}  // namespace media
