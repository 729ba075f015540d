#pragma once
// A programme guide of real size for the benchmarks, written piece by piece
// as XMLTV (and gzip-packed beside it), with the playlist it belongs to:
// half-hour programmes on every channel from 2024-03-10 00:00 +0800. One
// channel of the playlist in ten is not in the guide; of the others a
// quarter each are found by their tvg-id, by their tvg-id in other letter
// case, by their tvg-id with a feed ("@HD"), and by their display name.
#include "catalogue/channel.h"

#include <QString>
#include <vector>

namespace generated {

struct Shape {
    int channels, days, descriptionLength;
};

// "Now" for reading the guide: a day and a half after its first programme.
constexpr qint64 Now = 1710000000 + 36 * 3600;

// The playlist's channels.
std::vector<catalogue::Channel> Playlist(int channels);

// Writes the guide as XML to `plain` and gzip-packed to `packed`.
void WriteGuide(const Shape& shape, const QString& plain, const QString& packed);

// A figure of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKb(const char* key);

}  // namespace generated
