// Typed text as a Query.
#include "search/query.h"
#include "search/text_folding.h"

namespace search {

namespace {

std::string PinyinOf(std::u16string_view text) {
    std::string pinyin;
    for (const char16_t c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            pinyin.push_back(char(c));
        else if (c != u' ' && c != u'\'')
            return {};
    }
    return pinyin;
}

}  // namespace

Query ParseQuery(QStringView typed) {
    std::u16string text = Folded(CutAt(typed, MaxQueryLength));
    // Folding made every kind of space a plain one, and took out tabs.
    text.erase(0, std::min(text.find_first_not_of(u' '), text.size()));
    text.erase(text.find_last_not_of(u' ') + 1);
    std::string pinyin = PinyinOf(text);
    return {std::move(text), std::move(pinyin)};
}

bool Query::narrows(const Query& earlier) const {
    if (earlier.text.empty())
        return true;
    // A shorter query matches wherever a longer one that begins with it does:
    // as text, as whole pinyin, and as the leading letters of pinyin units.
    // (Not so for a query found inside a longer one: "unws" is in "hunws",
    // which matches 湖南卫视, but "unws" does not.)
    return text.starts_with(earlier.text) &&
           (pinyin.empty() || (!earlier.pinyin.empty() && pinyin.starts_with(earlier.pinyin)));
}

}  // namespace search
