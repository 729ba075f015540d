#pragma once
// The one form in which channel texts and typed text are compared: case
// folded (full folding: "Straße" is "strasse"), compatibility forms taken
// apart (full-width "ＣＣＴＶ" is "cctv", "ﬁ" is "fi"), accents and other
// non-spacing marks dropped ("Télé" is "tele") and control characters left
// out. Unicode's own data does it, through ICU: NFKD with case folding.
#include <QStringView>
#include <string>

namespace search {

// `text` in the compared form.
std::u16string Folded(QStringView text);

// The first `max` UTF-16 units of `text`, one fewer where the cut would split
// a surrogate pair.
QStringView CutAt(QStringView text, qsizetype max);

}  // namespace search
