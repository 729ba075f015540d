// The programme guide of the catalogue in use.
#include "guide/guide_in_use.h"

#include "catalogue/catalogue.h"
#include "catalogue/playlist_source.h"

namespace guide {

Lineup LineupInUse() {
    Lineup lineup;
    // For anything but a playlist the lineup has no channels.
    if (!catalogue::IsPlaylist())
        return lineup;
    lineup.shiftHours = catalogue::Header().tvgShift.value_or(0);
    lineup.channels.reserve(size_t(catalogue::Count()));
    // Catalogue positions count from 1, so catalogue channel i is lineup channel i - 1.
    for (int i = 1; i <= catalogue::Count(); ++i) {
        const catalogue::Channel c = catalogue::At(i);
        // Both the shift and whether one was given are kept, since value_or(0) alone cannot tell a
        // missing shift from a zero one.
        lineup.channels.push_back({c.tvgId, c.tvgName, c.name, c.tvgShift.value_or(0), c.tvgShift.has_value()});
    }
    return lineup;
}

GuideSources SourcesInUse() {
    if (!catalogue::IsPlaylist())
        return {};
    const catalogue::PlaylistHeader& header = catalogue::Header();
    // A remembered guide applies only while the remembered playlist is the one loaded; an empty
    // source never matches.
    if (!header.source.isEmpty() && header.source == catalogue::RememberedPlaylist())
        if (const QString given = catalogue::RememberedGuide(); !given.isEmpty())
            return {{given}, catalogue::Origin::Local};
    // Guides named by a playlist from the network get the Network origin, under which GuideUrl
    // refuses local paths and file URLs.
    return {header.guideSources,
            catalogue::IsNetworkSource(header.source) ? catalogue::Origin::Network : catalogue::Origin::Local};
}

}  // namespace guide
