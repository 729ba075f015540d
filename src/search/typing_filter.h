#pragma once
// The filter behind the search box, one call per keystroke. Typing on at the
// end of the text looks only at the channels the shorter text found; erasing
// goes back to what the shorter text found before. Both give what a fresh
// search would.
#include "search/index.h"

#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

namespace search {

class TypingFilter {
public:
    explicit TypingFilter(std::shared_ptr<const Index> index);

    // As Index::matches.
    std::vector<int> matches(QStringView typed, const std::vector<int>* within = nullptr);

private:
    struct Step {
        Query query;
        std::vector<int> found;
    };

    std::shared_ptr<const Index> index_;
    std::optional<std::vector<int>> within_;
    std::vector<Step> steps_;  // each narrows the one before
};

}  // namespace search
