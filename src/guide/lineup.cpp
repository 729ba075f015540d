// The playlist's side of the programme guide: each channel's shift.
#include "guide/lineup.h"

#include <cmath>

namespace guide {

qint64 Lineup::shiftSeconds(int index) const {
    const Channel& c = channels[size_t(index)];
    return std::llround((c.hasShift ? c.shiftHours : shiftHours) * 3600);
}

}  // namespace guide
