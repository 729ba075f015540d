#pragma once
// The sources room: public playlists carry one channel several times, from
// different servers. Entries with the same tvg-id, or (without one) the same
// name once bracketed tags ("[HD]", "(1080p)", "【高清】") and case are set
// aside, are one channel with several sources, in the order of the file. The
// list shows such a channel once, under its first entry, and a start tries
// its sources in turn. Entries with a tvg-id are compared by it alone, and
// entries without one by name alone, so a name never joins an entry to a
// channel whose id says otherwise.
#include "catalogue/channel.h"
#include "channel_list/channel_grid.h"

#include <QString>
#include <functional>
#include <vector>

namespace sources {

// What makes two entries one channel: "id:" and the folded tvg-id, else
// "name:" and the folded name without its bracketed tags; empty for an entry
// whose name is tags alone (it stays a channel of its own).
QString SameChannelKey(const catalogue::Channel& channel);

// The catalogue in use seen as channels, each with its sources (catalogue
// indices, from 1). Without grouping (the built-in catalogue, --all-sources)
// every entry is a channel of its own and the catalogue is asked as it changes.
class SourceGroups {
public:
    SourceGroups() = default;  // no grouping
    // The `count` entries that `at` gives (indices from 1), grouped.
    static SourceGroups Grouped(int count, const std::function<catalogue::Channel(int index)>& at);

    // The rows the grid shows: the first entry of each channel. They ask this
    // object as it is when they are asked (it may be grouped anew meanwhile),
    // so it must outlive them.
    channel_list::ChannelRows Rows() const;
    int Channels() const;                         // how many channels the list shows
    int FirstAt(int position) const;              // the first entry of the channel at `position` (from 1)
    int PositionOf(int index) const;              // the position of the channel that entry `index` belongs to; 0: none
    int FirstOf(int index) const;                 // the first entry of the channel of entry `index`
    std::vector<int> SourcesOf(int index) const;  // every entry of the channel of entry `index`, in file order

private:
    bool grouped_ = false;
    std::vector<int> channelOf_;  // entry index - 1 -> its channel (from 0)
    std::vector<int> entries_;    // the entries, channel after channel, each channel's in file order
    std::vector<int> begin_;      // channel c's entries are entries_[begin_[c]] .. entries_[begin_[c + 1] - 1]
};

}  // namespace sources
