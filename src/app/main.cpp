// Start-up: the command line is settled first (it may print and exit), then
// the application and its one window.
#include "app/command_line.h"
#include "app/frm_Play.h"
#include "app/start_catalogue.h"
#include "forms/application.h"
#include "forms/paint_trace.h"
#include "health/checker.h"
#include "health/cache_place.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    // The options are checked, and a playlist given or remembered is opened,
    // before any window system is touched.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineResult options = ApplyCommandLine(arguments);
    if (options.exitCode >= 0) {
        std::fprintf(options.exitCode ? stderr : stdout, "%s\n", options.message.toLocal8Bit().constData());
        return options.exitCode;
    }
    const StartCatalogue start = OpenStartCatalogue(options, argc, argv);
    for (const QString& line : start.messages)
        std::fprintf(stderr, "livetv: %s\n", line.toLocal8Bit().constData());
    if (start.exitCode >= 0)
        return start.exitCode;
    if (options.listChannels) {
        std::printf("%s\n", ChannelListing().toLocal8Bit().constData());
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("livetv"));
    QApplication::setApplicationDisplayName(QStringLiteral("直播电视"));
    QApplication::setApplicationVersion(QStringLiteral(LIVETV_VERSION));
    forms::PrepareApplication();

    frm_Play window(media::CreatePlayer);
    window.ShowNotice(start.notice);
    if (options.allSources) {
        window.AllSources = true;
        window.CatalogueInUse();  // listed anew, an entry a channel
    }
    window.CheckPages = !options.noCheck;
    window.UseChecker(std::make_unique<health::Checker>(health::Options{.cacheFile = health::CacheFile()}));
    // For start-up timing: when the first page of channels is on screen.
    forms::TraceFirstPaint(window.Box_TVs, QStringLiteral("page-drawn"));
    window.Show();
    if (!start.pending.isEmpty())
        window.OpenRememberedPlaylist(start.pending);
    return app.exec();
}
