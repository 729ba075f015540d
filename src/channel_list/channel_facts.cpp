// What the window knows of a channel besides its record, gathered from the
// rooms that know it: what the list draws in the channel's cell, and what the
// caption says while the pointer marks it.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"

#include <algorithm>

channel_list::ChannelLook frm_Play::ChannelLookOf(int index) const {
    channel_list::ChannelLook look;
    const std::vector<int>& favourites = Filter.favourites();
    look.favourite = std::find(favourites.begin(), favourites.end(), index) != favourites.end();
    look.nowLine = GuideNowLine(index);
    look.dead = ChannelDead(index);
    return look;
}

// The name whole (a long one is shortened in its cell), its group, and what is on now and next.
QString frm_Play::HoverCaption(int index) const {
    const catalogue::Channel channel = catalogue::At(index);
    QStringList parts{channel.name};
    if (!channel.groupTitle.isEmpty())
        parts << channel.groupTitle;
    else if (!channel.group.isEmpty())
        parts << channel.group;
    for (const QString& note : {SourcesNote(index), DeadReason(index), GuideCaption(index)})
        if (!note.isEmpty())
            parts << note;
    return parts.join(QStringLiteral(" · "));
}
