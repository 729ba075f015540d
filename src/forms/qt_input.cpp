/*
 * Translates Qt mouse buttons, modifiers, keys and drop data into the bit masks, virtual key
 * numbers and single source string the form handlers take; each function is standalone and keeps
 * no state.
 */
#include "forms/qt_input.h"

#include <QUrl>

namespace forms {

int16_t ButtonCode(Qt::MouseButtons buttons) {
    // Bits are OR-ed, so left and right held together give 3; any other button adds nothing.
    int16_t code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
    int16_t code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

int16_t KeyCode(const QKeyEvent& event) {
    const int key = event.key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) || key == Qt::Key_Space)
        return int16_t(key);  // Qt uses the ASCII codes for these
    switch (key) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Escape: return 27;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        default:
            // Qt numbers F1 to F24 consecutively, so the offset carries over: F1 gives 112 and F12
            // gives 123.
            if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
                return int16_t(112 + (key - Qt::Key_F1));
            return 0;  // no virtual key of its own
    }
}

QString DroppedSource(const QMimeData& data) {
    // Only the first URL counts; a local file becomes a native path, anything else its full URL
    // text.
    if (data.hasUrls() && !data.urls().isEmpty()) {
        const QUrl url = data.urls().constFirst();
        return url.isLocalFile() ? url.toLocalFile() : url.toString();
    }
    if (data.hasText())
        return data.text().section(QLatin1Char('\n'), 0, 0).trimmed();
    return {};
}

}  // namespace forms
