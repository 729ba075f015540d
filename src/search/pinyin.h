#pragma once
// The pinyin under which a Chinese channel name is also found, typed in Latin
// letters: 湖南卫视 is "hunanweishi", cut into the units "hu", "nan", "wei",
// "shi". Each Han character gives its most common reading, without tones,
// from ICU's Han-Latin transliteration (so 重庆 reads "zhongqing"); Latin
// letters and digits in the same text stay, one unit each; anything else is
// left out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// A text's pinyin: `letters` is the units one after another, `units` their
// lengths in order.
struct Pinyin {
    std::string letters;
    std::vector<uint8_t> units;
};

// Appends the pinyin of `folded` (a text in the compared form, text_folding.h)
// to `out`, and returns true, when it holds a Han character with a reading;
// otherwise leaves `out` as it was and returns false. Safe to call from any
// thread.
bool AppendPinyin(std::u16string_view folded, Pinyin& out);

}  // namespace search
