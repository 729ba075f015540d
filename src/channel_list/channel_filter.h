#pragma once
// The one filter between the catalogue in use and the list: the channels of
// the chosen group (all of them, the favourites in the order they were marked,
// or one of the playlist's groups) whose name, tvg-name or group holds the
// search text. The catalogue's texts are indexed on a worker thread, so that a
// big list shows at once; until its index is ready the list shows every
// channel of the group, and `changed` runs when the index comes.
#include "search/index.h"
#include "search/index_builder.h"
#include "search/typing_filter.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace channel_list {

class ChannelFilter {
public:
    // The fixed groups before the playlist's own.
    static constexpr int AllGroup = 0;
    static constexpr int FavouritesGroup = 1;

    ChannelFilter();

    // A new catalogue in use, of `texts.size()` channels: indexed anew; the
    // search and the group start over. `grouped`: the catalogue has groups to
    // show (a playlist), else no group row.
    void setCatalogue(std::vector<search::ChannelTexts> texts, bool grouped);
    // The entry under which the channel of each entry is listed (a channel
    // that the catalogue carries several times is listed once, under its
    // first entry); none: each entry is listed as itself.
    void setListedAs(std::function<int(int index)> listedAs);
    // The favourites, catalogue indices (from 1) in the order they were marked.
    void setFavourites(std::vector<int> indices);
    const std::vector<int>& favourites() const { return favourites_; }

    void setSearch(const QString& text);
    const QString& searchText() const { return search_; }
    void setGroup(int group);  // AllGroup, FavouritesGroup or FavouritesGroup + 1 + a playlist group
    int group() const { return group_; }
    // "全部", "收藏" and the playlist's groups; none for a catalogue without groups.
    QStringList groupNames() const;

    // Every channel of the catalogue, in its order: nothing filters.
    bool whole() const { return group_ == AllGroup && search_.isEmpty(); }
    // The catalogue indices (from 1) shown, in the order shown, each channel once.
    const std::vector<int>& shown() const { return shown_; }
    int count() const { return count_; }

    // Whether the catalogue's index has come (a search before it shows every
    // channel of the group until it comes).
    bool indexed() const { return index_ != nullptr; }
    // The index came: what is shown may have changed.
    std::function<void()> changed;

private:
    void refilter();

    search::IndexBuilder builder_;
    std::shared_ptr<const search::Index> index_;
    std::optional<search::TypingFilter> typing_;
    bool grouped_ = false;
    int count_ = 0;
    QString search_;
    int group_ = AllGroup;
    std::vector<int> favourites_;
    std::function<int(int)> listedAs_;
    std::vector<int> shown_;
};

}  // namespace channel_list
