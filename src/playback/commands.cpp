// The toolbar's three commands. Each gives the player one command, enables
// exactly the buttons that make sense next, repaints the buttons it changed
// and shows or hides the panels over the picture. A player that ends by itself
// (it failed, gave up reconnecting or the stream ended) leaves the window as
// Stop does, with the player's reason on the stop screen.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "channel_list/page_geometry.h"
#include "forms/clock_and_events.h"
#include "forms/text_and_numbers.h"
#include "playback/button_rows.h"
#include "toolbar/button_names.h"

#include <utility>

namespace {

void setButton(frm_Play& form, int row, const QString& name, const QString& state) {
    std::array<QString, 5>& button = ButtonRow(form, row);
    button[0] = name;
    button[3] = state;
    RedrawButtonRow(form, row);
}

// The stopped look: Stop disabled, the stop picture shown, Play clickable
// again. While the list is shown it stays over everything and keeps the
// toolbar's list look (nothing but Stop clickable): the stop picture and Play
// come when the list is closed.
void showStopped(frm_Play& form, int16_t stopRow) {
    setButton(form, stopRow, toolbar::StopButton, "2");
    const bool listShown = form.VideoListBox.Visible();
    form.VideoStopBox.setVisible(!listShown);
    const int pause = FindButtonRow(form, toolbar::PauseButton);
    if (pause >= 0)
        setButton(form, pause, toolbar::PlayButton, listShown ? "2" : "0");
}

// The reason the player ended by itself, in its panel over the middle of the stop picture.
void showEndReason(frm_Play& form) {
    form.lbl_Status.setCaption(form.WMPlayer->status());
    form.ProgressBox.setVisible(true);
    form.EndReasonShown = true;
}

}  // namespace

void frm_Play::tolStop_Click(int16_t ButtonIndex) {
    DismissEndReason();
    WMPlayer->controlsStop();
    showStopped(*this, ButtonIndex);
}

// Run by the status timer when the player reports stopped. Only while the
// window still has its playing look (Stop clickable) did the player stop by
// itself: a user's Stop and the list button disable Stop as they stop it.
void frm_Play::WMPlayer_Ended() {
    const int stop = FindButtonRow(*this, toolbar::StopButton);
    if (stop < 0 || ToolButtons[size_t(stop)][3] != QLatin1String("0"))
        return;
    if (TryNextSource())
        return;  // the channel's next source is starting
    showStopped(*this, int16_t(stop));
    // Over the list, the caption alone says why (it shows the status); the
    // panel waits for the list to close.
    if (VideoListBox.Visible())
        EndReasonPending = true;
    else
        showEndReason(*this);
}

void frm_Play::CloseList() {
    if (!VideoListBox.Visible() || mMMS::SelectedChannel.isEmpty())
        return;  // before any channel was chosen there is nothing behind the list
    VideoListBox.setVisible(false);
    Grid.Tm_Preroll.setEnabled(false);
    WMPlayer->CancelPreroll();
    const int list = FindButtonRow(*this, toolbar::TVListButton);
    if (list >= 0)
        setButton(*this, list, toolbar::TVListButton, "0");
    // The list button left the second row named Play or Pause, disabled.
    int play = FindButtonRow(*this, toolbar::PauseButton);
    if (play < 0)
        play = FindButtonRow(*this, toolbar::PlayButton);
    const int stop = FindButtonRow(*this, toolbar::StopButton);
    const int state = WMPlayer->playState();
    if (state == media::psStopped || state == media::psUndefined) {
        // The stopped look, and the reason of an end that came while the list showed.
        if (play >= 0)
            setButton(*this, play, toolbar::PauseButton, "2");
        if (stop >= 0)
            showStopped(*this, int16_t(stop));
        if (std::exchange(EndReasonPending, false))
            showEndReason(*this);
    } else {
        // The channel goes on as it was started.
        if (play >= 0)
            setButton(*this, play, toolbar::PauseButton, "2");
        if (stop >= 0)
            setButton(*this, stop, toolbar::StopButton, "0");
    }
}

void frm_Play::DismissEndReason() {
    if (!EndReasonShown)
        return;
    EndReasonShown = false;
    ProgressBox.setVisible(false);
}

void frm_Play::tolPlay_Click(int16_t ButtonIndex) {
    DismissEndReason();
    WMPlayer->controlsPlay();  // the address last given, again
    setButton(*this, ButtonIndex, toolbar::PauseButton, "2");
    VideoStopBox.setVisible(false);
    const int stop = FindButtonRow(*this, toolbar::StopButton);
    if (stop >= 0)
        setButton(*this, stop, toolbar::StopButton, "0");
}

void frm_Play::tolTVList_Click(int16_t ButtonIndex) {
    DismissEndReason();
    WMPlayer->controlsStop();
    setButton(*this, ButtonIndex, toolbar::TVListButton, "2");
    VideoStopBox.setVisible(false);
    for (int row = 0; row < int(ToolButtons.size()); ++row) {
        std::array<QString, 5>& button = ToolButtons[size_t(row)];
        if (button[0] == toolbar::PauseButton || button[0] == toolbar::StopButton || button[0] == toolbar::PlayButton) {
            button[3] = "2";  // the name stays: a "Pause" row still reads "Pause"
            RedrawButtonRow(*this, row);
        }
    }

    // The disabled toolbar shows before the list is drawn. Waiting events run
    // here, a timer tick or a pointer event among them; one of them may have
    // closed the window, and with it released the catalogue.
    forms::DoEvents();
    if (Unloaded())
        return;

    VideoListBox.setVisible(true);
    Grid.CurrentPage = channel_list::PageWithinCatalogue(Grid.CurrentPage, Grid.PageSize, Grid.Count());
    LoadTVPage(Grid.CurrentPage);
    Grid.MarkUnderPointer();
}
