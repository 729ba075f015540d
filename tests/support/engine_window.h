#pragma once
// The real window on Qt's offscreen platform with the real media engine,
// driven through its handlers the way the user's clicks drive it.
#include "app/frm_Play.h"

#include <gtest/gtest.h>
#include <memory>

class EngineWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a channel whose entry carries `address`, as a click on its name
    // does, opening the list with its button first when it is hidden.
    void choose(const QString& address);
    // The toolbar's Stop command.
    void stop();
    // Whether the status timer still runs: the clock label, wiped, shows the
    // time again within `ms` milliseconds while the event loop runs.
    bool ticking(int ms = 3000);
    // Runs the event loop until `condition` holds or `ms` pass.
    static bool waitFor(const std::function<bool()>& condition, int ms);
    int state() const { return form->WMPlayer->playState(); }
    QString caption() const { return form->lbl_Caption.Caption(); }  // the player's status, as the toolbar shows it

    std::unique_ptr<frm_Play> form;
};
