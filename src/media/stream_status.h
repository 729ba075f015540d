#pragma once
// The words of a stream's status, in one place: where the stream is on its
// course (a phase), why it stopped when it did not stop by the user (a
// reason), and the one figure some phases show.
#include <QString>
#include <QStringView>

namespace media {

enum class StatusPhase {
    None,             // no address: no text
    Connecting,       // the first attempt at the address
    Reconnecting,     // after a break; the figure is which reconnection
    Buffering,        // the figure is how full the buffer is in percent, -1 unknown
    Ready,            // the first picture is there; playing begins
    Playing,          // the figure is the bit rate in kilobits per second, -1 unknown
    Stopped,          // by the user
    Failed,           // the reason says why
    ReconnectFailed,  // the reconnections ran out; the reason says why the last one failed
};

enum class StatusReason {
    None,
    ConnectTimeout,  // no header came in time
    NoData,          // no byte came in time while waiting for data
    Finished,        // the server ended the stream
    NetworkBroken,   // the connection broke while playing
    CannotConnect,
    UnknownFormat,
    NothingToPlay,
    CannotPlay,  // any other failure
};

// The unit of the bit rate the status shows; the window rewrites it (playback/status_text.h).
inline constexpr QStringView BitRateUnit = u"千比特/秒";

// The number, a space, the unit: what the window rewrites.
QString BitRatePhrase(int kilobitsPerSecond);

QString ReasonText(StatusReason reason);
QString StatusText(StatusPhase phase, StatusReason reason = StatusReason::None, int figure = -1);

}  // namespace media
