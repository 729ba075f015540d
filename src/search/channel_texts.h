#pragma once
// What the search looks at in one channel of a playlist.
#include <QString>
#include <QStringList>

namespace search {

struct ChannelTexts {
    QString name;
    QString tvgName;     // may be empty
    QStringList groups;  // the channel's groups, as SplitGroups (groups.h) gives them
};

}  // namespace search
