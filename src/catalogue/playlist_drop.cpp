// A playlist file or address dropped on the window: it is read (a download
// goes on while the window works) and, when it names channels, shown in the
// list and remembered for the next start. A failed one changes nothing.
#include "app/frm_Play.h"
#include "catalogue/catalogue.h"
#include "catalogue/mMMS.h"
#include "catalogue/playlist_opening.h"
#include "platform/playlist_source.h"

void frm_Play::Form_DragDrop(const QString& Source) {
    CatalogueNotice = QStringLiteral("正在打开播放列表…");
    platform::FetchPlaylist(Source, *this, [this](const platform::PlaylistBytes& fetched) {
        const catalogue::OpenedPlaylist opened = catalogue::UseFetchedPlaylist(fetched);
        if (!opened.error.isEmpty()) {
            CatalogueNotice = QStringLiteral("播放列表无法打开（%1）").arg(opened.reason);
            return;
        }
        platform::RememberPlaylist(fetched.source);
        WMPlayer->setRequestOptions(catalogue::Requests());
        mMMS::SelectedChannel.clear();
        mMMS::SelectedIndex = 0;
        HoverItem.clear();
        Tm_Preroll.setEnabled(false);
        CurrentPage = 1;
        if (VideoListBox.Visible())
            LoadTVPage(CurrentPage);
        CatalogueNotice = QStringLiteral("已打开播放列表：%1 个频道").arg(opened.channels);
    });
}
