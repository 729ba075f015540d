#pragma once
// The guide's words on screen: the now/next line of a channel and the count
// of channels the guide covers.
#include "guide/guide.h"

#include <QString>
#include <QTimeZone>

namespace guide {

// "HH:MM–HH:MM title · next HH:MM title" in `zone` (the local one for the
// window); either half alone when the other is unknown; empty when both are.
QString NowNextCaption(const NowNext& programmes, const QTimeZone& zone = QTimeZone::systemTimeZone());

// "节目单：812 / 1204 个频道": channels with a guide of all channels.
QString CoverageCaption(int matched, int total);

}  // namespace guide
