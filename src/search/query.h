#pragma once
// Typed text made ready for matching: cut to a sane length, folded
// (text_folding.h) and trimmed; and, when it is only Latin letters and
// digits (spaces and the apostrophe of "xi'an" aside), also as pinyin.
#include <QStringView>
#include <string>

namespace search {

// Typed text beyond this many UTF-16 units is not looked at.
constexpr qsizetype MaxQueryLength = 256;

struct Query {
    std::u16string text;  // folded; empty: every channel matches
    std::string pinyin;   // lower-case letters and digits; empty when the text is not pinyin

    bool operator==(const Query&) const = default;

    // Every channel this query matches, `earlier` matches too: so only
    // `earlier`'s matches need looking at. True when this one extends it.
    bool narrows(const Query& earlier) const;
};

Query ParseQuery(QStringView typed);

}  // namespace search
