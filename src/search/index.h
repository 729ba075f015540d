#pragma once
// The search over a playlist's channels: typed text finds the channels whose
// name, tvg-name or group contains it (text_folding.h says how texts compare),
// or, for Latin letters, whose Chinese reads so in pinyin (pinyin.h,
// text_table.h). An index is built once per playlist, off the window's thread
// for a big one (index_builder.h), and never changes after: any thread may
// query it, the window's included.
#include "search/channel_texts.h"
#include "search/groups.h"
#include "search/query.h"
#include "search/text_table.h"

#include <QStringView>
#include <memory>
#include <span>
#include <stop_token>
#include <vector>

namespace search {

class Index {
public:
    // The index of `channels`, or nothing when `stop` was requested before it
    // was done (it is looked at every few hundred channels).
    static std::shared_ptr<const Index> Build(std::span<const ChannelTexts> channels, std::stop_token stop = {});

    int size() const { return channels_.size(); }
    // The playlist's groups (groups.h).
    const std::vector<Group>& groups() const { return groups_; }

    // The channels that `typed` finds, in the order of `within` (ascending:
    // list order, when it is all channels or a group's), restricted to
    // `within` when given. Empty typed text finds every channel.
    std::vector<int> matches(QStringView typed, const std::vector<int>* within = nullptr) const;
    std::vector<int> matches(const Query& query, const std::vector<int>* within) const;

private:
    Index() = default;

    TextTable channels_;  // name and tvg-name
    TextTable groupNames_;
    std::vector<Group> groups_;
};

}  // namespace search
