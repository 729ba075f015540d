#pragma once
// The next request an HLS check makes after reading a playlist: a master's
// first variant, or a media playlist's first segment -- the same first steps
// the engine takes to start it.
#include <QByteArray>
#include <QUrl>

namespace health {

struct PlaylistStep {
    enum class Kind { None, Variant, Segment };
    Kind kind = Kind::None;  // None: no #EXTM3U first, or nothing to fetch over HTTP
    QUrl url;                // resolved against the playlist's own address
    bool encrypted = false;  // the segment is encrypted (#EXT-X-KEY), so its bytes show no format
};

// The step after `playlist` (its bytes, possibly cut short), fetched from `base`.
PlaylistStep NextStep(const QByteArray& playlist, const QUrl& base);

}  // namespace health
