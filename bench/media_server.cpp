// The test streams of today's kinds (live HLS with its master playlist, live
// MPEG-TS over HTTP, a progressive file) served for a benchmark until it is
// terminated; prints the port once the live playlists are ready.
//   media_server [--host IPV4] [--segments N]
// The host is 127.0.0.1 unless given (a benchmark's network namespace has
// addresses of its own).
#include "support/media_http_server.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stopping = 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QString host = QStringLiteral("127.0.0.1");
    int segments = 3;
    for (int i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--host")
            host = arguments[i + 1];
        else if (arguments[i] == "--segments")
            segments = arguments[i + 1].toInt();
    }
    std::signal(SIGTERM, [](int) { stopping = 1; });
    std::signal(SIGINT, [](int) { stopping = 1; });
    MediaHttpServer server(segments, host);
    if (!server.ok()) {
        std::fprintf(stderr, "media_server: the streams could not be served\n");
        return 1;
    }
    std::printf("%d\n", server.port());
    std::fflush(stdout);
    while (!stopping)
        ::pause();
    return 0;  // the server's processes go with it
}
