// Painting a toolbar button: its place is wiped, then the look for its name and state is painted.
#include "toolbar_fixture.h"
#include "toolbar/button_names.h"

using forms::Image;

namespace {
// Pairs a button name and status with a pointer to the frm_Play picture member expected for it:
// status 0 is the normal look, 1 the pointer-over look, 2 the disabled look.
struct Look {
    const char* name;
    int16_t status;
    Image frm_Play::*picture;
};

const Look Looks[] = {
    {toolbar::TVListButton, 0, &frm_Play::img_TVList},
    {toolbar::TVListButton, 1, &frm_Play::img_TVList_Over},
    {toolbar::TVListButton, 2, &frm_Play::img_TVList_Disabled},
    {toolbar::PlayButton, 0, &frm_Play::img_Play},
    {toolbar::PlayButton, 1, &frm_Play::img_Play_Over},
    {toolbar::PlayButton, 2, &frm_Play::img_Play_Disabled},
    {toolbar::PauseButton, 0, &frm_Play::img_Pause},
    {toolbar::PauseButton, 1, &frm_Play::img_Pause_Over},
    {toolbar::PauseButton, 2, &frm_Play::img_Pause_Disabled},
    {toolbar::StopButton, 0, &frm_Play::img_Stop},
    {toolbar::StopButton, 1, &frm_Play::img_Stop_Over},
    {toolbar::StopButton, 2, &frm_Play::img_Stop_Disabled},
};
}  // namespace

TEST_F(ToolbarTest, EachButtonShowsItsPictureForEachLookOverAFreshBackground) {
    for (const Look& look : Looks)
        for (const float x : {180.0f, 780.0f, 1380.0f}) {
            SCOPED_TRACE(testing::Message() << look.name << " status " << look.status << " at " << x);
            // The marker goes down first, so any pixel the draw call leaves or spills onto still
            // shows as marker.
            cover(Marker);
            form->ToolBar_DrawButton(look.name, x, 180, look.status);
            EXPECT_TRUE(Shows(form.get()->*look.picture, x, 180));
            EXPECT_TRUE(ShowsButtonPlace(x, 180, &(form.get()->*look.picture)));
            // The 30-twip strips just past the 10-twip margins, x-45..x-15 and x+255..x+285, must
            // keep the marker, so a draw never reaches beyond x-10..x+250.
            EXPECT_TRUE(Untouched(x - 45, x - 15));
            EXPECT_TRUE(Untouched(x + 255, x + 285));
        }
}

TEST_F(ToolbarTest, RepaintingAButtonLeavesNoTraceOfItsEarlierLook) {
    // The taller Pause picture goes first, so the pixel row it covers below the 15-row Play
    // picture must come back as background.
    form->ToolBar_DrawButton(toolbar::PauseButton, 780, 180, 1);  // 16 x 16 pixels
    form->ToolBar_DrawButton(toolbar::PlayButton, 780, 180, 2);   // 16 x 15 pixels
    EXPECT_TRUE(ShowsButtonPlace(780, 180, &form->img_Play_Disabled));
}

// Names must match exactly, case and spaces included, and statuses outside 0..2 paint no picture,
// yet the place is still wiped, erasing the Play picture drawn just before.
TEST_F(ToolbarTest, AnUnknownNameOrLookLeavesOnlyTheBackground) {
    const struct {
        const char* name;
        int16_t status;
    } blanks[] = {{"play", 1},
                  {"PLAY", 0},
                  {"Stop ", 0},
                  {"", 0},
                  {toolbar::StopButton, 3},
                  {toolbar::StopButton, -1},
                  {toolbar::TVListButton, 32767}};
    for (const auto& blank : blanks) {
        SCOPED_TRACE(testing::Message() << '"' << blank.name << "\" status " << blank.status);
        cover(Marker);
        form->ToolBar_DrawButton(toolbar::PlayButton, 780, 180, 0);
        form->ToolBar_DrawButton(blank.name, 780, 180, blank.status);
        EXPECT_TRUE(ShowsButtonPlace(780, 180, nullptr));
        EXPECT_TRUE(Untouched(735, 765));
        EXPECT_TRUE(Untouched(1035, 1065));
    }
}
