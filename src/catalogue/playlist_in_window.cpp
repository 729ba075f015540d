// A playlist opened while the window runs: a file or address dropped on the
// window, or the playlist remembered from the last run when its download took
// longer than the start may wait (the built-in catalogue is shown meanwhile).
// It is read while the window works (a download never blocks it) and, when it
// names channels, shown in the list; a dropped one is remembered for the next
// start. A failed one changes nothing. Only the playlist asked for last is
// heard: a slow answer never replaces a newer choice.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "catalogue/playlist_opening.h"
#include "catalogue/playlist_source.h"

void frm_Play::Form_DragDrop(const QString& Source) {
    ReadPlaylist(Source, false);
}

void frm_Play::OpenRememberedPlaylist(const QString& Source) {
    ReadPlaylist(Source, true);
}

void frm_Play::ReadPlaylist(const QString& Source, bool Remembered) {
    const uint32_t read = ++PlaylistRead;
    CatalogueNotice = Remembered ? QStringLiteral("正在打开上次的播放列表…") : QStringLiteral("正在打开播放列表…");
    catalogue::FetchPlaylist(
        Source, PlaylistDownloads, [this, read, Remembered](const catalogue::PlaylistBytes& fetched) {
            if (read != PlaylistRead)
                return;
            const catalogue::OpenedPlaylist opened = catalogue::UseFetchedPlaylist(fetched);
            if (!opened.error.isEmpty()) {
                CatalogueNotice = Remembered ? catalogue::RememberedPlaylistFailed(opened.reason)
                                             : QStringLiteral("播放列表无法打开（%1）").arg(opened.reason);
                return;
            }
            if (!Remembered)
                catalogue::RememberPlaylist(fetched.source);
            WMPlayer->setRequestOptions(catalogue::Requests());
            ShowWholeCatalogue();
            mMMS::SelectedChannel.clear();
            mMMS::SelectedIndex = 0;
            Grid.HoverItem.clear();
            Grid.Tm_Preroll.setEnabled(false);
            Grid.CurrentPage = 1;
            if (VideoListBox.Visible())
                LoadTVPage(Grid.CurrentPage);
            CatalogueNotice = QStringLiteral("已打开播放列表：%1 个频道").arg(opened.channels);
        });
}
