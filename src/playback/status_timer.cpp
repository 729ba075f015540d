// The status timer. Every tick shows the player's connection state and status
// text, the clock, and hides the toolbar and the pointer while the pointer
// rests, bringing them back when it moves. It is also where the window learns
// that the player stopped by itself.
#include "playback/status_timer.h"

#include "app/frm_Play.h"
#include "forms/pointer.h"
#include "playback/status_text.h"

namespace {
constexpr int TickMilliseconds = 150;
constexpr int32_t IdleThreshold = 10;  // resting ticks before the toolbar leaves
constexpr int32_t IdleCap = 1000;      // a longer rest counts on from IdleRestart
constexpr int32_t IdleRestart = 16;
constexpr float ToolBarStep = 200;  // twips per tick

// The toolbar comes back, and the pointer with it: shown once per hiding.
void showToolBar(frm_Play& form) {
    form.ToolBar.setVisible(true);
    forms::ShowCursor(true);
}

}  // namespace

void HoldCaption(frm_Play& form, const QString& text, int ms) {
    form.lbl_Caption.setCaption(text);
    form.CaptionHoldTicks = (ms + TickMilliseconds - 1) / TickMilliseconds;
}

void frm_Play::ShowNotice(const QString& text) {
    CatalogueNotice = text;
    if (!text.isEmpty())
        HoldCaption(*this, text);
}

void WakeToolBar(frm_Play& form) {
    form.IdleTicks = 0;
    form.ToolBar.setTop(0);
    if (!form.ToolBar.Visible())
        showToolBar(form);
}

void frm_Play::TmPlay() {
    Tm_Play.setInterval(TickMilliseconds);
    Tm_Play.setEnabled(true);
}

void frm_Play::Tm_Play_Timer() {
    // The connection state, in the status panel while connecting, buffering or ready.
    const int state = WMPlayer->playState();
    FollowPlayerForChecks(state);
    switch (state) {
        case media::psBuffering:
            lbl_Status.setCaption(QStringLiteral("正在缓冲，请稍等。。。"));
            ProgressBox.setVisible(true);
            break;
        case media::psTransitioning:
            lbl_Status.setCaption(QStringLiteral("正在连接，请稍等。。。"));
            ProgressBox.setVisible(true);
            break;
        case media::psReady:
            lbl_Status.setCaption(QStringLiteral("准备就绪。"));
            ProgressBox.setVisible(true);
            DrawVolumn();
            break;
        default:
            if (state == media::psStopped)
                WMPlayer_Ended();                    // a player that stopped by itself leaves its reason shown
            ProgressBox.setVisible(EndReasonShown);  // otherwise the status line keeps its last text
            break;
    }

    if (CaptionHoldTicks > 0)
        --CaptionHoldTicks;  // a held text stays a while
    else if (!CatalogueNotice.isEmpty() && state == media::psUndefined)
        lbl_Caption.setCaption(CatalogueNotice);  // no channel has anything to say yet
    else if (state == media::psTransitioning && !StartedName.isEmpty())
        lbl_Caption.setCaption(ConnectingCaption(StartedName, WMPlayer->status()));
    else
        lbl_Caption.setCaption(RewriteBitRate(WMPlayer->status()));
    lbl_Time.setCaption(ClockText());

    // How long the pointer has rested.
    forms::GetCursorPos(CursorPos);
    if (CursorPos == LastCursorPos) {
        ++IdleTicks;
        if (IdleTicks > IdleCap)
            IdleTicks = IdleRestart;
    } else {
        IdleTicks = 0;
        LastCursorPos = CursorPos;
    }

    // After a rest the toolbar slides up out of view and leaves with the
    // pointer; a movement brings both back at once and slides the toolbar down.
    // The pointer is hidden once per hiding and shown once per showing.
    const float h = ToolBar.Height();
    const float t = ToolBar.Top();
    if (ToolBar.Visible()) {
        if (IdleTicks > IdleThreshold) {
            if (-h < t) {
                ToolBar.setTop(t - ToolBarStep);
            } else {
                ToolBar.setVisible(false);
                forms::ShowCursor(false);
            }
        } else if (IdleTicks == 0 && t < 0) {
            ToolBar.setTop(t + ToolBarStep);
        }
    } else if (IdleTicks == 0) {
        showToolBar(*this);
    }
}
