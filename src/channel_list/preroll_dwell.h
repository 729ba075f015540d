#pragma once
// Instant channel change: when the pointer rests on a channel name of the
// list, the player is asked to preroll that channel's stream, so that a click
// on it shows a picture at once. The channel keys preroll through the same
// address.

namespace channel_list {

// How long the pointer rests on a channel name before its stream is prerolled.
constexpr int PrerollDwellMs = 400;

}  // namespace channel_list
