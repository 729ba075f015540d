#pragma once
// Changing channel like a television: a key steps to the next or previous
// channel of the list while the list is hidden, passing over channels found
// dead, and the channel after it in the same direction is prerolled, so that
// the next press in a row shows its picture at once.
#include <QString>
#include <cstdint>

class frm_Play;

// How long after the last channel key a preroll it asked for is ended, so that
// a user who settles on a channel costs no extra bandwidth.
constexpr int KeyPrerollMs = 10000;

// The catalogue entry `step` places after entry `index` (before it for a
// negative step) among `count` entries, wrapping at both ends; from none
// (index 0) the first entry is the next one and the last the previous one.
int SteppedIndex(int index, int step, int count);

// What the caption shows when a key or a number changes to the channel at
// list position `position` whose first entry is `index`: "12 河北体育频道".
QString ChannelCaption(int position, int index);

// How long after the last digit a typed channel number starts its channel.
constexpr int ChannelNumberMs = 1500;

// Starts the channel `step` places from the one last chosen (1 next, -1
// previous) as a click on its name would, without showing the list, and
// prerolls the one after it in the same direction. Channels found dead are
// passed over, and the caption says how many.
void StepChannel(frm_Play& form, int step);
