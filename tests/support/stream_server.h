#pragma once
// Real MMS-over-HTTP streams on 127.0.0.1 for tests and benchmarks: VLC's
// stream output serving a test clip, plus servers that misbehave on purpose.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

#include <string>
#include <vector>

// A media file made once per build tree by ffmpeg from `ffmpegArguments` (the
// output file's name follows them) and kept as `name` under the tree's
// test-media/ folder; test programs running side by side make it once. Returns
// an empty path when it cannot be made.
QString MediaFile(const QString& name, const QStringList& ffmpegArguments);

// The test clip (25 fps 320x240 WMV2 with a key frame every 2 s, WMA2 sound,
// about 414 kbit/s in ASF, 10 minutes), made once per build tree and kept
// under its test-media/ folder. `label` optionally burns a caption into the
// picture. Returns an empty path when it cannot be made.
QString TestClip(const QString& label = QString());

// A radio clip: WMA2 sound alone (a 440 Hz tone, 64 kbit/s) in ASF, no video
// track, 10 minutes; made and kept as the test clip.
QString RadioClip();

// What a stream server serves.
enum class ClipKind { Television, Radio };  // TestClip, RadioClip

// VLC serving the test clip (or the radio clip) at mms://127.0.0.1:port/<path>
// for each path, as an unprivileged user. The process group goes with the object.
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

// Starts `arguments` (the program first, found on PATH) as the leader of a
// process group of its own, in folder `home` (also its HOME), standard output
// and error to the file `log`. `handOver`, when not -1, is the child's
// descriptor 3. Returns the group's id, or -1.
pid_t StartProcessGroup(std::vector<std::string> arguments, const std::string& home, const std::string& log,
                        int handOver = -1);
// Kills the whole group at once and reaps its leader; `group` becomes -1.
void KillProcessGroup(pid_t& group);
// Stops the whole group where it is (a server that holds its connections
// open and sends nothing), or lets it go on.
void PauseProcessGroup(pid_t group);
void ResumeProcessGroup(pid_t group);

// A TCP socket bound to 127.0.0.1, not yet listening: to `port` when it is not
// 0, else to a free port, which `port` receives; -1 when none could be had.
int LoopbackSocket(int& port);
// The same on the IPv4 address `host` (e.g. one of a network namespace's own).
int BoundSocket(const char* host, int& port);

// A port of 127.0.0.1 with nothing listening on it (connections are refused).
int UnusedPort();

// Whether an MMS-over-HTTP server on 127.0.0.1:port serves the stream at
// `path` (answers with its header) within `ms` milliseconds.
bool AnswersStreamRequest(int port, const QString& path, int ms);
