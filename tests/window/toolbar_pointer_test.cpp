// The pointer on the toolbar: pointer-over looks, button commands, closing and the volume.
#include "catalogue/mMMS.h"
#include "toolbar_fixture.h"
#include "toolbar/button_names.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

using forms::Image;

namespace {
// Regions the pointer can be put in, turned into twip positions by PointAt.
enum class Where { Close, Row0, Row1, Row2, Nowhere };
// What the close button's area must show afterwards: still marker, its pointer-over picture, or
// its normal picture.
enum class CloseLook { Untouched, Over, Normal };

// These three tables are indexed by row 0..2, the rows of ToolButtons.
const char* const Names[] = {toolbar::TVListButton, toolbar::PlayButton, toolbar::StopButton};
Image frm_Play::*const NormalLooks[] = {&frm_Play::img_TVList, &frm_Play::img_Play, &frm_Play::img_Stop};
Image frm_Play::*const OverLooks[] = {&frm_Play::img_TVList_Over, &frm_Play::img_Play_Over, &frm_Play::img_Stop_Over};

// Rows start at 180, 780 and 1380 twips, the lefts in the window's starting table.
float RowLeft(int row) {
    return float(600 * row + 180);
}

// The pointer's place for each kind of region; (5000, 300) lies between the gauge and the labels.
std::pair<float, float> PointAt(Where where, float windowWidth) {
    // Points sit 120 twips into a 240-wide button at y 300, inside the 180..420 band; the close
    // button's centre at width-380 puts it at width-500..width-260.
    switch (where) {
        case Where::Close: return {windowWidth - 380, 300};
        case Where::Row0: return {RowLeft(0) + 120, 300};
        case Where::Row1: return {RowLeft(1) + 120, 300};
        case Where::Row2: return {RowLeft(2) + 120, 300};
        case Where::Nowhere: break;
    }
    return {5000, 300};
}

// The position is in pixels and serves as both local and window position; a posted event passes to
// Qt's queue, a sent one stays with the caller.
QMouseEvent* PointerEvent(QEvent::Type type, QPointF pixel, Qt::MouseButton button, Qt::MouseButtons buttons) {
    return new QMouseEvent(type, pixel, pixel, button, buttons, Qt::NoModifier);
}
}  // namespace

// ---------------------------------------------------------------- pointer-over looks

