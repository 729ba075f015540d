// The toolbar's three commands. Each gives the player one command, enables
// exactly the buttons that make sense next, repaints the buttons it changed
// and shows or hides the panels over the picture.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "channel_list/page_geometry.h"
#include "platform/helpers.h"
#include "playback/button_rows.h"

namespace {

void setButton(frm_Play& form, int row, const QString& name, const QString& state) {
    std::array<QString, 5>& button = ButtonRow(form, row);
    button[0] = name;
    button[3] = state;
    RedrawButtonRow(form, row);
}

}  // namespace

void frm_Play::tolStop_Click(int16_t ButtonIndex) {
    WMPlayer->controlsStop();
    setButton(*this, ButtonIndex, "Stop", "2");
    VideoStopBox.setVisible(true);
    const int pause = FindButtonRow(*this, "Pause");
    if (pause >= 0)
        setButton(*this, pause, "Play", "0");
}

void frm_Play::tolPlay_Click(int16_t ButtonIndex) {
    WMPlayer->controlsPlay();  // the address last given, again
    setButton(*this, ButtonIndex, "Pause", "2");
    VideoStopBox.setVisible(false);
    const int stop = FindButtonRow(*this, "Stop");
    if (stop >= 0)
        setButton(*this, stop, "Stop", "0");
}

void frm_Play::tolTVList_Click(int16_t ButtonIndex) {
    WMPlayer->controlsStop();
    setButton(*this, ButtonIndex, "TVList", "2");
    VideoStopBox.setVisible(false);
    for (int row = 0; row < int(ToolButtons.size()); ++row) {
        std::array<QString, 5>& button = ToolButtons[size_t(row)];
        if (button[0] == "Pause" || button[0] == "Stop" || button[0] == "Play") {
            button[3] = "2";  // the name stays: a "Pause" row still reads "Pause"
            RedrawButtonRow(*this, row);
        }
    }

    // The disabled toolbar shows before the list is drawn. Waiting events run
    // here, a timer tick or a pointer event among them; one of them may have
    // closed the window, and with it released the catalogue.
    platform::DoEvents();
    if (Unloaded())
        return;

    VideoListBox.setVisible(true);
    CurrentPage = channel_list::PageWithinCatalogue(CurrentPage, PageSize, catalogue::Count());
    LoadTVPage(CurrentPage);
}
