#pragma once
// The playlist's side of the programme guide: the channels as the playlist
// names them (the attributes tvg-id and tvg-name, the shown name, the
// channel's own tvg-shift) and the header's tvg-shift for all the others,
// with the readers of the two header attributes that concern the guide
// (x-tvg-url or url-tvg, and tvg-shift).
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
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

// A tvg-shift value in hours ("2", "-1.5", "+0.5"), or nothing when the text
// is not one or lies beyond a day either way.
std::optional<double> ParseShift(QStringView text);

// The guide addresses of an x-tvg-url (or url-tvg) value: separated by
// commas, trimmed, without empty ones and repeats, in their order.
QStringList GuideAddresses(QStringView attribute);

}  // namespace guide
