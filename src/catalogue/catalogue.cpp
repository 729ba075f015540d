// The catalogue in use: the built-in entries or a playlist's channels.
#include "catalogue/catalogue.h"

#include "catalogue/mMMS.h"
#include "catalogue/playlist_parser.h"
#include "forms/errors.h"

namespace catalogue {

namespace {

// Channels and header kept together, so one assignment replaces both.
struct Playlist {
    std::vector<Channel> channels;
    PlaylistHeader header;
};

// Empty while the built-in entries are in use.
std::optional<Playlist>& playlist() {
    // Function-local static: empty means the built-in entries are in use.
    static std::optional<Playlist> inUse;
    return inUse;
}

// Called only when a playlist is in use; index 1 reads channels[0], and 0 or Count()+1 raises
// SubscriptError.
const Channel& channel(int index) {
    const std::vector<Channel>& channels = playlist()->channels;
    if (index < 1 || index > int(channels.size()))
        throw forms::SubscriptError("no such channel");
    return channels[size_t(index - 1)];
}

}  // namespace

int Count() {
    // The built-in count comes from mMMS::Channels, which LoadChannels fills.
    return playlist() ? int(playlist()->channels.size()) : mMMS::Channels->Count();
}

Channel At(int index) {
    if (playlist())
        return channel(index);
    // A built-in record holds only a name and an address; every other field stays empty.
    const QString& entry = mMMS::Channels->Item(index);
    Channel builtIn;
    builtIn.name = mMMS::DisplayName(entry);
    builtIn.address = mMMS::StreamAddress(entry);
    return builtIn;
}

QString Name(int index) {
    return playlist() ? channel(index).name : mMMS::DisplayName(mMMS::Channels->Item(index));
}

QString Address(int index) {
    return playlist() ? channel(index).address : mMMS::StreamAddress(mMMS::Channels->Item(index));
}

QString Entry(int index) {
    // For the built-in entries the whole entry text, trailing spaces included.
    return playlist() ? channel(index).address : mMMS::Channels->Item(index);
}

media::RequestTable Requests() {
    media::RequestTable table;
    if (playlist()) {
        // Only channels with a User-Agent or Referer go into the table, keyed by address.
        for (const Channel& c : playlist()->channels)
            if (!c.requests.userAgent.isEmpty() || !c.requests.referrer.isEmpty())
                table.insert(c.address, c.requests);
    }
    return table;
}

bool IsPlaylist() {
    return playlist().has_value();
}

const PlaylistHeader& Header() {
    // A static empty header, so the reference returned stays valid while the built-in entries are
    // in use.
    static const PlaylistHeader none;
    return playlist() ? playlist()->header : none;
}

void UsePlaylist(std::vector<Channel> channels, PlaylistHeader header) {
    // An empty or oversized list raises before anything changes, so the catalogue in use stays as
    // it was.
    if (channels.empty() || channels.size() > size_t(MaxChannels))
        throw forms::RuntimeError("a playlist in use holds at least one channel and at most MaxChannels");
    playlist() = Playlist{std::move(channels), std::move(header)};
}

void UseBuiltIn() {
    playlist().reset();
}

}  // namespace catalogue
