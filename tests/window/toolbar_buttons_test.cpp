// Painting a toolbar button: its place is wiped, then the look for its name and state is painted.
#include "toolbar_fixture.h"

using platform::Image;

namespace {
struct Look {
    const char* name;
    int16_t status;
    Image frm_Play::*picture;
};

const Look Looks[] = {
    {"TVList", 0, &frm_Play::img_TVList},
    {"TVList", 1, &frm_Play::img_TVList_Over},
    {"TVList", 2, &frm_Play::img_TVList_Disabled},
    {"Play", 0, &frm_Play::img_Play},
    {"Play", 1, &frm_Play::img_Play_Over},
    {"Play", 2, &frm_Play::img_Play_Disabled},
    {"Pause", 0, &frm_Play::img_Pause},
    {"Pause", 1, &frm_Play::img_Pause_Over},
    {"Pause", 2, &frm_Play::img_Pause_Disabled},
    {"Stop", 0, &frm_Play::img_Stop},
    {"Stop", 1, &frm_Play::img_Stop_Over},
    {"Stop", 2, &frm_Play::img_Stop_Disabled},
};
}  // namespace

TEST_F(ToolbarTest, EachButtonShowsItsPictureForEachLookOverAFreshBackground) {
    for (const Look& look : Looks)
        for (const float x : {180.0f, 780.0f, 1380.0f}) {
            SCOPED_TRACE(testing::Message() << look.name << " status " << look.status << " at " << x);
            cover(Marker);
            form->ToolBar_DrawButton(look.name, x, 180, look.status);
            EXPECT_TRUE(Shows(form.get()->*look.picture, x, 180));
            EXPECT_TRUE(ShowsButtonPlace(x, 180, &(form.get()->*look.picture)));
            EXPECT_TRUE(Untouched(x - 45, x - 15));
            EXPECT_TRUE(Untouched(x + 255, x + 285));
        }
}

TEST_F(ToolbarTest, RepaintingAButtonLeavesNoTraceOfItsEarlierLook) {
    form->ToolBar_DrawButton("Pause", 780, 180, 1);  // 16 x 16 pixels
    form->ToolBar_DrawButton("Play", 780, 180, 2);   // 16 x 15 pixels
    EXPECT_TRUE(ShowsButtonPlace(780, 180, &form->img_Play_Disabled));
}

TEST_F(ToolbarTest, AnUnknownNameOrLookLeavesOnlyTheBackground) {
    const struct {
        const char* name;
        int16_t status;
    } blanks[] = {{"play", 1}, {"PLAY", 0}, {"Stop ", 0}, {"", 0}, {"Stop", 3}, {"Stop", -1}, {"TVList", 32767}};
    for (const auto& blank : blanks) {
        SCOPED_TRACE(testing::Message() << '"' << blank.name << "\" status " << blank.status);
        cover(Marker);
        form->ToolBar_DrawButton("Play", 780, 180, 0);
        form->ToolBar_DrawButton(blank.name, 780, 180, blank.status);
        EXPECT_TRUE(ShowsButtonPlace(780, 180, nullptr));
        EXPECT_TRUE(Untouched(735, 765));
        EXPECT_TRUE(Untouched(1035, 1065));
    }
}
