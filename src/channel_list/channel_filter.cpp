/*
 * Keeps the indices the list shows in step with the group, the search text, the favourites and the
 * listing map. Each setter stores its input and calls refilter, which takes the group's 0-based
 * channels, narrows them by the search once an index exists, turns them back to 1-based and lists
 * each channel once. A finished build replaces the index, starts the typing over, refilters and
 * calls changed.
 */
#include "channel_list/channel_filter.h"

#include <algorithm>
#include <numeric>

namespace channel_list {

namespace {
// Catalogue indices count from 1, the index's channels from 0.
std::vector<int> FromZero(std::vector<int> channels) {
    for (int& c : channels)
        ++c;
    return channels;
}
std::vector<int> ToZero(std::vector<int> indices) {
    for (int& i : indices)
        --i;
    return indices;
}
}  // namespace

ChannelFilter::ChannelFilter() {
    builder_.ready = [this](std::shared_ptr<const search::Index> index) {
        index_ = std::move(index);
        typing_.emplace(index_);
        refilter();
        if (changed)
            changed();
    };
}

void ChannelFilter::setCatalogue(std::vector<search::ChannelTexts> texts, bool grouped) {
    count_ = int(texts.size());
    grouped_ = grouped;
    index_.reset();
    typing_.reset();
    search_.clear();
    group_ = AllGroup;
    favourites_.clear();
    shown_.clear();
    builder_.build(std::move(texts));
}

void ChannelFilter::setListedAs(std::function<int(int index)> listedAs) {
    listedAs_ = std::move(listedAs);
    refilter();
}

void ChannelFilter::setFavourites(std::vector<int> indices) {
    favourites_ = std::move(indices);
    refilter();
}

void ChannelFilter::setSearch(const QString& text) {
    search_ = text;
    refilter();
}

void ChannelFilter::setGroup(int group) {
    group_ = group;
    typing_.reset();  // another group: the typing starts over within it
    if (index_)
        typing_.emplace(index_);
    refilter();
}

QStringList ChannelFilter::groupNames() const {
    if (!grouped_)
        return {};
    QStringList names{QStringLiteral("全部"), QStringLiteral("收藏")};
    if (index_)
        for (const search::Group& g : index_->groups())
            names << g.name;
    return names;
}

void ChannelFilter::refilter() {
    // The channels of the group, 0-based, or none for every channel.
    std::optional<std::vector<int>> within;
    if (group_ == FavouritesGroup) {
        // Favourites keep the order they were marked in, shifted to 0-based.
        within = ToZero(favourites_);
    } else if (group_ > FavouritesGroup) {
        // For example group_ 2 gives g 0, the playlist's first group; with no index yet, or g out
        // of range, the group is empty.
        const size_t g = size_t(group_ - FavouritesGroup - 1);
        within = index_ && g < index_->groups().size() ? index_->groups()[g].channels : std::vector<int>{};
    }
    // Before the index comes typing_ is empty, so the search text is ignored and the group shows
    // whole.
    if (typing_ && !search_.isEmpty()) {
        shown_ = FromZero(typing_->matches(search_, within ? &*within : nullptr));
    } else if (within) {
        shown_ = FromZero(*within);
    } else {
        shown_.resize(size_t(count_));
        // No group and no search: 1 to count_, so count_ 3 gives {1, 2, 3}.
        std::iota(shown_.begin(), shown_.end(), 1);
    }
    if (!listedAs_)
        return;
    // Each channel once, where its first match would stand.
    std::vector<bool> listed(size_t(count_) + 1);
    size_t kept = 0;
    for (const int index : shown_) {
        int as = listedAs_(index);
        if (as < 1 || as > count_)
            as = index;  // asked of another catalogue than this one's
        if (!listed[size_t(as)]) {
            listed[size_t(as)] = true;
            // Compacted in place, which works since kept never passes the read position: shown {2,
            // 5, 7} with 5 listed as 2 becomes {2, 7}.
            shown_[kept++] = as;
        }
    }
    shown_.resize(kept);
}

}  // namespace channel_list
