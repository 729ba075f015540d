// The status timer: connection state, status text and clock on every tick,
// and the toolbar and pointer leaving while the pointer rests.
#include "forms/pointer.h"
#include "playback/status_text.h"
#include "media/stream_status.h"
#include "support/window_fixture.h"

#include <QCursor>
#include <QImage>
#include <QTime>
#include <QWidget>

using forms::CursorDisplayCount;

TEST_F(WindowTest, TheStatusTimerTicksEvery150MillisecondsFromLoadOn) {
    EXPECT_EQ(form->Tm_Play.Interval(), 150);
    EXPECT_TRUE(form->Tm_Play.Enabled());
}

namespace {

// Ticks are run by hand; the toolbar has its laid-out height of 600 twips at the top edge.
class StatusTimer : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->Tm_Play.setEnabled(false);
        form->ToolBar.Move(0, 0, form->ScaleWidth(), 600);
        shownAtStart = CursorDisplayCount();
    }

    void TearDown() override {
        while (CursorDisplayCount() < shownAtStart)
            forms::ShowCursor(true);
        WindowTest::TearDown();
    }

    void blankToolBar() {
        form->ToolBar.setForeColor(forms::RGB(1, 2, 3));
        form->ToolBar.Line(0, 0, form->ToolBar.Width(), form->ToolBar.Height());
    }

    // The gauge's part of the toolbar canvas, twips 1800 to 3200.
    QImage gauge() const { return form->ToolBar.Snapshot().copy(QRect(1800 / 15, 0, 1400 / 15, 600 / 15)); }

    int shownAtStart = 0;
};

}  // namespace

TEST_F(StatusTimer, ShowsTheConnectionStateInTheStatusPanel) {
    const QString connecting = "正在连接，请稍等。。。", buffering = "正在缓冲，请稍等。。。", ready = "准备就绪。";
    const struct {
        int state;
        QString status;
        bool panel;
    } ticks[] = {
        {media::psTransitioning, connecting, true},
        {media::psBuffering, buffering, true},
        {media::psReady, ready, true},
        {media::psPlaying, ready, false},  // the status line keeps its last text
        {media::psBuffering, buffering, true},
        {media::psStopped, buffering, false},
        {media::psPaused, buffering, false},
        {media::psUndefined, buffering, false},
        {media::psTransitioning, connecting, true},
    };
    for (const auto& t : ticks) {
        player->state = t.state;
        form->Tm_Play_Timer();
        EXPECT_EQ(form->lbl_Status.Caption(), t.status) << t.state;
        EXPECT_EQ(form->ProgressBox.Visible(), t.panel) << t.state;
        EXPECT_EQ(form->lbl_Status.widget()->isVisible(), t.panel) << t.state;
    }
}

TEST_F(StatusTimer, RedrawsTheVolumeGaugeWhenThePlayerIsReady) {
    blankToolBar();
    const QImage blank = gauge();
    form->DrawVolumn();
    const QImage drawnDirectly = gauge();
    ASSERT_NE(drawnDirectly, blank);

    for (int state : {media::psTransitioning, media::psBuffering, media::psPlaying, media::psReady}) {
        blankToolBar();
        player->state = state;
        form->Tm_Play_Timer();
        EXPECT_EQ(gauge(), state == media::psReady ? drawnDirectly : blank) << state;
    }
}

TEST_F(StatusTimer, ShowsThePlayersStatusWithTheRateInKilobytesWhateverTheState) {
    const struct {
        int state;
        QString status, caption;
    } ticks[] = {
        {media::psPlaying, "A B 300 千比特/秒", "A B 38 KB/秒"},
        {media::psStopped, "A B 100 千比特/秒", "A B 12 KB/秒"},
        {media::psTransitioning, "正在连接 300 千比特/秒 x", "正在连接 300 千比特/秒 x"},
        {media::psReady, "", ""},
    };
    for (const auto& t : ticks) {
        player->state = t.state;
        player->statusText = t.status;
        form->Tm_Play_Timer();
        EXPECT_EQ(form->lbl_Caption.Caption(), t.caption);
    }
}

