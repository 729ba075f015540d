// A playlist opened while the window runs: a file or address dropped on the
// window, or the playlist remembered from the last run when its download took
// longer than the start may wait (the built-in catalogue is shown meanwhile).
// It is fetched and read while the window works (a download never blocks it,
// nor does reading a big list on a thread of its own) and, when it names
// channels, shown in the list (its programme guide read anew); a dropped one
// is remembered for the next start. A failed one changes nothing. Only the
// playlist asked for last is heard: a slow answer never replaces a newer
// choice.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "catalogue/playlist_opening.h"
#include "catalogue/playlist_source.h"
#include "playback/status_timer.h"

void frm_Play::Form_DragDrop(const QString& Source) {
    ReadPlaylist(Source, false);
}

void frm_Play::OpenRememberedPlaylist(const QString& Source) {
    ReadPlaylist(Source, true);
}

void frm_Play::ReadPlaylist(const QString& Source, bool Remembered) {
    const uint32_t read = ++PlaylistRead;
    ShowNotice(Remembered ? QStringLiteral("正在打开上次的播放列表…") : QStringLiteral("正在打开播放列表…"));
    catalogue::FetchPlaylist(
        Source, PlaylistDownloads, [this, read, Remembered](const catalogue::PlaylistBytes& fetched) {
            if (read != PlaylistRead)
                return;
            // A big list takes a while to read: the window goes on meanwhile.
            PlaylistReading.done = [this, read, Remembered, source = fetched.source](catalogue::ReadPlaylist list) {
                if (read == PlaylistRead)
                    ShowReadPlaylist(std::move(list), source, Remembered);
            };
            PlaylistReading.run(
                [fetched](std::stop_token) { return std::optional(catalogue::ReadFetchedPlaylist(fetched)); });
        });
}

void frm_Play::ShowReadPlaylist(catalogue::ReadPlaylist List, const QString& Source, bool Remembered) {
    const catalogue::OpenedPlaylist opened = catalogue::UseReadPlaylist(std::move(List));
    if (!opened.error.isEmpty()) {
        ShowNotice(Remembered ? catalogue::RememberedPlaylistFailed(opened.reason)
                              : QStringLiteral("播放列表无法打开（%1）").arg(opened.reason));
        return;
    }
    if (!Remembered)
        catalogue::RememberPlaylist(Source);
    StartGuide();  // before the list is drawn: the last playlist's guide goes
    WMPlayer->setRequestOptions(catalogue::Requests());
    mMMS::SelectedChannel.clear();
    mMMS::SelectedIndex = 0;
    PlayedIndex = PreviousIndex = 0;
    Grid.HoverItem.clear();
    Grid.Tm_Preroll.setEnabled(false);
    CatalogueInUse();
    RestoreLastChannel();
    ShowNotice(QStringLiteral("已打开播放列表：%1 个频道").arg(opened.channels));
}
