#pragma once
// The media player over libmpv in a small window, its picture read back from
// the screen, and the playStates it passed through.
#include "platform/controls.h"
#include "platform/mpv_player.h"
#include "support/virtual_display.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

constexpr int PlayerWidth = 320, PlayerHeight = 240;  // pixels of the player's rectangle
constexpr int StartMs = 30000;                        // generous: a loaded machine, a key frame every 2 s

class EngineTest : public testing::Test {
protected:
    void SetUp() override {
        form.Move(0, 0, PlayerWidth * platform::Screen::TwipsPerPixelX(),
                  PlayerHeight * platform::Screen::TwipsPerPixelY());
        box.Move(0, 0, form.Width(), form.Height());
        form.Show();
        player = std::make_unique<platform::MpvPlayer>(box);
        player->setStretchToFit(true);
        player->Move(0, 0, box.Width(), box.Height());
    }

    // Pumps events until the condition holds, noting every playState seen on the way.
    bool waitFor(const std::function<bool()>& condition, int ms) {
        return waitUntil(
            [&] {
                note();
                return condition();
            },
            ms);
    }
    bool waitForState(int state, int ms = StartMs) {
        return waitFor([&] { return player->playState() == state; }, ms);
    }
    void note() {
        const int state = player->playState();
        if (states.empty() || states.back() != state)
            states.push_back(state);
    }

    // What the player's rectangle shows on screen.
    QImage picture() const { return box.widget()->grab(QRect(0, 0, PlayerWidth, PlayerHeight)).toImage(); }
    static int nonBlackPixels(const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                count += colourDistance(image.pixel(x, y), qRgb(0, 0, 0)) > 24;
        return count;
    }
    bool showsPicture() const { return nonBlackPixels(picture()) > 100; }
    bool isBlack() const { return nonBlackPixels(picture()) == 0; }

    platform::Form form;
    platform::PictureBox box{form};
    std::unique_ptr<platform::MpvPlayer> player;
    std::vector<int> states;
};
