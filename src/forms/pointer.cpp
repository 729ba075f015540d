/*
 * Keeps a process-wide display count and shows a blank override cursor while it is negative,
 * restoring the pointer once it is back at zero or above.
 */
#include "forms/pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace forms {

static int displayCount = 0;
static bool blanked = false;

void GetCursorPos(PointAPI& point) {
    const QPoint p = QCursor::pos();
    point.x = p.x();
    point.y = p.y();
}

int ShowCursor(bool show) {
    displayCount += show ? 1 : -1;
    // The flag pairs each setOverrideCursor with exactly one restore, since Qt stacks override
    // cursors.
    if (displayCount < 0 && !blanked) {
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        blanked = true;
    } else if (displayCount >= 0 && blanked) {
        QGuiApplication::restoreOverrideCursor();
        blanked = false;
    }
    return displayCount;
}

int CursorDisplayCount() {
    return displayCount;
}

}  // namespace forms