TEST_F(ToolbarTest, MovingWithNoButtonOrACombinationFollowsTheMarkerTransitions) {
    // Each transition sets the button states and the starting HoverButton, moves the pointer into
    // one region, and names the expected HoverButton, close look and the rows repainted.
    const struct {
        const char* what;
        const char* states;
        int16_t from;
        Where where;
        int16_t to;
        CloseLook close;
        int litRow = -1;       // painted in its pointer-over look
        int restoredRow = -1;  // painted in its normal look
    } transitions[] = {
        {"entering the close button", "000", -1, Where::Close, -2, CloseLook::Over},
        {"entering the close button from a marked button", "000", 1, Where::Close, -2, CloseLook::Over},
        {"entering it from a disabled marked button", "020", 1, Where::Close, -2, CloseLook::Over},
        {"staying on the close button", "000", -2, Where::Close, -2, CloseLook::Untouched},
        {"leaving the close button", "000", -2, Where::Nowhere, -1, CloseLook::Normal},
        {"leaving the close button for a button", "000", -2, Where::Row0, 0, CloseLook::Normal, 0},
        {"leaving the close button for a disabled button", "200", -2, Where::Row0, -1, CloseLook::Normal},
        {"entering an enabled button", "000", -1, Where::Row1, 1, CloseLook::Untouched, 1},
        {"moving on to another enabled button", "000", 0, Where::Row2, 2, CloseLook::Untouched, 2},
        {"staying on the marked button", "000", 1, Where::Row1, 1, CloseLook::Untouched},
        {"entering a disabled button", "020", -1, Where::Row1, -1, CloseLook::Untouched},
        {"entering a disabled button while another is marked", "002", 1, Where::Row2, 1, CloseLook::Untouched},
        {"leaving the marked button", "000", 1, Where::Nowhere, -1, CloseLook::Untouched, -1, 1},
        {"leaving a button disabled meanwhile", "020", 1, Where::Nowhere, -1, CloseLook::Untouched},
        {"moving where nothing is", "000", -1, Where::Nowhere, -1, CloseLook::Untouched},
    };
    // Button masks 0, 3, 4 and 5 must all act as no button held, unlike 1 and 2, which the next
    // test covers.
    for (const int16_t button : {0, 3, 4, 5})
        for (const auto& t : transitions) {
            SCOPED_TRACE(testing::Message() << t.what << ", buttons " << button);
            setStates(t.states);
            form->HoverButton = t.from;
            // Covering after the states and HoverButton are set means only paint from this one
            // move shows.
            cover(Marker);
            const auto [x, y] = PointAt(t.where, W());
            form->ToolBar_MouseMove(button, 0, x, y);

            EXPECT_EQ(form->HoverButton, t.to);
            switch (t.close) {
                // The close area's whole width, width-500..width-260, must keep the marker.
                case CloseLook::Untouched: EXPECT_TRUE(Untouched(W() - 500, W() - 260)); break;
                case CloseLook::Over: EXPECT_TRUE(Shows(form->img_Close_Over, W() - 500, 180)); break;
                case CloseLook::Normal: EXPECT_TRUE(Shows(form->img_Close, W() - 500, 180)); break;
            }
            for (int row = 0; row < 3; ++row) {
                SCOPED_TRACE(testing::Message() << "row " << row);
                if (row == t.litRow)
                    EXPECT_TRUE(ShowsButtonPlace(RowLeft(row), 180, &(form.get()->*OverLooks[row])));
                else if (row == t.restoredRow)
                    EXPECT_TRUE(ShowsButtonPlace(RowLeft(row), 180, &(form.get()->*NormalLooks[row])));
                else
                    EXPECT_TRUE(Untouched(RowLeft(row) - 10, RowLeft(row) + 250));
            }
            // None of these points lies on the gauge, so the starting volume 80 stays.
            EXPECT_EQ(player->volume, 80);
        }
}

TEST_F(ToolbarTest, MovingWithTheLeftOrRightButtonHeldChangesNoLook) {
    setStates("000");
    for (const int16_t button : {1, 2})
        for (const Where where : {Where::Close, Where::Row1, Where::Nowhere})
            for (const int16_t from : {-1, -2, 0}) {
                SCOPED_TRACE(testing::Message() << "buttons " << button << ", from " << from);
                form->HoverButton = from;
                const auto [x, y] = PointAt(where, W());
                form->ToolBar_MouseMove(button, 0, x, y);
                EXPECT_EQ(form->HoverButton, from);
                // With left or right held, nothing anywhere on the toolbar is repainted.
                EXPECT_TRUE(Untouched(0, W()));
            }
}

// Play spans 780..1020 by 180..420 and the close button width-500..width-260 by the same band;
// points on a border count as outside, one twip inside counts as inside.
TEST_F(ToolbarTest, ButtonAndCloseEdgesAreOutside) {
    setStates("000");
    const float w = W();
    const struct {
        float x, y;
        int16_t to;
    } points[] = {
        {780, 300, -1},     {1020, 300, -1},    {900, 180, -1},     {900, 420, -1},
        {781, 181, 1},      {1019, 419, 1},     {w - 500, 300, -1}, {w - 260, 300, -1},
        {w - 380, 180, -1}, {w - 380, 420, -1}, {w - 499, 181, -2}, {w - 261, 419, -2},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        form->HoverButton = -1;
        form->ToolBar_MouseMove(0, 0, p.x, p.y);
        EXPECT_EQ(form->HoverButton, p.to);
    }
}

TEST_F(ToolbarTest, TheCloseButtonIsPlacedFromTheWindowsWidthNotTheToolbars) {
    // The toolbar is made 3000 twips wider than the window, so a close button placed from the
    // toolbar's width would move.
    form->ToolBar.Move(0, 0, W() + 3000, form->img_BGToolbar.Height());
    cover(Marker);
    form->ToolBar_MouseMove(0, 0, W() + 3000 - 380, 300);
    EXPECT_EQ(form->HoverButton, -1);
    form->ToolBar_MouseMove(0, 0, W() - 380, 300);
    EXPECT_EQ(form->HoverButton, -2);
    EXPECT_TRUE(Shows(form->img_Close_Over, W() - 500, 180));
}

