#pragma once
// The guide's words on screen: the now/next line of a channel and the count
// of channels the guide covers.
#include "guide/guide.h"

#include <QString>
#include <QTimeZone>

namespace guide {

// "正在播放 HH:MM–HH:MM title · 下一个 HH:MM title" (on now …, next …) in
// `zone` (the local one for the window); either half alone when the other is
// unknown; empty when both are.
QString NowNextCaption(const NowNext& programmes, const QTimeZone& zone = QTimeZone::systemTimeZone());

// "节目单：812 / 1204 个频道": channels with a guide of all channels.
QString CoverageCaption(int matched, int total);

}  // namespace guide
