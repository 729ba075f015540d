// Starting the chosen channel: the list goes, the toolbar takes its playing
// look and the player is given the channel's stream address and name.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "playback/button_rows.h"
#include "toolbar/button_names.h"

void frm_Play::List_Menu_Click() {
    if (mMMS::SelectedChannel.isEmpty())
        return;
    // Whatever ended before is over: nothing covers the new channel's picture.
    DismissEndReason();
    EndReasonPending = false;
    VideoStopBox.setVisible(false);

    for (int row = 0; row < int(ToolButtons.size()); ++row) {
        std::array<QString, 5>& button = ToolButtons[size_t(row)];
        if (button[0] == toolbar::TVListButton) {
            button[3] = "0";
            VideoListBox.setVisible(false);
            RedrawButtonRow(*this, row);
        } else if (button[0] == toolbar::PlayButton) {
            button[0] = toolbar::PauseButton;
            button[3] = "2";
            RedrawButtonRow(*this, row);
        } else if (button[0] == toolbar::StopButton) {
            button[3] = "0";
            RedrawButtonRow(*this, row);
        }
        // A "Pause" row is already disabled while a channel plays; it stays as it is.
    }

    CatalogueNotice.clear();
    // The player starts by itself once it has the address; a channel without
    // a picture of its own shows its name instead.
    const catalogue::Channel chosen = catalogue::At(mMMS::SelectedIndex);
    StartedName = chosen.name;
    // The channel before this one, for the recall, and what is kept for the next start.
    // (Another source of the same channel is the same channel.)
    if (Sources.FirstOf(mMMS::SelectedIndex) != Sources.FirstOf(PlayedIndex))
        PreviousIndex = PlayedIndex;
    PlayedIndex = mMMS::SelectedIndex;
    Memory.previousChannel = PreviousIndex > 0 ? catalogue::KeyOf(PreviousIndex) : catalogue::ChannelKey{};
    Memory.lastChannel = {chosen.address, chosen.name};
    Memory.page = Grid.CurrentPage;
    Memory.save();
    WMPlayer->setStillCaption(chosen.name);
    SourceStarting();
    WMPlayer->setURL(chosen.address);
    HoldStartCaption(mMMS::SelectedIndex);
}
