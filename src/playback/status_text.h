#pragma once
// The texts the toolbar shows on every tick: the player's status and the clock.
#include <QString>

// The player's status text with a rate in kilobits per second at its end
// ("… 300 " and the engine's media::BitRateUnit) rewritten to kilobytes per
// second ("… 38 KB/秒"): the eighth of the number read in the user's locale,
// rounded to the nearest, halves to even. Any other text, a rate standing alone without a piece before
// it, and a rate whose eighth does not fit 16 bits come back unchanged.
QString RewriteBitRate(const QString& status);

// The caption while a channel connects: its name, then the player's status ("湖南卫视：正在连接…").
QString ConnectingCaption(const QString& name, const QString& status);

// "H:M:S", each a plain decimal number without leading zeros (9:5:7).
QString ClockText(int hour, int minute, int second);
// The clock text of the current local time, each number read anew.
QString ClockText();
