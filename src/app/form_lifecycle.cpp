// Creating, loading and closing the window.
#include "app/frm_Play.h"
#include "app/mScreen.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "toolbar/button_names.h"

using forms::Screen;

// Runs from the constructor through forms::Fire. The channels loaded here are released in
// Form_Unload. The grid starts on page 1, with 5 columns and 50 names a page.
void frm_Play::Form_Initialize() {
    mMMS::LoadChannels();
    Grid.CurrentPage = 1;
    Grid.PageColumns = 5;
    Grid.PageSize = 50;
}

void frm_Play::Form_Load() {
    mScreen::DisableScreenSaver();
    HoverButton = -1;
    ToolButtons = {
        {toolbar::TVListButton, "180", "180", "2", ""},
        {toolbar::PlayButton, "780", "180", "2", ""},
        {toolbar::StopButton, "1380", "180", "2", ""},
    };
    ScreenWidth = float(Screen::PixelWidth());
    ScreenHeight = float(Screen::PixelHeight());
    // Pixel size times twips per pixel gives Move the full screen in twips.
    Move(0, 0, ScreenWidth * Screen::TwipsPerPixelX(), ScreenHeight * Screen::TwipsPerPixelY());
    Form_Resize();
    WMPlayer->setEnableContextMenu(false);
    WMPlayer->setUiMode("None");
    WMPlayer->setStretchToFit(true);
    WMPlayer->setSettingsVolume(80);
    WMPlayer->setRequestOptions(catalogue::Requests());
    TmPlay();
    StartGuide();  // in the background: the list shows meanwhile
}

// Undoes Form_Initialize's load and Form_Load's screen-saver change. Cancel is never set, so the
// unload is never refused.
void frm_Play::Form_Unload(int16_t& /*Cancel*/) {
    mMMS::ReleaseChannels();
    mScreen::EnableScreenSaver();
}
