// Building the table and matching one item.
#include "search/text_table.h"
#include "search/text_folding.h"

#include <bit>

namespace search {

namespace {

// Queries beyond this many letters are matched as whole pinyin only: the
// positions below are bits of one word.
constexpr size_t MaxSpelledLength = 63;

// Whether `query` is spelled by consecutive units of `letters`, each giving
// one or more of its leading letters: a walk along the units with the set of
// query positions reached so far, one bit each.
bool Spells(std::string_view letters, const uint8_t* units, const uint8_t* unitsEnd, std::string_view query) {
    const uint64_t done = uint64_t(1) << query.size();
    uint64_t reached = 0;
    for (; units != unitsEnd; letters.remove_prefix(*units++)) {
        uint64_t next = 0;
        // Bit 0: a match may begin at any unit.
        for (uint64_t from = reached | 1; from; from &= from - 1) {
            const size_t at = size_t(std::countr_zero(from));
            size_t common = 0;
            while (common < *units && at + common < query.size() && letters[common] == query[at + common])
                ++common;
            next |= ((uint64_t(1) << common) - 1) << (at + 1);
        }
        if (next & done)
            return true;
        reached = next;
    }
    return false;
}

}  // namespace

void TextTable::add(std::initializer_list<QStringView> texts) {
    bool read = false;
    for (const QStringView text : texts) {
        std::u16string folded = Folded(CutAt(text, MaxTextLength));
        folded.resize(CutAt(folded, MaxTextLength).size());  // folding may lengthen it
        texts_ += folded;
        texts_.push_back(u'\0');
        if (read) {  // keeps one text's units from running on into the next's
            pinyin_.letters.push_back('\0');
            pinyin_.units.push_back(1);
        }
        if (AppendPinyin(folded, pinyin_)) {
            read = true;
        } else if (read) {
            pinyin_.letters.pop_back();
            pinyin_.units.pop_back();
        }
    }
    textEnds_.push_back(uint32_t(texts_.size()));
    letterEnds_.push_back(uint32_t(pinyin_.letters.size()));
    unitEnds_.push_back(uint32_t(pinyin_.units.size()));
}

void TextTable::squeeze() {
    texts_.shrink_to_fit();
    textEnds_.shrink_to_fit();
    pinyin_.letters.shrink_to_fit();
    pinyin_.units.shrink_to_fit();
    letterEnds_.shrink_to_fit();
    unitEnds_.shrink_to_fit();
}

bool TextTable::matches(int item, const Query& query) const {
    const uint32_t textStart = item ? textEnds_[item - 1] : 0;
    if (std::u16string_view(texts_).substr(textStart, textEnds_[item] - textStart).find(query.text) !=
        std::u16string_view::npos)
        return true;
    const uint32_t letterStart = item ? letterEnds_[item - 1] : 0;
    if (query.pinyin.empty() || letterStart == letterEnds_[item])
        return false;
    const std::string_view letters =
        std::string_view(pinyin_.letters).substr(letterStart, letterEnds_[item] - letterStart);
    if (letters.find(query.pinyin) != std::string_view::npos)
        return true;
    const uint8_t* units = pinyin_.units.data();
    return query.pinyin.size() <= MaxSpelledLength &&
           Spells(letters, units + (item ? unitEnds_[item - 1] : 0), units + unitEnds_[item], query.pinyin);
}

}  // namespace search
