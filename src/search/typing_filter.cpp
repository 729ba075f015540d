// Keeping the results of the texts typed so far.
#include "search/typing_filter.h"

namespace search {

TypingFilter::TypingFilter(std::shared_ptr<const Index> index) : index_(std::move(index)) {}

std::vector<int> TypingFilter::matches(QStringView typed, const std::vector<int>* within) {
    if ((within != nullptr) != within_.has_value() || (within && *within != *within_)) {
        steps_.clear();
        within_ = within ? std::optional(*within) : std::nullopt;
    }
    const Query query = ParseQuery(typed);
    while (!steps_.empty() && !query.narrows(steps_.back().query))
        steps_.pop_back();
    if (!steps_.empty() && steps_.back().query == query)
        return steps_.back().found;
    std::vector<int> found = index_->matches(query, steps_.empty() ? within : &steps_.back().found);
    // A step that found no fewer than the one before stands in for it: the
    // steps kept stay few whatever is typed.
    if (!steps_.empty() && steps_.back().found.size() == found.size())
        steps_.pop_back();
    steps_.push_back({query, found});
    return found;
}

}  // namespace search
