/*
 * Turns the primary screen's logical DPI into twips per pixel on each axis, read anew on every
 * call.
 */
#include "system/screen_units.h"

#include <QGuiApplication>
#include <QScreen>

namespace os {

float TwipsPerPixelX() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? float(1440.0 / s->logicalDotsPerInchX()) : 15.0f;
}

float TwipsPerPixelY() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? float(1440.0 / s->logicalDotsPerInchY()) : 15.0f;
}

}  // namespace os
