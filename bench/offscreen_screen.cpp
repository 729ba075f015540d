/*
 * Writes a one-screen configuration for Qt's offscreen platform to a temporary file and sets
 * QT_QPA_PLATFORM to use it; ok() reports whether this succeeded.
 */
#include "offscreen_screen.h"

#include <QString>

OffscreenScreen::OffscreenScreen(int width, int height) {
    if (!config_.open())
        return;
    config_.write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1, "height": %2,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                      .arg(width)
                      .arg(height)
                      .toUtf8());
    // Closing flushes the text for Qt to read; the file remains until this object is destroyed.
    config_.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config_.fileName().toLocal8Bit());
    ok_ = true;
}
