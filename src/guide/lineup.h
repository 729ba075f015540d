#pragma once
// The playlist's side of the programme guide: the channels as the playlist
// names them (the attributes tvg-id and tvg-name, the shown name, the
// channel's own tvg-shift) and the header's tvg-shift for all the others.
// (The playlist parser reads those attributes, and the header's guide
// addresses.)
#include <QString>
#include <vector>

namespace guide {

struct Channel {
    QString tvgId, tvgName, name;
    double shiftHours = 0;  // the entry's tvg-shift, when hasShift
    bool hasShift = false;
};

struct Lineup {
    std::vector<Channel> channels;  // in the playlist's order; guide channel indices are these
    double shiftHours = 0;          // the header's tvg-shift
    // Seconds to add to the guide's times for channel `index`: its own shift
    // when it has one, else the header's.
    qint64 shiftSeconds(int index) const;
};

}  // namespace guide
