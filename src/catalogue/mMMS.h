#pragma once
// The built-in channel catalogue and the channel last chosen from it.
#include "forms/collection.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace mMMS {

// Entry i is "name address" for channel i, sometimes with trailing spaces.
extern std::unique_ptr<forms::Collection> Channels;
extern QString SelectedChannel;
extern int SelectedIndex;  // a playlist may hold more channels than 16 bits count

void LoadChannels();
// The name a catalogue entry shows: its piece 0 split at single spaces.
QString DisplayName(const QString& entry);
// The stream address of a catalogue entry: its piece 1 split at single spaces.
// Raises SubscriptError when the entry has none.
QString StreamAddress(const QString& entry);
void ReleaseChannels();

// Points every channel of server `letter` (A to H) at `hostAndPort` for this
// run. Returns false, changing nothing, for an unknown letter or a host that
// is not a plain host name or address with an optional port.
bool SetServer(QChar letter, const QString& hostAndPort);

}  // namespace mMMS