// ---------------------------------------------------------------- the volume

TEST_F(ToolbarTest, ClickingOrDraggingOnTheGaugeSetsTheVolumeFromOneToAHundred) {
    // The volume follows 1980 + 9 x volume: 1984 gives 0.44 and is ignored, 1985 gives 0.56 and
    // becomes 1, 2250 gives 30 and 2880 gives 100. Only y strictly between 180 and 420 counts.
    const struct {
        float x, y;
        int volume;  // 0: left as it was
    } points[] = {
        {1980, 300, 0},  // the left edge is on the gauge but stands for 0
        {1984, 300, 0},  // within the first half percent
        {1985, 300, 1}, {2250, 300, 30}, {2700, 300, 80}, {2880, 300, 100},  // the right edge
        {1979, 300, 0}, {2881, 300, 0},  {2430, 180, 0},  {2430, 420, 0},   {2430, 181, 50}, {2430, 419, 50},
    };
    // A left-button press and a left-button move must set the volume in the same way.
    for (const auto handler : {&frm_Play::ToolBar_MouseDown, &frm_Play::ToolBar_MouseMove})
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << (handler == &frm_Play::ToolBar_MouseDown ? "click" : "drag") << " at ("
                                            << p.x << ", " << p.y << ")");
            player->volume = 77;
            player->calls.clear();
            // HoverButton must stay -1 afterwards, since the gauge is no button.
            form->HoverButton = -1;
            cover(Marker);
            (form.get()->*handler)(1, 0, p.x, p.y);
            EXPECT_EQ(form->HoverButton, -1);
            if (p.volume == 0) {
                EXPECT_EQ(player->volume, 77);
                EXPECT_TRUE(player->calls.isEmpty()) << player->calls.join(", ").toStdString();
                // An ignored point triggers no redraw, so the whole gauge span keeps the marker.
                EXPECT_TRUE(Untouched(1860, 3300));  // the gauge is not redrawn
            } else {
                EXPECT_EQ(player->calls, QStringList{QStringLiteral("volume=%1").arg(p.volume)});
                // The knob's left edge sits 40 twips before the fill's end.
                const float fillEnd = 1980.0f + 9.0f * float(p.volume);
                EXPECT_TRUE(ShowsGauge(fillEnd, fillEnd - 40));
            }
        }
}

TEST_F(ToolbarTest, DraggingPastTheGaugeKeepsTheLastVolumeSetOnIt) {
    // Moves past 2880 leave the last volume set on the gauge, 100.
    for (const auto& [x, y] : std::initializer_list<std::pair<float, float>>{{2880, 300}, {2950, 300}, {3500, 300}}) {
        form->ToolBar_MouseMove(1, 0, x, y);
    }
    EXPECT_EQ(player->volume, 100);
    // 2025 gives (2025 - 1980) / 9 = 5, and the later points off the gauge, left of it, above or
    // below, change nothing.
    for (const auto& [x, y] : std::initializer_list<std::pair<float, float>>{
             {2025, 300}, {1900, 300}, {1000, 300}, {2400, 100}, {2400, 500}}) {
        form->ToolBar_MouseMove(1, 0, x, y);
    }
    EXPECT_EQ(player->volume, 5);
    EXPECT_TRUE(ShowsGauge(2025, 1985));
}

TEST_F(ToolbarTest, OnlyTheLeftButtonClicks) {
    setStates("000");
    // Each region gets a press with a mask other than 1, then one on the gauge at 2250, and no
    // press may do anything.
    for (const int16_t button : {0, 2, 3, 4})
        for (const Where where : {Where::Close, Where::Row1, Where::Row2}) {
            const auto [x, y] = PointAt(where, W());
            form->ToolBar_MouseDown(button, 0, x, y);
            form->ToolBar_MouseDown(button, 0, 2250, 300);
        }
    EXPECT_TRUE(player->calls.isEmpty()) << player->calls.join(", ").toStdString();
    EXPECT_FALSE(form->Unloaded());
    EXPECT_TRUE(Untouched(0, W()));
}

