#pragma once
// The programme guide of the catalogue in use: its channels as the guide
// sees them, and where its guides come from.
// The built-in catalogue has no guide.
#include "catalogue/playlist_parser.h"
#include "guide/lineup.h"

#include <QString>
#include <QStringList>

namespace guide {

// The channels of the playlist in use, in its order, with its shifts.
Lineup LineupInUse();

struct GuideSources {
    QStringList sources;  // paths or addresses; empty when the catalogue in use has no guide
    // What the sources may be: a guide given by the user (--epg) may be a
    // local file whatever the playlist's origin; those a playlist names follow it.
    catalogue::Origin origin = catalogue::Origin::Local;
};

// The guide given for the playlist in use (remembered with it), else the
// guides its header names.
GuideSources SourcesInUse();

}  // namespace guide
