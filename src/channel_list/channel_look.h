#pragma once
// What other rooms know of a channel (its health, the user's favourites, the
// programme guide), as the channel grid draws it in the channel's cell. A
// channel nothing is known of is drawn as a plain name.
#include <QString>
#include <functional>

namespace channel_list {

struct ChannelLook {
    bool dead = false;       // found dead: the name in grey, with a small mark before it
    bool favourite = false;  // a star before the name
    QString nowLine;         // the programme on now, small and grey under the name
    bool operator==(const ChannelLook&) const = default;
};

// How the grid asks for what is known of the channel of a catalogue index.
using ChannelFacts = std::function<ChannelLook(int index)>;

}  // namespace channel_list
