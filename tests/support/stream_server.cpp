/*
 * Supplies the processes and sockets behind the stream tests. Media files are made once by ffmpeg
 * under a lock shared by test programs running side by side. Sockets are bound on loopback
 * addresses. Children are started as leaders of their own process groups, so that a kill, stop or
 * continue reaches every descendant. StreamServer ties these together: it makes the clip, picks a
 * free port, starts cvlc with one MMS-over-HTTP output per path, and counts as ready once
 * AnswersStreamRequest gets the stream header from the first path.
 */
#include "support/stream_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

QString MediaFolder() {
    // Beside the player's executable, in the build tree.
    return QFileInfo(QStringLiteral(LIVETV_EXECUTABLE)).absolutePath() + QStringLiteral("/test-media");
}

}  // namespace

int LoopbackSocket(int& port) {
    return BoundSocket("127.0.0.1", port);
}

int BoundSocket(const char* host, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // inet_pton takes only dotted IPv4 text, so a name such as "localhost" gives -1.
    if (::inet_pton(AF_INET, host, &address.sin_addr) != 1) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    address.sin_port = htons(uint16_t(port));
    // A port asked for by number may have been left by a server just now (its
    // closed connections linger for a while): take it all the same.
    const int reuse = 1;
    if (fd >= 0 && port != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // getsockname reads back the port the kernel picked: asked for 0, `port` may come back as,
    // say, 40123.
    port = ntohs(address.sin_port);
    return fd;
}

QString MediaFile(const QString& name, const QStringList& ffmpegArguments) {
    const QString folder = MediaFolder();
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + '/' + name;
    // Test programs may run side by side: one makes the file, the others wait.
    const int lock =
        ::open(QFile::encodeName(folder + QStringLiteral("/.lock")).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock < 0)
        return {};
    ::flock(lock, LOCK_EX);
    // Checked only under the lock, so a program that waited finds the file another has just
    // finished.
    if (!QFile::exists(path)) {
        // ffmpeg writes to a .part name that is renamed only on success, so `path` exists only
        // when whole. Since that extension names no format, the arguments must give one with -f.
        const QString partial = path + QStringLiteral(".part");
        const int status =
            QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-loglevel", "error", "-y"} +
                                                            ffmpegArguments + QStringList{partial});
        if (status == 0)
            QFile::rename(partial, path);
        else
            QFile::remove(partial);
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    // Also catches a failed rename.
    if (!QFile::exists(path))
        return {};
    // Servers may run as an unprivileged user, who must be able to read it.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ReadGroup);
    return path;
}

QString TestClip(const QString& label) {
    QString video = QStringLiteral("testsrc=size=320x240:rate=25,noise=alls=12:allf=t");
    if (!label.isEmpty())
        video += QStringLiteral(",drawtext=text='%1':fontsize=36:fontcolor=white:x=10:y=10").arg(label);
    // Each label gets a file of its own, e.g. "News" gives clip-News.asf.
    return MediaFile(
        label.isEmpty() ? QStringLiteral("clip.asf") : QStringLiteral("clip-%1.asf").arg(label),
        {"-f",       "lavfi", "-i",   video,   "-f",   "lavfi", "-i",       "sine=frequency=440:sample_rate=44100",
         "-t",       "600",   "-c:v", "wmv2",  "-b:v", "336k",  "-maxrate", "336k",
         "-bufsize", "336k",  "-g",   "50",    "-c:a", "wmav2", "-b:a",     "64k",
         "-ac",      "2",     "-ar",  "44100", "-f",   "asf"});
}

QString RadioClip() {
    return MediaFile(QStringLiteral("radio.asf"),
                     {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "600", "-c:a", "wmav2", "-b:a",
                      "64k", "-ac", "2", "-ar", "44100", "-f", "asf"});
}

// `arguments` is taken by value because argv points into its strings, which must live until exec.
pid_t StartProcessGroup(std::vector<std::string> arguments, const std::string& home, const std::string& log,
                        int handOver) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Everything the child needs is made before fork: other threads may hold locks.
    std::vector<std::string> environment{"HOME=" + home};
    // The environment is copied whole except HOME, which `home` replaces.
    for (char** variable = environ; *variable; ++variable) {
        if (std::string_view(*variable).rfind("HOME=", 0) != 0)
            environment.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // dup2 of 3 onto itself would change nothing and keep close-on-exec, so the flag is
        // cleared instead.
        if (handOver == 3)
            ::fcntl(3, F_SETFD, 0);
        else if (handOver >= 0)
            ::dup2(handOver, 3);  // a duplicate is left open across exec
        // Exit codes 126 and 127 tell a failed chdir from a failed exec to whoever reaps the
        // child.
        if (::chdir(home.c_str()) != 0)
            ::_exit(126);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (child > 0)
        ::setpgid(child, child);  // also here, so that no signal can miss the group
    return child;
}

// A negative pid signals the whole group. SIGKILL cannot be caught, and waitpid reaps only the
// leader.
void KillProcessGroup(pid_t& group) {
    if (group <= 0)
        return;
    ::kill(-group, SIGKILL);
    ::waitpid(group, nullptr, 0);
    group = -1;
}

// SIGSTOP freezes every process in the group, so its sockets stay open but nothing is read or
// sent.
void PauseProcessGroup(pid_t group) {
    if (group > 0)
        ::kill(-group, SIGSTOP);
}

void ResumeProcessGroup(pid_t group) {
    if (group > 0)
        ::kill(-group, SIGCONT);
}

StreamServer::StreamServer(const QStringList& paths, const QString& label, ClipKind kind) {
    const QString clip = kind == ClipKind::Radio ? RadioClip() : TestClip(label);
    if (clip.isEmpty() || !home_.isValid() || paths.isEmpty())
        return;
    port_ = UnusedPort();
    QStringList outputs;
    for (const QString& path : paths)
        outputs << QStringLiteral("dst=std{access=mmsh,mux=asfh,dst=127.0.0.1:%1/%2}").arg(port_).arg(path);
    const QString sout = QStringLiteral("#duplicate{%1}").arg(outputs.join(','));

    // VLC refuses to run as root.
    std::vector<std::string> arguments;
    if (::geteuid() == 0) {
        // 0x7777 sets every read, write and execute flag in Qt's permission bits, so cvlc, run by
        // setpriv as nobody, can use the folder as its HOME.
        QFile::setPermissions(home_.path(), QFile::Permissions(0x7777));
        arguments = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    }
    for (const char* part : {"cvlc", "--no-audio", "--no-video"})
        arguments.emplace_back(part);
    arguments.push_back(QFile::encodeName(clip).toStdString());
    arguments.emplace_back("--sout");
    arguments.push_back(sout.toStdString());
    const std::string home = QFile::encodeName(home_.path()).toStdString();
    const pid_t child = StartProcessGroup(arguments, home, home + "/vlc.log");
    if (child < 0)
        return;
    // group_ is kept before the probe, so the destructor kills VLC even when it never answers.
    group_ = child;
    // Only the first path is probed, for up to 20 s.
    ok_ = AnswersStreamRequest(port_, paths.first(), 20000);
}

StreamServer::~StreamServer() {
    kill();
}

QString StreamServer::url(const QString& path) const {
    return QStringLiteral("mms://127.0.0.1:%1/%2").arg(port_).arg(path);
}

void StreamServer::kill() {
    KillProcessGroup(group_);
}

void StreamServer::pause() {
    PauseProcessGroup(group_);
}

void StreamServer::resume() {
    ResumeProcessGroup(group_);
}

SilentServer::SilentServer() {
    socket_ = LoopbackSocket(port_);
    // Listens without ever accepting: the kernel completes handshakes into the backlog and queues
    // what clients send, which is never read.
    if (socket_ >= 0)
        ::listen(socket_, 16);
}

SilentServer::~SilentServer() {
    if (socket_ >= 0)
        ::close(socket_);
}

QString SilentServer::url(const QString& path) const {
    return QStringLiteral("mms://127.0.0.1:%1/%2").arg(port_).arg(path);
}

int UnusedPort() {
    int port = 0;
    const int fd = LoopbackSocket(port);
    if (fd < 0)
        return 0;
    ::close(fd);  // bound but never listening: the port stays free
    return port;
}

bool AnswersStreamRequest(int port, const QString& path, int ms) {
    const std::string request = "GET /" + path.toStdString() +
                                " HTTP/1.0\r\nUser-Agent: NSPlayer/7.10.0.3059\r\nPragma: xPlayStrm=1\r\n"
                                "Host: 127.0.0.1\r\n\r\n";
    QElapsedTimer clock;
    clock.start();
    // Each try opens a fresh connection with a 1 s receive timeout and sleeps 100 ms after a miss,
    // until `ms` has passed.
    while (clock.elapsed() < ms) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval wait{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The server answers before its stream has begun; it serves once the
        // answer carries the stream's header chunk ("$H").
        std::string answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            char buffer[4096];
            ssize_t got = 0;
            // Reads until 2 bytes past the blank line: a head whose CRLFCRLF starts at offset 96
            // needs 102 bytes. Stops early on close, error, the 1 s timeout, or more than 64 KiB.
            while (answer.find("\r\n\r\n") == std::string::npos || answer.size() < answer.find("\r\n\r\n") + 6) {
                if ((got = ::recv(fd, buffer, sizeof buffer, 0)) <= 0 || answer.size() > 65536)
                    break;
                answer.append(buffer, size_t(got));
            }
        }
        ::close(fd);
        const size_t body = answer.find("\r\n\r\n");
        // Ready only when the status line starts with HTTP/1. and the body's first 2 bytes are
        // "$H"; a head alone does not count.
        if (answer.rfind("HTTP/1.", 0) == 0 && body != std::string::npos && answer.compare(body + 4, 2, "$H") == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}
