// Start-up: the command line is settled first (it may print and exit), then
// the application and its one window.
#include "app/command_line.h"
#include "app/frm_Play.h"
#include "platform/application.h"
#include "platform/paint_trace.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    // The options are checked before any window system is touched.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineResult options = ApplyCommandLine(arguments);
    if (options.exitCode >= 0) {
        std::fprintf(options.exitCode ? stderr : stdout, "%s\n", options.message.toLocal8Bit().constData());
        return options.exitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("livetv"));
    QApplication::setApplicationDisplayName(QStringLiteral("直播电视"));
    QApplication::setApplicationVersion(QStringLiteral(LIVETV_VERSION));
    platform::PrepareApplication();

    frm_Play window(platform::CreatePlayer);
    // For start-up timing: when the first page of channels is on screen.
    platform::TraceFirstPaint(window.Box_TVs, QStringLiteral("page-drawn"));
    window.Show();
    return app.exec();
}
