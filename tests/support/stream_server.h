#pragma once
// Real MMS-over-HTTP streams on 127.0.0.1 for tests and benchmarks: VLC's
// stream output serving a test clip, plus servers that misbehave on purpose.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

// What a test clip carries.
enum class ClipKind {
    Television,  // 25 fps 320x240 WMV2 with a key frame every 2 s and WMA2 sound, about 414 kbit/s
    Radio,       // WMA2 sound alone (a 440 Hz tone), 64 kbit/s, no video track
};

// A test clip in ASF, 10 minutes long, made once per build tree and kept under
// its test-media/ folder. `label` optionally burns a caption into the picture.
// Returns an empty path when it cannot be made.
QString TestClip(const QString& label = QString(), ClipKind kind = ClipKind::Television);

// VLC serving a test clip at mms://127.0.0.1:port/<path> for each path, as an
// unprivileged user. The process group goes with the object.
class StreamServer {
public:
    explicit StreamServer(const QStringList& paths = {QStringLiteral("zb11")}, const QString& label = QString(),
                          ClipKind kind = ClipKind::Television);
    ~StreamServer();
    StreamServer(const StreamServer&) = delete;
    StreamServer& operator=(const StreamServer&) = delete;

    bool ok() const { return ok_; }  // started and answering
    int port() const { return port_; }
    QString url(const QString& path = QStringLiteral("zb11")) const;

    void kill();   // at once, closing every connection
    void pause();  // stops sending (the connections stay open)
    void resume();

private:
    QTemporaryDir home_;
    pid_t group_ = -1;
    int port_ = 0;
    bool ok_ = false;
};

// Accepts connections (the kernel completes them) and never answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return port_; }
    QString url(const QString& path = QStringLiteral("zb11")) const;

private:
    int socket_ = -1;
    int port_ = 0;
};

// A TCP socket bound to a free port of 127.0.0.1, not yet listening; -1 when
// none could be had. `port` receives the port.
int LoopbackSocket(int& port);

// A port of 127.0.0.1 with nothing listening on it (connections are refused).
int UnusedPort();

// Whether an MMS-over-HTTP server on 127.0.0.1:port serves the stream at
// `path` (answers with its header) within `ms` milliseconds.
bool AnswersStreamRequest(int port, const QString& path, int ms);
