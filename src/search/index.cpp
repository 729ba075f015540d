// Building the index, and the scan behind every keystroke: the groups first
// (few, each matched once for all its channels), then each channel.
#include "search/index.h"

#include <numeric>

namespace search {

namespace {

// How many channels are indexed between two looks at the stop request.
constexpr int StopCheckInterval = 512;

}  // namespace

std::shared_ptr<const Index> Index::Build(std::span<const ChannelTexts> channels, std::stop_token stop) {
    std::shared_ptr<Index> index(new Index);
    for (size_t i = 0; i < channels.size(); ++i) {
        if (i % StopCheckInterval == 0 && stop.stop_requested())
            return nullptr;
        index->channels_.add({channels[i].name, channels[i].tvgName});
    }
    index->channels_.squeeze();
    index->groups_ = CollectGroups(channels);
    for (const Group& group : index->groups_)
        index->groupNames_.add({group.name});
    index->groupNames_.squeeze();
    return index;
}

std::vector<int> Index::matches(QStringView typed, const std::vector<int>* within) const {
    return matches(ParseQuery(typed), within);
}

std::vector<int> Index::matches(const Query& query, const std::vector<int>* within) const {
    std::vector<int> all;
    if (!within) {
        all.resize(size_t(size()));
        std::iota(all.begin(), all.end(), 0);
        within = &all;
    }
    std::vector<bool> inFoundGroup;
    for (int group = 0; group < int(groups_.size()); ++group) {
        if (!groupNames_.matches(group, query))
            continue;
        inFoundGroup.resize(size_t(size()));
        for (const int channel : groups_[group].channels)
            inFoundGroup[size_t(channel)] = true;
    }
    std::vector<int> found;
    for (const int channel : *within) {
        if (channel < 0 || channel >= size())
            continue;
        if ((!inFoundGroup.empty() && inFoundGroup[size_t(channel)]) || channels_.matches(channel, query))
            found.push_back(channel);
    }
    return found;
}

}  // namespace search
