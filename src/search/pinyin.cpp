// Pinyin through ICU. The transliterator is slow on whole names (tens of
// microseconds each) and takes a tenth of a second to create, so it is
// created once, run on each distinct Han character once, and the readings
// kept for the life of the process; names are put together from them. A few
// thousand distinct characters cover a playlist of any size.
#include "search/pinyin.h"

#include <unicode/translit.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace search {

namespace {

bool IsHan(UChar32 c) {
    UErrorCode error = U_ZERO_ERROR;
    return c >= 0x2e80 && uscript_getScript(c, &error) == USCRIPT_HAN;
}

bool IsLatinOrDigit(UChar32 c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The readings found so far, and the transliterator that finds new ones,
// which ICU does not allow two threads to use at once.
class Readings {
public:
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

    // Under lock(): the reading of the Han character `c`, lower-case ASCII
    // letters, empty when ICU has none.
    const std::string& of(UChar32 c) {
        const auto found = cache_.find(c);
        if (found != cache_.end())
            return found->second;
        icu::UnicodeString text(c);
        transliterator().transliterate(text);
        std::string reading;
        for (int32_t i = 0; i < text.length(); ++i) {
            const char16_t u = text[i] | 0x20;  // ASCII letters to lower case
            if (u >= 'a' && u <= 'z')
                reading.push_back(char(u));
        }
        return cache_.emplace(c, std::move(reading)).first->second;
    }

private:
    icu::Transliterator& transliterator() {
        if (!transliterator_) {
            UErrorCode error = U_ZERO_ERROR;
            // Latin-ASCII takes the tone marks off: "hú" becomes "hu".
            transliterator_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, error));
            if (U_FAILURE(error) || !transliterator_)
                throw std::runtime_error(std::string("ICU has no Han-Latin transliteration: ") + u_errorName(error));
        }
        return *transliterator_;
    }

    std::mutex mutex_;
    std::unique_ptr<icu::Transliterator> transliterator_;
    std::unordered_map<UChar32, std::string> cache_;
};

Readings& SharedReadings() {
    static Readings readings;
    return readings;
}

}  // namespace

bool AppendPinyin(std::u16string_view folded, Pinyin& out) {
    const char16_t* units = folded.data();
    const int32_t length = int32_t(folded.size());
    bool han = false;
    for (int32_t i = 0; i < length && !han;) {
        UChar32 c;
        U16_NEXT(units, i, length, c);
        han = IsHan(c);
    }
    if (!han)
        return false;

    Readings& readings = SharedReadings();
    const auto lock = readings.lock();
    const size_t letters = out.letters.size(), count = out.units.size();
    bool read = false;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(units, i, length, c);
        if (IsLatinOrDigit(c)) {
            out.letters.push_back(char(c));
            out.units.push_back(1);
        } else if (IsHan(c)) {
            const std::string& reading = readings.of(c);
            if (!reading.empty()) {
                out.letters += reading;
                out.units.push_back(uint8_t(reading.size()));
                read = true;
            }
        }
    }
    if (!read) {
        out.letters.resize(letters);
        out.units.resize(count);
    }
    return read;
}

}  // namespace search
