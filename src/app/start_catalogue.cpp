// Opening the catalogue the program starts with (see start_catalogue.h).
#include "app/start_catalogue.h"

#include "catalogue/playlist_opening.h"
#include "catalogue/playlist_source.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>

namespace {

// The guide given with --epg as it is remembered: a path made absolute, an address as it is.
QString guideSource(const QString& given) {
    if (catalogue::IsNetworkSource(given) || given.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return given;
    return QFileInfo(given).absoluteFilePath();
}

// The guide given goes with the playlist remembered (in use, or still downloading).
void rememberGuide(const CommandLineResult& options) {
    if (!options.guide.isEmpty())
        catalogue::RememberGuide(guideSource(options.guide));
}

}  // namespace

StartCatalogue OpenStartCatalogue(const CommandLineResult& options, int argc, char** argv) {
    StartCatalogue start;
    if (options.forgetPlaylist)
        catalogue::ForgetPlaylist();
    const bool given = !options.playlist.isEmpty();
    const QString source = given || options.builtIn ? options.playlist : catalogue::RememberedPlaylist();
    if (source.isEmpty()) {
        if (!options.guide.isEmpty())
            start.messages << QStringLiteral("--epg: no playlist is in use, and the built-in channels have no guide");
        return start;
    }

    // A download runs in an event loop, which needs an application object; the
    // window's own comes later.
    std::optional<QCoreApplication> application;
    if (catalogue::IsNetworkSource(source) && !QCoreApplication::instance())
        application.emplace(argc, argv);
    // The remembered playlist may hold a window only a moment; the channel
    // listing has no window to show meanwhile.
    const bool holdsWindow = !given && !options.listChannels;
    const catalogue::PlaylistBytes fetched =
        catalogue::FetchPlaylistNow(source, holdsWindow ? RememberedPlaylistWaitMs : catalogue::PlaylistTimeoutMs);
    if (holdsWindow && fetched.timedOut) {
        start.pending = source;
        rememberGuide(options);
        return start;
    }
    const catalogue::OpenedPlaylist opened = catalogue::UseFetchedPlaylist(fetched);

    if (opened.error.isEmpty()) {
        for (const QString& warning : opened.warnings)
            start.messages << QStringLiteral("playlist: ") + warning;
        if (given)
            catalogue::RememberPlaylist(fetched.source);
        rememberGuide(options);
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
        start.notice = catalogue::RememberedPlaylistFailed(opened.reason);
    }
    return start;
}
