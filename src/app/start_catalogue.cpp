// Opening the catalogue the program starts with (see start_catalogue.h).
#include "app/start_catalogue.h"

#include "catalogue/playlist_opening.h"
#include "platform/playlist_source.h"

#include <QCoreApplication>
#include <optional>

StartCatalogue OpenStartCatalogue(const CommandLineResult& options, int argc, char** argv) {
    StartCatalogue start;
    if (options.forgetPlaylist)
        platform::ForgetPlaylist();
    const bool given = !options.playlist.isEmpty();
    const QString source = given || options.builtIn ? options.playlist : platform::RememberedPlaylist();
    if (source.isEmpty())
        return start;

    // A download runs in an event loop, which needs an application object; the
    // window's own comes later.
    std::optional<QCoreApplication> application;
    if (platform::IsNetworkSource(source))
        application.emplace(argc, argv);
    const platform::PlaylistBytes fetched = platform::FetchPlaylistNow(source);
    const catalogue::OpenedPlaylist opened = catalogue::UseFetchedPlaylist(fetched);

    if (opened.error.isEmpty()) {
        for (const QString& warning : opened.warnings)
            start.messages << QStringLiteral("playlist: ") + warning;
        if (given)
            platform::RememberPlaylist(fetched.source);
        return start;
    }
    // One line: the reason, and what was left out when that is why nothing remains.
    const QString why = (QStringList{opened.error} + opened.warnings).join(QStringLiteral("; "));
    const QString shown = source.left(200);
    if (given) {
        start.messages << QStringLiteral("cannot open the playlist \"%1\": %2").arg(shown, why);
        start.exitCode = 2;
    } else {
        start.messages << QStringLiteral(
                              "cannot open the remembered playlist \"%1\": %2; showing the built-in channels")
                              .arg(shown, why);
        start.notice = QStringLiteral("上次的播放列表无法打开（%1），显示内置频道").arg(opened.reason);
    }
    return start;
}
