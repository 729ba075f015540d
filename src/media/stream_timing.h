#pragma once
// How long a stream's course waits for each thing, in one place, so that a kind
// of stream can have its own: an HLS playlist refresh is not an MMS socket.
// HLS has its own connect timeout; every other kind has the default.
#include "media/stream_engine.h"

#include <QString>
#include <array>
#include <chrono>

namespace media {

using std::chrono::milliseconds;

// How many times a stream that breaks is opened again before the course gives up.
inline constexpr int Reconnections = 3;

struct StreamTiming {
    // A server that accepts the connection but sends no header is given up after this.
    milliseconds connectTimeout;
    // A server that answers nothing at all is given up after this, whatever the
    // kind: for a kind whose engine reports the server's first answer (HLS, once
    // its playlist arrived), the connect timeout counts from that answer.
    milliseconds answerTimeout;
    // A stream that breaks while playing is opened again after each of these pauses in turn.
    std::array<milliseconds, Reconnections> retryDelays;
    // A stream that waits for data this long without receiving a byte counts as broken.
    milliseconds stallTimeout;
    // The bit rate is the growth of the bytes read, sampled this often, over about this long.
    milliseconds pollPeriod;
    milliseconds rateWindow;
};

constexpr StreamTiming DefaultTiming{
    .connectTimeout = milliseconds(8000),
    .answerTimeout = milliseconds(8000),
    .retryDelays = {milliseconds(500), milliseconds(1000), milliseconds(2000)},
    .stallTimeout = milliseconds(20000),
    .pollPeriod = milliseconds(500),
    .rateWindow = milliseconds(2000),
};

// HLS counts its header read only once the demuxer has fetched the playlist
// and read into its first segment, and its segments last 2 to 10 s: once the
// playlist arrived (within the default's 8 s for the server's first answer),
// a 10 s segment over a link no faster than the stream takes 10 s more, with
// the default's 8 s beside it. Its stall
// time stays: a live playlist that plays adds a segment at least every 10 s,
// and the buffer's growth restarts the 20 s each time (the reconnections and
// the bit rate's sampling are as for every kind).
constexpr StreamTiming HlsTiming{
    .connectTimeout = milliseconds(18000),
    .answerTimeout = DefaultTiming.answerTimeout,
    .retryDelays = DefaultTiming.retryDelays,
    .stallTimeout = DefaultTiming.stallTimeout,
    .pollPeriod = DefaultTiming.pollPeriod,
    .rateWindow = DefaultTiming.rateWindow,
};

// The timing for a stream of `kind`.
inline StreamTiming TimingFor(StreamKind kind) {
    return kind == StreamKind::Hls ? HlsTiming : DefaultTiming;
}

}  // namespace media
