// The catalogue in use: the built-in entries or a playlist's channels.
#include "catalogue/catalogue.h"

#include "catalogue/mMMS.h"
#include "forms/errors.h"

#include <optional>

namespace catalogue {

namespace {

// Empty while the built-in entries are in use.
std::optional<std::vector<PlaylistChannel>>& playlist() {
    static std::optional<std::vector<PlaylistChannel>> inUse;
    return inUse;
}

const PlaylistChannel& channel(int16_t index) {
    const std::vector<PlaylistChannel>& channels = *playlist();
    if (index < 1 || index > int(channels.size()))
        throw forms::SubscriptError("no such channel");
    return channels[size_t(index - 1)];
}

}  // namespace

int Count() {
    return playlist() ? int(playlist()->size()) : mMMS::Channels->Count();
}

QString Name(int16_t index) {
    return playlist() ? channel(index).name : mMMS::DisplayName(mMMS::Channels->Item(index));
}

QString Address(int16_t index) {
    return playlist() ? channel(index).address : mMMS::StreamAddress(mMMS::Channels->Item(index));
}

QString Entry(int16_t index) {
    return playlist() ? channel(index).address : mMMS::Channels->Item(index);
}

QString EntryAddress(const QString& entry) {
    return playlist() ? entry : mMMS::StreamAddress(entry);
}

QString EntryName(const QString& entry) {
    if (!playlist())
        return mMMS::DisplayName(entry);
    for (const PlaylistChannel& c : *playlist()) {
        if (c.address == entry)
            return c.name;
    }
    return QString();
}

media::RequestTable Requests() {
    media::RequestTable table;
    if (playlist()) {
        for (const PlaylistChannel& c : *playlist())
            if (!c.userAgent.isEmpty() || !c.referrer.isEmpty())
                table.insert(c.address, {c.userAgent, c.referrer});
    }
    return table;
}

bool IsPlaylist() {
    return playlist().has_value();
}

void UsePlaylist(std::vector<PlaylistChannel> channels) {
    if (channels.empty() || channels.size() > size_t(MaxChannels))
        throw forms::RuntimeError("a playlist in use holds 1 to 32767 channels");
    playlist() = std::move(channels);
}

void UseBuiltIn() {
    playlist().reset();
}

}  // namespace catalogue
