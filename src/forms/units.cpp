#include "forms/units.h"

#include "system/screen_units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace forms {

static QScreen* primaryScreen() {
    return QGuiApplication::primaryScreen();
}

float Screen::TwipsPerPixelX() {
    return os::TwipsPerPixelX();
}

float Screen::TwipsPerPixelY() {
    return os::TwipsPerPixelY();
}

int Screen::PixelWidth() {
    return primaryScreen() ? primaryScreen()->geometry().width() : 0;
}
int Screen::PixelHeight() {
    return primaryScreen() ? primaryScreen()->geometry().height() : 0;
}

// Twips to a pixel position: the pixel that holds the point.
int PixelX(float twips) {
    return int(std::floor(twips / Screen::TwipsPerPixelX()));
}
int PixelY(float twips) {
    return int(std::floor(twips / Screen::TwipsPerPixelY()));
}
// Twips to a pixel length or a widget position.
int RoundX(float twips) {
    return int(std::lround(twips / Screen::TwipsPerPixelX()));
}
int RoundY(float twips) {
    return int(std::lround(twips / Screen::TwipsPerPixelY()));
}

QColor QtColour(Colour c) {
    return QColor(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255));
}

}  // namespace forms
