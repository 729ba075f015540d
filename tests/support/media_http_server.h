#pragma once
// Today's kinds of live stream over HTTP on 127.0.0.1, for tests and
// benchmarks: live HLS (ffmpeg writing a sliding window of 2 s segments in real
// time), a master playlist of three variants, live MPEG-TS as an endless
// response, and a whole MP4 file (progressive HTTP). One HTTP server answers
// for all of them (tests/support/media_http_server.py: Python's threading HTTP
// server, a thread for each request); the test can make it refuse a path,
// pause it, or kill it while the HLS writer goes on.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

class MediaHttpServer {
public:
    // Paths of the kinds of stream it serves.
    static inline const QString HlsLive = QStringLiteral("hls/v0/index.m3u8");  // one live media playlist
    static inline const QString HlsMaster = QStringLiteral("hls/master.m3u8");  // its three variants
    static inline const QString TsLive = QStringLiteral("live.ts");             // endless MPEG-TS
    static inline const QString Progressive = QStringLiteral("clip.mp4");       // a whole file
    static constexpr int Variants = 3;

    // Starts the HLS writer and the server on `host` (an IPv4 address of this
    // machine's own), and waits until the live playlists list `segments`
    // segments each.
    explicit MediaHttpServer(int segments = 2, const QString& host = QStringLiteral("127.0.0.1"));
    ~MediaHttpServer();
    MediaHttpServer(const MediaHttpServer&) = delete;
    MediaHttpServer& operator=(const MediaHttpServer&) = delete;

    bool ok() const { return ok_; }
    int port() const { return port_; }
    QString url(const QString& path) const;  // http://host:port/path

    // The segment files a variant's live playlist lists now, oldest first, as
    // paths for url() and refuse().
    QStringList window(int variant = 0) const;
    // Answers 404 for `path` from now on.
    void refuse(const QString& path);
    // The requests answered so far, one "GET /path STATUS" each.
    QStringList requests() const;

    void kill();   // the HTTP server, at once, closing every connection
    void pause();  // the HTTP server stops answering (connections stay open)
    void resume();

private:
    QTemporaryDir folder_;
    pid_t writer_ = -1;  // ffmpeg writing the HLS window
    pid_t server_ = -1;
    QString host_;
    int port_ = 0;
    bool ok_ = false;
};
