// The window right after it has been created, loaded and shown, and after it closes.
#include "catalogue/mMMS.h"
#include "support/window_fixture.h"
#include "toolbar/button_names.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

using forms::Screen;

// The window's scale is in twips, so its scale sizes must equal the screen's pixel counts times
// the twips per pixel, while its widget geometry stays in pixels.
TEST_F(WindowTest, CoversTheScreenFromItsTopLeftCorner) {
    EXPECT_EQ(form->ScreenWidth, float(Screen::PixelWidth()));
    EXPECT_EQ(form->ScreenHeight, float(Screen::PixelHeight()));
    EXPECT_EQ(form->widget()->geometry(), QRect(0, 0, Screen::PixelWidth(), Screen::PixelHeight()));
    EXPECT_FLOAT_EQ(form->ScaleWidth(), Screen::PixelWidth() * Screen::TwipsPerPixelX());
    EXPECT_FLOAT_EQ(form->ScaleHeight(), Screen::PixelHeight() * Screen::TwipsPerPixelY());
    EXPECT_TRUE(form->widget()->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(WindowTest, StartsWithTheCatalogueTheToolbarTableAndAnIdlePlayer) {
    EXPECT_EQ(mMMS::Channels->Count(), 27);
    EXPECT_EQ(mMMS::SelectedChannel, "");
    // Each row holds name, left, top, state and an empty fifth cell; the lefts step 600 twips from
    // 180, and all three rows start in state "2", the disabled look.
    const std::vector<std::array<QString, 5>> expected = {
        {toolbar::TVListButton, "180", "180", "2", ""},
        {toolbar::PlayButton, "780", "180", "2", ""},
        {toolbar::StopButton, "1380", "180", "2", ""},
    };
    EXPECT_EQ(form->ToolButtons, expected);
    // -1 marks no button under the pointer; the pointer tests use -2 for the close button.
    EXPECT_EQ(form->HoverButton, -1);
    EXPECT_EQ(form->Grid.CurrentPage, 1);
    EXPECT_FALSE(player->contextMenu);
    EXPECT_EQ(player->uiMode, "None");
    EXPECT_TRUE(player->stretchToFit);
    EXPECT_EQ(player->volume, 80);
    EXPECT_EQ(player->url, "");
    EXPECT_EQ(player->playState(), media::psUndefined);
    EXPECT_TRUE(form->VideoListBox.Visible());
    EXPECT_FALSE(form->VideoStopBox.Visible());
}

TEST_F(WindowTest, ClosingReleasesTheCatalogue) {
    // Unloading runs the window's own closing, which releases the catalogue and hides the widget.
    forms::Unload(*form);
    EXPECT_EQ(mMMS::Channels, nullptr);
    EXPECT_TRUE(form->Unloaded());
    EXPECT_FALSE(form->widget()->isVisible());
}

// The requested family and the family QFontInfo resolves are checked apart, since resolution
// depends on the fonts installed; inFont confirms the resolved face has the glyph.
TEST_F(WindowTest, ClockLabelAsksForHeitiAndGetsARealChineseFace) {
    const QFont font = form->lbl_Time.widget()->font();
    EXPECT_EQ(font.family(), "黑体");
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 15.75);
    const QFontInfo resolved(font);
    EXPECT_EQ(resolved.family(), "WenQuanYi Zen Hei");
    EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x65F6)));  // 时
}

// Both the form's own Visible flag and the Qt widget's visibility are checked, so neither may
// drift from the other.
TEST_F(WindowTest, NoStatusPanelBeforeAChannelIsChosen) {
    EXPECT_FALSE(form->ProgressBox.Visible());
    EXPECT_FALSE(form->ProgressBox.widget()->isVisible());
}