// At 1024 x 768 the caption has about 160 pixels before the banner: every text
// the engine words, as the caption shows it (a bit rate rewritten), fits 150 at
// the caption's own font.
TEST_F(StatusTimer, EveryEngineStatusFitsTheCaptionBeforeTheBannerAt1024) {
    using media::StatusPhase;
    using media::StatusReason;
    form->Move(0, 0, 1024 * 15.0f, 768 * 15.0f);
    pump();
    ASSERT_EQ(form->ScaleWidth(), 1024 * 15.0f);
    const float pixel = forms::Screen::TwipsPerPixelX();
    const float bannerLeft = form->img_More.Left() / pixel;
    const float captionLeft = form->lbl_Caption.Left() / pixel;
    ASSERT_GE(bannerLeft - captionLeft, 150.0f);

    // Each phase with its widest figures: the last reconnection, a full buffer, a fast stream.
    const struct {
        StatusPhase phase;
        std::vector<int> figures;
    } phases[] = {
        {StatusPhase::Connecting, {-1}}, {StatusPhase::Reconnecting, {1, 2, 3}}, {StatusPhase::Buffering, {-1, 100}},
        {StatusPhase::Ready, {-1}},      {StatusPhase::Playing, {-1, 99999}},    {StatusPhase::Stopped, {-1}},
        {StatusPhase::Failed, {-1}},     {StatusPhase::ReconnectFailed, {-1}},
    };
    const StatusReason reasons[] = {
        StatusReason::None,          StatusReason::ConnectTimeout, StatusReason::NoData,
        StatusReason::Finished,      StatusReason::NetworkBroken,  StatusReason::CannotConnect,
        StatusReason::UnknownFormat, StatusReason::NothingToPlay,  StatusReason::CannotPlay};
    for (const auto& p : phases) {
        for (StatusReason reason : reasons) {
            for (int figure : p.figures) {
                player->statusText = media::StatusText(p.phase, reason, figure);
                form->Tm_Play_Timer();
                const QString shown = form->lbl_Caption.Caption();
                const float width = form->lbl_Caption.Width() / pixel;
                EXPECT_LE(width, 150.0f) << shown.toStdString();
            }
        }
    }
    player->statusText = media::StatusText(StatusPhase::Playing, StatusReason::None, 99999);
    form->Tm_Play_Timer();
    EXPECT_EQ(form->lbl_Caption.Caption(), QStringLiteral("正在播放 12500 KB/秒"));  // what the widest rate shows
}

TEST_F(StatusTimer, ShowsTheClock) {
    const QTime before = QTime::currentTime();
    form->Tm_Play_Timer();
    const QTime after = QTime::currentTime();
    const QString shown = form->lbl_Time.Caption();
    EXPECT_TRUE(shown == ClockText(before.hour(), before.minute(), before.second()) ||
                shown == ClockText(after.hour(), after.minute(), after.second()))
        << shown.toStdString();
}

TEST_F(StatusTimer, HidesTheToolbarAndPointerAfterARestAndBringsThemBackWithAMove) {
    // Per tick: where the pointer is, then what the tick leaves: the rest
    // count, the toolbar's top and visibility, and whether the pointer is hidden.
    struct Tick {
        QPoint pointer;
        int32_t idle;
        float top;
        bool toolbar;
        bool pointerHidden;
    };
    const QPoint a{100, 100}, b{101, 100}, c{101, 101};
    std::vector<Tick> script = {{a, 0, 0, true, false}};
    for (int32_t i = 1; i <= 10; ++i)
        script.push_back({a, i, 0, true, false});
    script.insert(script.end(), {
                                    {a, 11, -200, true, false},  // slides up a step a tick
                                    {a, 12, -400, true, false},
                                    {a, 13, -600, true, false},  // its top is at minus its height
                                    {a, 14, -600, false, true},  // hidden, with the pointer
                                    {a, 15, -600, false, true},
                                    {b, 0, -600, true, false},  // a move shows both at once, the toolbar above the edge
                                    {c, 0, -400, true, false},  // and slides it down while the pointer moves
                                    {b, 0, -200, true, false},
                                    {a, 0, 0, true, false},
                                    {b, 0, 0, true, false},  // at the edge it stays
                                    {b, 1, 0, true, false},
                                });
    // A single move while hidden, then a rest: hidden again 11 ticks later.
    for (int32_t i = 2; i <= 10; ++i)
        script.push_back({b, i, 0, true, false});
    script.insert(script.end(), {{b, 11, -200, true, false},
                                 {b, 12, -400, true, false},
                                 {b, 13, -600, true, false},
                                 {b, 14, -600, false, true},
                                 {a, 0, -600, true, false}});
    for (int32_t i = 1; i <= 10; ++i)
        script.push_back({a, i, -600, true, false});
    script.push_back({a, 11, -600, false, true});

    form->LastCursorPos = {-1, -1};
    for (size_t i = 0; i < script.size(); ++i) {
        const Tick& t = script[i];
        QCursor::setPos(t.pointer);
        form->Tm_Play_Timer();
        EXPECT_EQ(form->CursorPos, (forms::PointAPI{t.pointer.x(), t.pointer.y()})) << "tick " << i;
        EXPECT_EQ(form->IdleTicks, t.idle) << "tick " << i;
        EXPECT_EQ(form->ToolBar.Top(), t.top) << "tick " << i;
        EXPECT_EQ(form->ToolBar.Visible(), t.toolbar) << "tick " << i;
        EXPECT_EQ(CursorDisplayCount(), shownAtStart - (t.pointerHidden ? 1 : 0)) << "tick " << i;
    }
}

TEST_F(StatusTimer, ALongRestCyclesTheRestCountBetween16And1000AndHidesThePointerOnce) {
    QCursor::setPos(200, 300);
    form->LastCursorPos = {-1, -1};
    form->Tm_Play_Timer();
    ASSERT_EQ(form->IdleTicks, 0);
    for (int tick = 1; tick <= 2100; ++tick) {
        form->Tm_Play_Timer();
        const int32_t expected = tick <= 1000 ? tick : 16 + (tick - 1001) % 985;
        ASSERT_EQ(form->IdleTicks, expected) << "tick " << tick;
    }
    EXPECT_FALSE(form->ToolBar.Visible());
    EXPECT_EQ(CursorDisplayCount(), shownAtStart - 1);
}
