#pragma once
// What the user keeps of a playlist from one run to the next, in the settings
// file beside the remembered playlist: its favourites in the order they were
// marked, the channel played last and the one before it, and the group and
// page the list was on. Kept per playlist (by where it was read from); the
// built-in catalogue is kept as one more. A channel is kept by its address
// and its name, and found again in a reloaded list by its address, else by
// its name.
//
// A settings file that cannot be read, or that a later version wrote, is left
// as it is: it is neither read nor written, and one line on standard error
// says so.
#include <QString>
#include <vector>

namespace catalogue {

struct ChannelKey {
    QString address, name;
    bool operator==(const ChannelKey&) const = default;
};

// The key of channel `index` of the catalogue in use.
ChannelKey KeyOf(int index);
// The indices of the channels of the catalogue in use that `keys` name: by
// address first, then by name; 0 for a key that names none.
std::vector<int> FindChannels(const std::vector<ChannelKey>& keys);

class PlaylistMemory {
public:
    // What was kept of the playlist read from `source` (empty: the built-in catalogue).
    void load(const QString& source);

    std::vector<ChannelKey> favourites;
    ChannelKey lastChannel, previousChannel;
    QString group;  // the group the list was on, empty for all
    int page = 1;

    // Writes it to the settings file (unless that file is one not to be touched).
    void save() const;

private:
    QString key_;  // the playlist's section in the settings file
    bool writable_ = true;
};

}  // namespace catalogue