TEST_F(ToolbarTest, ADisabledButtonOverTheGaugeRunsNoCommandButStillSetsTheVolume) {
    // The disabled Stop row now spans 2200..2440, overlapping the gauge at 2250.
    form->ToolButtons.at(2)[1] = "2200";  // the Stop button moved over the gauge, disabled
    form->ToolButtons.at(2)[3] = "2";
    // The press passes through the disabled button to the gauge: volume 30, no command run, and
    // its state stays "2".
    form->ToolBar_MouseDown(1, 0, 2250, 300);
    EXPECT_EQ(player->calls, QStringList{"volume=30"});
    EXPECT_EQ(form->ToolButtons.at(2)[3], "2");
    EXPECT_FALSE(form->VideoStopBox.Visible());
    EXPECT_TRUE(ShowsGauge(2250, 2210));
}

TEST_F(ToolbarTest, ANewerPointerPositionHandledWhileWaitingIsNotOverwritten) {
    // The drag reaches pixel 165 (2475 twips, volume 55) while the handler for 2250 (volume 30) waits.
    QCoreApplication::postEvent(form->ToolBar.widget(),
                                PointerEvent(QEvent::MouseMove, {165, 20}, Qt::NoButton, Qt::LeftButton));
    // While this handler runs, the queued move to pixel 165 (2475 twips, (2475 - 1980) / 9 = 55)
    // is delivered, and only its volume is set; 30 is never sent afterwards.
    form->ToolBar_MouseMove(1, 0, 2250, 300);
    EXPECT_EQ(player->calls, QStringList{"volume=55"});
    EXPECT_TRUE(ShowsGauge(2475, 2435));
}

TEST_F(ToolbarTest, APointerLeavingTheGaugeWhileWaitingDoesNotCancelTheVolume) {
    QCoreApplication::postEvent(form->ToolBar.widget(),
                                PointerEvent(QEvent::MouseMove, {400, 20}, Qt::NoButton, Qt::LeftButton));
    // Pixel 400 is 6000 twips, off the gauge, so the queued move sets nothing and the volume from
    // 2250, 30, stays.
    form->ToolBar_MouseMove(1, 0, 2250, 300);
    EXPECT_EQ(player->calls, QStringList{"volume=30"});
    EXPECT_TRUE(ShowsGauge(2250, 2210));
}

// ---------------------------------------------------------------- closing

TEST_F(ToolbarTest, TheCloseButtonStopsThePlayerAndThenClosesTheWindow) {
    // The player starts out playing, so the stop must be seen before the window closes.
    player->state = media::psPlaying;
    form->HoverButton = -2;
    QStringList callsWhenClosing;
    int stateWhenClosing = -1;
    // The original Unload handler is copied out so the wrapper can record the player's calls and
    // state at closing time and then chain to it.
    const auto unload = form->Unload;
    form->Unload = [&, unload](int16_t& Cancel) {
        callsWhenClosing = player->calls;
        stateWhenClosing = player->state;
        unload(Cancel);
    };
    form->ToolBar_MouseDown(1, 0, W() - 380, 300);
    EXPECT_EQ(callsWhenClosing, QStringList{"stop"});
    EXPECT_EQ(stateWhenClosing, media::psStopped);
    EXPECT_TRUE(form->Unloaded());
    // Channels being null shows the chained original handler really ran.
    EXPECT_EQ(mMMS::Channels, nullptr);  // the window's own closing ran
    EXPECT_EQ(player->calls, QStringList{"stop"});
    // The close click leaves the close button marked.
    EXPECT_EQ(form->HoverButton, -2);
}

TEST_F(ToolbarTest, ClicksOnTheCloseButtonsEdgesDoNotClose) {
    const float w = W();
    for (const auto& [x, y] : std::initializer_list<std::pair<float, float>>{
             {w - 500, 300}, {w - 260, 300}, {w - 380, 180}, {w - 380, 420}}) {
        form->ToolBar_MouseDown(1, 0, x, y);
    }
    EXPECT_FALSE(form->Unloaded());
    EXPECT_TRUE(player->calls.isEmpty());
}

