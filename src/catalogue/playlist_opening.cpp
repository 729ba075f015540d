// Putting a fetched playlist in use.
#include "catalogue/playlist_opening.h"

#include "catalogue/catalogue.h"
#include "catalogue/playlist_parser.h"

namespace catalogue {

OpenedPlaylist UseFetchedPlaylist(const catalogue::PlaylistBytes& fetched) {
    OpenedPlaylist opened;
    if (!fetched.error.isEmpty()) {
        opened.error = fetched.error;
        opened.reason = fetched.reason;
        return opened;
    }
    ParsedPlaylist parsed =
        ParsePlaylist(fetched.bytes, fetched.fromNetwork ? Origin::Network : Origin::Local, fetched.source);
    opened.warnings = parsed.warnings;
    if (!parsed.recognised) {
        opened.error = QStringLiteral("not a playlist (M3U, M3U8, HLS or ASX)");
        opened.reason = QStringLiteral("不是播放列表");
        return opened;
    }
    if (parsed.channels.empty()) {
        opened.error = QStringLiteral("the playlist names no channel that can be played");
        opened.reason = QStringLiteral("没有可以播放的频道");
        return opened;
    }
    opened.channels = int(parsed.channels.size());
    UsePlaylist(std::move(parsed.channels), {fetched.source, parsed.guideSources, parsed.tvgShift});
    return opened;
}

QString RememberedPlaylistFailed(const QString& reason) {
    return QStringLiteral("上次的播放列表无法打开（%1），显示内置频道").arg(reason);
}

}  // namespace catalogue
