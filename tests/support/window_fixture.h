#pragma once
// The real window, loaded and shown on Qt's offscreen platform, driven by a
// scripted player.
#include "app/frm_Play.h"
#include "support/scripted_player.h"

#include <gtest/gtest.h>
#include <memory>

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the event loop run for `ms` milliseconds.
    static void pump(int ms = 0);

    std::unique_ptr<frm_Play> form;
    ScriptedPlayer* player = nullptr;  // owned by the form
};