TEST_F(ToolbarTest, InANarrowWindowTheCloseButtonComesFirst) {
    setStates("000");
    // At 2400 twips wide the close button spans 1900..2140, over the gauge's left end.
    form->Move(0, 0, 2400, 9000);  // the close button spans 1900..2140, over the gauge's left end
    ASSERT_FLOAT_EQ(W(), 2400);
    form->ToolBar.Move(0, 0, W(), form->img_BGToolbar.Height());
    // The Stop row now begins at 1950, also under the pointer at 2000.
    form->ToolButtons.at(2)[1] = "1950";  // and a button under it as well
    form->ToolBar_MouseMove(0, 0, 2000, 300);
    // The close button wins over both the button and the gauge, on hover and on click; the only
    // call is stop, not a volume.
    EXPECT_EQ(form->HoverButton, -2);
    form->ToolBar_MouseDown(1, 0, 2000, 300);
    EXPECT_TRUE(form->Unloaded());
    EXPECT_EQ(player->calls, QStringList{"stop"});
}

// ---------------------------------------------------------------- commands

TEST_F(ToolbarTest, ALeftClickOnAnEnabledButtonRunsItsCommand) {
    // Each row names the pointer region, the first call its command makes on the player, and the
    // name the row must hold afterwards.
    const struct {
        Where where;
        const char* firstCall;  // what the command asks of the player
        int row;
        const char* name;  // the row afterwards
    } commands[] = {
        {Where::Row0, "stop", 0, toolbar::TVListButton},
        {Where::Row1, "play", 1, toolbar::PauseButton},
        {Where::Row2, "stop", 2, toolbar::StopButton},
    };
    // A command can rename a row, as Play becomes Pause, so the table is restored before each
    // case.
    const auto table = form->ToolButtons;
    for (const auto& command : commands) {
        SCOPED_TRACE(Names[command.row]);
        form->ToolButtons = table;
        setStates("000");
        player->calls.clear();
        form->HoverButton = 1;
        const auto [x, y] = PointAt(command.where, W());
        form->ToolBar_MouseDown(1, 0, x, y);
        ASSERT_FALSE(player->calls.isEmpty());
        // TVList and Stop ask first for stop, Play for play; the clicked row then holds state "2"
        // and HoverButton stays 1.
        EXPECT_EQ(player->calls.first(), command.firstCall);
        EXPECT_EQ(form->ToolButtons.at(command.row)[0], command.name);
        EXPECT_EQ(form->ToolButtons.at(command.row)[3], "2");
        EXPECT_EQ(form->HoverButton, 1);
    }
}

TEST_F(ToolbarTest, DisabledButtonsEdgesAndOtherNamesRunNoCommand) {
    const struct {
        const char* states;
        float x, y;
    } misses[] = {
        {"222", 300, 300}, {"222", 900, 300},  {"222", 1500, 300},                     // disabled
        {"000", 780, 300}, {"000", 1020, 300}, {"000", 900, 180},  {"000", 900, 420},  // edges
    };
    for (const auto& miss : misses) {
        SCOPED_TRACE(testing::Message() << miss.states << " (" << miss.x << ", " << miss.y << ")");
        setStates(miss.states);
        form->ToolBar_MouseDown(1, 0, miss.x, miss.y);
    }
    // With the Pause name the row is enabled but matches no command.
    form->ToolButtons.at(1)[0] = toolbar::PauseButton;  // an enabled "Pause" has no command
    form->ToolButtons.at(1)[3] = "0";
    form->ToolBar_MouseDown(1, 0, 900, 300);
    EXPECT_TRUE(player->calls.isEmpty()) << player->calls.join(", ").toStdString();
}

// ---------------------------------------------------------------- the real pointer

