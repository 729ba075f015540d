#pragma once
// One channel, built-in or from a playlist: the name the list shows, the
// address it plays from, the settings of its requests, and what a playlist
// says of it (its guide id and name, number, groups and time shift). A big
// list holds hundreds of thousands of these: the record keeps only what the
// player uses (a playlist's logos are read past), and a playlist's reading
// shares equal texts between records.
// Everything that shows, starts, searches or marks channels reads this record.
#include "media/media_player.h"

#include <QString>
#include <optional>

namespace catalogue {

struct Channel {
    QString name;                    // text to show, never interpreted; never empty, no control characters
    QString address;                 // an accepted address, no white space or control characters
    media::RequestOptions requests;  // User-Agent and Referer; empty when not given
    QString tvgId, tvgName;
    QString tvgChno;                 // the channel's number as the playlist gives it
    QString groupTitle;              // group-title as written: several groups are separated by ";"
    QString group;                   // #EXTGRP
    std::optional<double> tvgShift;  // hours the guide's times are moved for this channel
};

}  // namespace catalogue
