// Reading a playlist from any bytes. The first byte says where the playlist
// came from ('N' the network, anything else a local file); the rest is the
// playlist. Whatever the bytes, the load ends, keeps at most 32767 channels,
// each with a name to show and an address the playlist may name, and request
// settings that cannot add a line to a request.
#include "catalogue/playlist_parser.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

namespace {

bool hasControl(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const auto origin = data[0] == 'N' ? catalogue::Origin::Network : catalogue::Origin::Local;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString own = origin == catalogue::Origin::Network ? QStringLiteral("http://127.0.0.1/list.m3u8")
                                                             : QStringLiteral("/tmp/list.m3u8");
    const catalogue::ParsedPlaylist parsed = catalogue::ParsePlaylist(bytes, origin, own);

    FUZZ_CHECK(parsed.channels.size() <= size_t(catalogue::MaxChannels));
    FUZZ_CHECK(parsed.recognised || (parsed.channels.empty() && parsed.warnings.isEmpty()));
    FUZZ_CHECK(parsed.warnings.size() <= 3);
    for (const catalogue::Channel& c : parsed.channels) {
        FUZZ_CHECK(!c.name.isEmpty() && c.name.size() <= catalogue::MaxNameLength && !hasControl(c.name));
        FUZZ_CHECK(c.name == c.name.trimmed());
        FUZZ_CHECK(!c.address.isEmpty() && !c.address.contains(QLatin1Char(' ')) && !hasControl(c.address));
        FUZZ_CHECK(catalogue::AcceptedAddress(c.address, origin) == c.address);
        if (origin == catalogue::Origin::Network)
            FUZZ_CHECK(!c.address.startsWith(QLatin1Char('/')) && !c.address.startsWith(QLatin1String("file:")));
        FUZZ_CHECK(!hasControl(c.requests.userAgent) && !hasControl(c.requests.referrer));
    }
    return 0;
}