TEST_F(ToolbarTest, RealPointerEventsReachTheHandlers) {
    setStates("000");
    QWidget* toolbar = form->ToolBar.widget();
    std::unique_ptr<QMouseEvent> event(PointerEvent(QEvent::MouseMove, {60, 20}, Qt::NoButton, Qt::NoButton));
    // Pixel (60, 20) is (900, 300) in twips; sendEvent delivers at once, so the hover look can be
    // checked right after.
    QCoreApplication::sendEvent(toolbar, event.get());  // (900, 300): the Play button
    EXPECT_EQ(form->HoverButton, 1);
    EXPECT_TRUE(ShowsButtonPlace(780, 180, &form->img_Play_Over));

    event.reset(PointerEvent(QEvent::MouseButtonPress, {150, 20}, Qt::LeftButton, Qt::LeftButton));
    // Pixel 150 is 2250 twips, giving volume 30.
    QCoreApplication::sendEvent(toolbar, event.get());  // (2250, 300) on the gauge
    EXPECT_EQ(player->volume, 30);

    event.reset(PointerEvent(QEvent::MouseMove, {165, 20}, Qt::NoButton, Qt::LeftButton));
    QCoreApplication::sendEvent(toolbar, event.get());
    EXPECT_EQ(player->volume, 55);
    EXPECT_TRUE(ShowsGauge(2475, 2435));
    // A drag with the left button held keeps the Play button marked.
    EXPECT_EQ(form->HoverButton, 1);
}

// At 800 x 600 the banner lies over the right part of the volume gauge. A
// click, a double click and a drag begun on it are the banner's: they open the
// page and leave the volume and the gauge alone. Beside the banner the gauge
// answers as before, and a drag begun there reaches the whole gauge.
TEST_F(ToolbarTest, TheBannerOverTheGaugeTakesItsClicksAt800x600) {
    // 800 by 600 pixels is 12000 by 9000 twips; pump lets the window lay itself out.
    form->Move(0, 0, 800 * 15.0f, 600 * 15.0f);
    pump();
    ASSERT_EQ(W(), 12000);
    // The banner begins at 2425, so the gauge from there to 2880 lies under it.
    ASSERT_EQ(form->img_More.Left(), 2425);  // up to 2880, the gauge's right end, lies under it
    int opened = 0;
    form->img_More.Click = [&] { ++opened; };
    const int volume = player->volume;
    ASSERT_EQ(volume, 80);
    // The gauge's part of the toolbar, pixels 120 to 213 by 40 rows, is 1800..3200 twips.
    const auto gauge = [&] { return form->ToolBar.Snapshot().copy(QRect(1800 / 15, 0, 1400 / 15, 600 / 15)); };
    const QImage before = gauge();
    player->calls.clear();

    // On the gauge alone (2625 - 1980) / 9 = 71.67 would round to 72.
    const QPoint onBoth(175, 20);  // (2625, 300): the gauge alone would make it 72
    clickAt(onBoth);
    doubleClickAt(onBoth);
    // The drag starts on the banner and ends at pixel 150 (2250 twips), left of the banner, where
    // the gauge would otherwise answer.
    pointer(QEvent::MouseButtonPress, onBoth, Qt::LeftButton, Qt::LeftButton);  // a drag onto the bare gauge
    pointer(QEvent::MouseMove, QPoint(185, 20), Qt::NoButton, Qt::LeftButton);
    pointer(QEvent::MouseMove, QPoint(150, 20), Qt::NoButton, Qt::LeftButton);
    pointer(QEvent::MouseButtonRelease, QPoint(150, 20), Qt::LeftButton, Qt::NoButton);
    pump();

    // The count of three comes from the click and the double click; the drag adds none.
    EXPECT_EQ(opened, 3);  // the drag ended off the picture
    EXPECT_EQ(player->volume, volume);
    EXPECT_EQ(player->calls, QStringList());
    EXPECT_EQ(gauge(), before);

    // At 2250 twips, left of the banner, the gauge sets 30 as usual.
    clickAt(QPoint(150, 20));  // (2250, 300), left of the banner
    EXPECT_EQ(player->volume, 30);
    // A drag begun there stays the gauge's over the banner, up to the gauge's end.
    pointer(QEvent::MouseButtonPress, QPoint(150, 20), Qt::LeftButton, Qt::LeftButton);
    pointer(QEvent::MouseMove, QPoint(190, 20), Qt::NoButton, Qt::LeftButton);  // (2850, 300)
    pointer(QEvent::MouseButtonRelease, QPoint(190, 20), Qt::LeftButton, Qt::NoButton);
    // Pixel 190 is 2850 twips: (2850 - 1980) / 9 = 96.67 rounds to 97, and the banner opens
    // nothing.
    EXPECT_EQ(player->volume, 97);
    EXPECT_EQ(opened, 3);
}
