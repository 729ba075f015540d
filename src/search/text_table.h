#pragma once
// The searchable texts of a list of items (the channels, or the groups), kept
// for a fast scan: each item's texts folded, one after another in one buffer,
// and the pinyin of those with Chinese in another. An item matches a query
// when one of its texts contains the query's text, or when the query is
// pinyin and the item's pinyin contains it, or spells it from the leading
// letters of consecutive units: "hnws", "hunws" and "hunanweishi" all find
// 湖南卫视.
#include "search/pinyin.h"
#include "search/query.h"

#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace search {

// Longer texts are cut there (names are cut before this when read).
constexpr qsizetype MaxTextLength = 1024;

class TextTable {
public:
    // The next item, with its texts.
    void add(std::initializer_list<QStringView> texts);
    // Frees what the adding kept in reserve.
    void squeeze();

    int size() const { return int(textEnds_.size()); }
    bool matches(int item, const Query& query) const;

private:
    std::u16string texts_;  // folded, each followed by a NUL, which no query holds
    std::vector<uint32_t> textEnds_;
    Pinyin pinyin_;  // one item's texts apart by a NUL unit
    std::vector<uint32_t> letterEnds_, unitEnds_;
};

}  // namespace search
