// Folding text for comparison: an ASCII text by hand (most channel names are
// ASCII, and ICU would give the same), any other through ICU's NFKC_Casefold
// data in its decomposing mode, which is NFKD and full case folding in one
// pass; the marks it leaves apart are then dropped.
#include "search/text_folding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <algorithm>
#include <stdexcept>

namespace search {

namespace {

bool IsControl(char16_t c) {
    return c < 0x20 || c == 0x7f;
}

const icu::Normalizer2& Decomposer() {
    static const icu::Normalizer2* const decomposer = [] {
        UErrorCode error = U_ZERO_ERROR;
        const icu::Normalizer2* found = icu::Normalizer2::getInstance(nullptr, "nfkc_cf", UNORM2_DECOMPOSE, error);
        if (U_FAILURE(error))
            throw std::runtime_error(std::string("ICU has no nfkc_cf data: ") + u_errorName(error));
        return found;
    }();
    return *decomposer;
}

}  // namespace

std::u16string Folded(QStringView text) {
    std::u16string out;
    out.reserve(text.size());
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (!IsControl(u))
                out.push_back(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
        }
        return out;
    }
    UErrorCode error = U_ZERO_ERROR;
    const icu::UnicodeString source(false, text.utf16(), int32_t(text.size()));  // read-only alias
    const icu::UnicodeString decomposed = Decomposer().normalize(source, error);
    if (U_FAILURE(error))
        return out;
    const char16_t* units = decomposed.getBuffer();
    const int32_t length = decomposed.length();
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U16_NEXT(units, i, length, c);
        const int8_t type = u_charType(c);
        if (type != U_NON_SPACING_MARK && type != U_CONTROL_CHAR)
            out.append(units + start, units + i);
    }
    return out;
}

QStringView CutAt(QStringView text, qsizetype max) {
    if (text.size() <= max)
        return text;
    if (max > 0 && text[max - 1].isHighSurrogate())
        --max;
    return text.first(max);
}

}  // namespace search
