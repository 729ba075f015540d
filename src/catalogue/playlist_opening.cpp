// Reading a fetched playlist and putting it in use.
#include "catalogue/playlist_opening.h"

#include "catalogue/catalogue.h"
#include "catalogue/playlist_parser.h"

namespace catalogue {

// Reading leaves the catalogue in use untouched. The result holds either the channels and header
// or an error pair in opened, so a worker thread can read and the window's thread can then call
// UseReadPlaylist.
ReadPlaylist ReadFetchedPlaylist(const PlaylistBytes& fetched) {
    ReadPlaylist read;
    OpenedPlaylist& opened = read.opened;
    // A failed fetch passes on its own messages unchanged and nothing is parsed.
    if (!fetched.error.isEmpty()) {
        opened.error = fetched.error;
        opened.reason = fetched.reason;
        return read;
    }
    // fromNetwork picks the origin, and a network origin makes the parser refuse local-file
    // addresses.
    ParsedPlaylist parsed =
        ParsePlaylist(fetched.bytes, fetched.fromNetwork ? Origin::Network : Origin::Local, fetched.source);
    // Warnings are copied first, so they reach the caller even when the list is then refused as
    // having no channels.
    opened.warnings = parsed.warnings;
    if (!parsed.recognised) {
        opened.error = QStringLiteral("not a playlist (M3U, M3U8, HLS or ASX)");
        opened.reason = QStringLiteral("不是播放列表");
        return read;
    }
    if (parsed.channels.empty()) {
        opened.error = QStringLiteral("the playlist names no channel that can be played");
        opened.reason = QStringLiteral("没有可以播放的频道");
        return read;
    }
    // The count is taken before the channels are moved out of parsed.
    opened.channels = int(parsed.channels.size());
    read.channels = std::move(parsed.channels);
    read.header = {fetched.source, parsed.guideSources, parsed.tvgShift};
    return read;
}

OpenedPlaylist UseReadPlaylist(ReadPlaylist read) {
    // Only an empty error puts the channels in use; otherwise the caller gets just the messages.
    if (read.opened.error.isEmpty())
        UsePlaylist(std::move(read.channels), std::move(read.header));
    return read.opened;
}

OpenedPlaylist UseFetchedPlaylist(const PlaylistBytes& fetched) {
    return UseReadPlaylist(ReadFetchedPlaylist(fetched));
}

QString RememberedPlaylistFailed(const QString& reason) {
    return QStringLiteral("上次的播放列表无法打开（%1），显示内置频道").arg(reason);
}

}  // namespace catalogue
