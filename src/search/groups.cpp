// Splitting a channel's group names and gathering a playlist's groups.
#include "search/groups.h"
#include "search/text_folding.h"

#include <QHash>

namespace search {

namespace {

// Empty pieces and pieces of only spaces are dropped: " A ; ;B " gives A and B.
QStringList SplitAtSemicolons(QStringView text) {
    QStringList names;
    for (const QStringView part : text.tokenize(u';')) {
        const QStringView name = part.trimmed();
        if (!name.isEmpty())
            names.append(name.toString());
    }
    return names;
}

}  // namespace

QStringList SplitGroups(QStringView groupTitle, QStringView extGrp) {
    QStringList names = SplitAtSemicolons(groupTitle);
    // Even a groupTitle of only ";" yields no name and so falls back to extGrp.
    return names.isEmpty() ? SplitAtSemicolons(extGrp) : names;
}

std::vector<Group> CollectGroups(std::span<const ChannelTexts> channels) {
    std::vector<Group> groups;
    QHash<QString, int> numbers;
    for (int channel = 0; channel < int(channels.size()); ++channel) {
        int kept = 0;
        for (const QString& name : channels[channel].groups) {
            // kept counts only groups the channel actually joined, so a repeated name takes no
            // place.
            if (kept == MaxGroupsPerChannel)
                break;
            if (name.isEmpty())
                continue;
            const QString cut = name.size() > MaxGroupLength ? CutAt(name, MaxGroupLength).toString() : name;
            auto found = numbers.constFind(cut);
            if (found == numbers.constEnd()) {
                // A new name's number is its index in groups; since channels are visited in
                // ascending order, a repeat shows up as the last member.
                found = numbers.insert(cut, int(groups.size()));
                groups.push_back({cut, {}});
            }
            std::vector<int>& members = groups[*found].channels;
            // A name given twice puts the channel in its group once.
            if (members.empty() || members.back() != channel) {
                members.push_back(channel);
                ++kept;
            }
        }
    }
    // Members were pushed one at a time; this asks to free the spare capacity.
    for (Group& group : groups)
        group.channels.shrink_to_fit();
    return groups;
}

}  // namespace search
