#pragma once
// For the benchmarks that run the real window: Qt's offscreen platform with
// one screen of a given size at 96 DPI (15 twips a pixel), chosen before the
// application object exists.
#include <QTemporaryFile>

class OffscreenScreen {
public:
    OffscreenScreen(int width, int height);
    bool ok() const { return ok_; }

private:
    QTemporaryFile config_;  // Qt reads it when the application starts
    bool ok_ = false;
};
