// The volume gauge shows the player's volume as a fill and a white knob over its track.
#include "toolbar_fixture.h"

#include <QImage>

TEST_F(ToolbarTest, GaugeShowsTheVolumeAsFillAndKnob) {
    const struct {
        int volume;
        float fillEnd, knobLeft;
    } gauges[] = {{80, 2700, 2660}, {100, 2880, 2840}, {1, 1989, 1949}, {50, 2430, 2390}, {0, 1980, 1940}};
    for (const auto& gauge : gauges) {
        SCOPED_TRACE(testing::Message() << "volume " << gauge.volume);
        cover(Marker);
        player->volume = gauge.volume;
        form->DrawVolumn();
        EXPECT_TRUE(ShowsGauge(gauge.fillEnd, gauge.knobLeft));
        // The knob's corners are both inside it.
        EXPECT_EQ(form->ToolBar.Point(gauge.knobLeft, 220), 0xFFFFFF);
        EXPECT_EQ(form->ToolBar.Point(gauge.knobLeft + 80, 400), 0xFFFFFF);
        EXPECT_TRUE(Shows(form->img_Split, 3100, 0));
        // Nothing outside the gauge's piece of background and its separator.
        EXPECT_TRUE(Untouched(1860, 1890));
        EXPECT_TRUE(Untouched(2970, 3090));
        EXPECT_TRUE(Untouched(3120, 3300));
        EXPECT_EQ(form->ToolBar.ForeColor(), forms::RGB(255, 255, 255));
    }
}

TEST_F(ToolbarTest, ALowerVolumeLeavesNoTraceOfTheLongerFill) {
    player->volume = 100;
    form->DrawVolumn();
    player->volume = 20;
    form->DrawVolumn();
    EXPECT_TRUE(ShowsGauge(2160, 2120));
}

TEST_F(ToolbarTest, DrawingTheSameVolumeAgainGivesTheSamePicture) {
    form->DrawVolumn();
    const QImage first = form->ToolBar.Snapshot();
    form->DrawVolumn();
    EXPECT_EQ(form->ToolBar.Snapshot(), first);
    EXPECT_TRUE(ShowsGauge(2700, 2660));  // the start volume, 80
}
