#pragma once
// What a stream's course (stream_course.h) and the engine that plays the
// stream say to each other, in words of neither: the course asks the engine to
// load, halt and measure; the engine answers with neutral facts about the load
// under way. Only the engine's adapter (mpv_engine.h) knows libmpv.
#include <QString>
#include <cstdint>

namespace media {

// Why the engine could not load a stream, or why it broke.
enum class StreamError {
    CannotConnect,  // the server could not be reached or would not serve
    UnknownFormat,  // what came is no stream the engine knows
    NothingToPlay,  // a stream without anything to play
    Other,
};

// How a stream came to an end by itself.
enum class StreamEnd {
    Finished,  // the server ended it
    Failed,    // a StreamError ended it
};

// The kinds of track a stream may carry. A stream is under way once the first
// frame of its leading track is decoded: the video's first key frame, or the
// first sound of a stream without video (or whose video does not come).
enum class Track { Video, Audio };

// The kind of stream an address names, decided once for each start: the
// engine loads an HLS playlist its own way, and the course gives it its own timing.
enum class StreamKind { Hls, Other };

// The commands of the course; each returns at once.
class StreamEngine {
public:
    virtual ~StreamEngine() = default;
    // Replaces whatever the engine plays with `address`; returns the serial that
    // names this load. Facts about it follow until the next halt or load.
    virtual uint64_t load(const QString& address, StreamKind kind) = 0;
    // Stops the load under way; nothing more is heard of it. Its picture stays on screen.
    virtual void halt() = 0;
    // The picture goes from the screen.
    virtual void removePicture() = 0;
    // Asks how much has been read so far; the answer comes as bytesReceived, or
    // as mediaReceived for a stream whose read position is not known.
    virtual void measure() = 0;
    // The load goes on with its sound alone: the engine stops waiting for a
    // video whose frames do not come.
    virtual void playWithoutVideo() = 0;
    // The stream becomes the silent spare that prerolls a channel (muted, its
    // pictures not traced), or the shown one again.
    virtual void setSpare(bool on) = 0;
};

// The facts the engine reports about the current load, on the course's thread.
class StreamFacts {
public:
    virtual ~StreamFacts() = default;
    // The engine refused the address, or could not open it.
    virtual void loadRefused(StreamError error) = 0;
    // The server answered (an HLS playlist arrived); the header may take longer.
    virtual void answered() = 0;
    // The stream's header is read and data flows.
    virtual void loaded() = 0;
    // Which tracks the stream plays, once after loaded (at any time before or
    // after the first frames).
    virtual void tracksFound(bool video, bool audio) = 0;
    // The first frame of `track` is decoded (for video, a key frame, now on
    // screen; for audio, the sound is playing).
    virtual void firstFrame(Track track) = 0;
    // Playback has (re)started from what is buffered.
    virtual void playbackStarted() = 0;
    // Whether playback waits for data, and how full the buffer is (percent, -1 unknown).
    virtual void waitingForData(bool waiting, int bufferPercent) = 0;
    // The stream's read position in bytes, answering measure.
    virtual void bytesReceived(int64_t position) = 0;
    // Answering measure for a stream whose demuxer reads for itself (HLS), so
    // that no read position is known: how far its buffer reaches in the
    // stream's time (seconds; it grows as data arrives), and the bit rate its
    // tracks declare (bits per second, 0 when unknown).
    virtual void mediaReceived(double bufferedUntil, int64_t declaredBitRate) = 0;
    // The stream ended by itself; `error` says why when it failed.
    virtual void ended(StreamEnd end, StreamError error) = 0;
    // Whether the stream is the spare that prerolls (its trace lines are marked "preroll.").
    virtual bool prerolling() const = 0;
};

}  // namespace media
