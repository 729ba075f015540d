#include "forms/application.h"

#include <QFont>
#include <QGuiApplication>
#include <clocale>

namespace forms {

const char* const DefaultFontFamily = "WenQuanYi Zen Hei";

void PrepareApplication() {
    // libmpv parses numbers with the C library and refuses other decimal marks.
    std::setlocale(LC_NUMERIC, "C");
    // The clock label asks for the Chinese "黑体" face by name.
    QFont::insertSubstitutions(QStringLiteral("黑体"), {DefaultFontFamily, QStringLiteral("Noto Sans CJK SC")});
    QFont font(DefaultFontFamily);
    font.setPointSizeF(9);
    QGuiApplication::setFont(font);
}

}  // namespace forms
