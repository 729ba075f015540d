/*
 * Builds one stream from a Qt clock, an mpv engine and a course, forwarding the course's and
 * engine's callbacks to this stream's own, which may be unset. engine_ gets course_ before course_
 * is constructed, which holds because the engine does not call it during construction.
 */
#include "media/mpv/mpv_stream.h"

#include "media/hls_playlist.h"
#include "media/stream_timing.h"

namespace media {

MpvStream::MpvStream(bool& silentAudio)
    : clock_(CreateQtClock()), engine_(silentAudio, course_), course_(engine_, *clock_) {
    course_.changed = [this] {
        if (changed)
            changed();
    };
    engine_.pictureChanged = [this](uint64_t serial) {
        if (pictureChanged)
            pictureChanged(serial);
    };
}

void MpvStream::setPrerolling(bool on) {
    course_.setPrerolling(on);
}

void MpvStream::start(const QString& address, const RequestOptions& options) {
    // The options are set first because the course's loads read them; the address alone decides
    // the kind and its timing.
    engine_.setRequestOptions(options);
    const StreamKind kind = KindOf(address);
    course_.start(address, kind, TimingFor(kind));
}

}  // namespace media
