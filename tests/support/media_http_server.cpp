/*
 * Uses ffmpeg to make three H.264/AAC MPEG-TS clips and an MP4 copy of the first. One ffmpeg
 * process then loops the clips into live HLS with rolling media playlists, and a python HTTP
 * server serves the folder. The constructor writes the master playlist, starts both process
 * groups, hands the server a bound socket, and waits up to 20 s until every variant's playlist
 * lists `segments` entries; only then is ok_ true. window reads a playlist, refuse appends to the
 * control folder given to the server, and requests filters the server log. kill, pause and resume
 * act on the server alone; the destructor kills both groups.
 */
#include "support/media_http_server.h"

#include "support/stream_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <unistd.h>

namespace {

struct Variant {
    const char* size;
    const char* videoRate;  // the encoder's target, kbit/s
    int bandwidth;          // bit/s, as the master playlist announces it
};
// The row index is the variant number used in v<n> folders and ffmpeg input order. The master
// playlist lists the rows in this order, so bandwidths are not sorted.
constexpr Variant VariantTable[MediaHttpServer::Variants] = {
    {"320x240", "400", 500000},
    {"640x360", "1000", 1150000},
    {"160x120", "150", 250000},
};

// Long enough for any test; the writer and the live MPEG-TS loop it.
constexpr int ClipSeconds = 180;
// How long the constructor waits for full playlists before it gives up.
constexpr int StartMs = 20000;

QString Path(const QTemporaryDir& folder, const QString& name) {
    return folder.path() + '/' + name;
}

std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// H.264 (key frame every 2 s, 25 fps) and AAC in MPEG-TS, made once per build
// tree; `variant` 0 is 320x240 at about 450 kbit/s, 1 is 640x360 at about
// 1.1 Mbit/s, 2 is 160x120 at about 200 kbit/s. Empty when it cannot be made.
QString HlsClip(int variant) {
    // The file name is keyed by size, so each variant gets its own clip. The rate, such as "400k",
    // serves as target, maximum and buffer size alike.
    const Variant& v = VariantTable[variant];
    const QString rate = QStringLiteral("%1k").arg(v.videoRate);
    return MediaFile(QStringLiteral("clip-%1.ts").arg(v.size),
                     {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=25,noise=alls=12:allf=t").arg(v.size),
                      "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", QString::number(ClipSeconds),
                      "-c:v", "libx264", "-preset", "ultrafast", "-b:v", rate, "-maxrate", rate, "-bufsize", rate,
                      // a key frame every 2 s and nowhere else, so that every segment starts with one
                      "-g", "50", "-keyint_min", "50", "-sc_threshold", "0", "-c:a", "aac", "-b:a", "64k", "-ac", "2",
                      "-f", "mpegts"});
}

}  // namespace

MediaHttpServer::MediaHttpServer(int segments, const QString& host) : host_(host) {
    QStringList clips;
    for (int variant = 0; variant < Variants; ++variant)
        clips << HlsClip(variant);
    const QString progressive =
        MediaFile(QStringLiteral("clip.mp4"), {"-i", clips[0], "-c", "copy", "-movflags", "+faststart", "-f", "mp4"});
    // If any clip cannot be made, nothing is started and ok_ stays false.
    if (clips.contains(QString()) || progressive.isEmpty() || !folder_.isValid())
        return;
    const QString root = Path(folder_, QStringLiteral("www"));
    QDir().mkpath(Path(folder_, QStringLiteral("control")));

    // The master playlist is written once, as a packager would; the writer
    // keeps each variant's live media playlist.
    QString master = QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n");
    // Each clip gets its own looping real-time input, so input n is variant n. Each input's video
    // and audio are mapped, and the stream map groups them as "v:0,a:0 v:1,a:1 v:2,a:2". In this
    // way %v in the output paths becomes the variant number.
    std::vector<std::string> writer{"ffmpeg", "-nostdin", "-loglevel", "error"};
    std::vector<std::string> maps, streamMap;
    for (int variant = 0; variant < Variants; ++variant) {
        QDir().mkpath(root + QStringLiteral("/hls/v%1").arg(variant));
        master += QStringLiteral(
                      "#EXT-X-STREAM-INF:BANDWIDTH=%1,RESOLUTION=%2,CODECS=\"avc1.42c01e,mp4a.40.2\"\n"
                      "v%3/index.m3u8\n")
                      .arg(VariantTable[variant].bandwidth)
                      .arg(VariantTable[variant].size)
                      .arg(variant);
        for (const char* part : {"-re", "-stream_loop", "-1", "-i"})
            writer.emplace_back(part);
        writer.push_back(Local(clips[variant]));
        for (const char* kind : {":v", ":a"}) {
            maps.emplace_back("-map");
            maps.push_back(std::to_string(variant) + kind);
        }
        streamMap.push_back("v:" + std::to_string(variant) + ",a:" + std::to_string(variant));
    }
    writer.insert(writer.end(), maps.begin(), maps.end());
    std::string joined;
    for (const std::string& part : streamMap)
        joined += (joined.empty() ? "" : " ") + part;
    // Two-second segments match the key frame spacing; a list size of 6 with delete_segments keeps
    // a sliding window of six segments on disk.
    for (const std::string& part :
         {std::string("-c"), std::string("copy"), std::string("-f"), std::string("hls"), std::string("-hls_time"),
          std::string("2"), std::string("-hls_list_size"), std::string("6"), std::string("-hls_flags"),
          std::string("delete_segments"), std::string("-var_stream_map"), joined, std::string("-hls_segment_filename"),
          Local(root + QStringLiteral("/hls/v%v/seg%d.ts")), Local(root + QStringLiteral("/hls/v%v/index.m3u8"))})
        writer.push_back(part);
    QFile masterFile(root + '/' + HlsMaster);
    if (!masterFile.open(QIODevice::WriteOnly) || masterFile.write(master.toUtf8()) < 0)
        return;
    masterFile.close();
    writer_ = StartProcessGroup(writer, Local(folder_.path()), Local(Path(folder_, QStringLiteral("writer.log"))));

    // The server is given this socket as descriptor 3, matching "--fd 3".
    const int socket = BoundSocket(host.toLatin1().constData(), port_);
    if (socket < 0)
        return;
    server_ =
        StartProcessGroup({"python3", LIVETV_SOURCE_DIR "/tests/support/media_http_server.py", "--fd", "3", "--root",
                           Local(root), "--control", Local(Path(folder_, QStringLiteral("control"))), "--file",
                           Local(Progressive + '=' + progressive), "--live-ts", Local(TsLive + '=' + clips[0])},
                          Local(folder_.path()), Local(Path(folder_, QStringLiteral("server.log"))), socket);
    ::close(socket);  // the server has its own; the port stays bound while it runs

    QElapsedTimer clock;
    clock.start();
    const auto full = [&] {
        for (int variant = 0; variant < Variants; ++variant)
            if (window(variant).size() < segments)
                return false;
        return true;
    };
    // Checks every 100 ms.
    while (!full() && clock.elapsed() < StartMs)
        QThread::msleep(100);
    // Needs both process groups started and every window full; a timeout leaves ok_ false.
    ok_ = writer_ > 0 && server_ > 0 && full();
}

MediaHttpServer::~MediaHttpServer() {
    KillProcessGroup(server_);
    KillProcessGroup(writer_);
}

QString MediaHttpServer::url(const QString& path) const {
    return QStringLiteral("http://%1:%2/%3").arg(host_).arg(port_).arg(path);
}

// Non-empty, non-tag lines are prefixed so they work as url paths: "seg12.ts" in variant 1 becomes
// "hls/v1/seg12.ts". Gives an empty list while the playlist does not yet exist.
QStringList MediaHttpServer::window(int variant) const {
    QFile playlist(Path(folder_, QStringLiteral("www/hls/v%1/index.m3u8").arg(variant)));
    QStringList segments;
    if (!playlist.open(QIODevice::ReadOnly))
        return segments;
    for (const QByteArray& line : playlist.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            segments << QStringLiteral("hls/v%1/%2").arg(variant).arg(QString::fromUtf8(line.trimmed()));
    return segments;
}

// Each call opens the file, appends one path per line and closes it.
void MediaHttpServer::refuse(const QString& path) {
    QFile listing(Path(folder_, QStringLiteral("control/refuse")));
    if (listing.open(QIODevice::Append))
        listing.write((path + '\n').toUtf8());
}

// Only log lines beginning with "GET " or "HEAD " are kept, in the order logged.
QStringList MediaHttpServer::requests() const {
    QFile log(Path(folder_, QStringLiteral("server.log")));
    QStringList lines;
    if (log.open(QIODevice::ReadOnly))
        for (const QByteArray& line : log.readAll().split('\n'))
            if (line.startsWith("GET ") || line.startsWith("HEAD "))
                lines << QString::fromUtf8(line);
    return lines;
}

// The writer keeps running, so segments go on being written.
void MediaHttpServer::kill() {
    KillProcessGroup(server_);
}

void MediaHttpServer::pause() {
    PauseProcessGroup(server_);
}

void MediaHttpServer::resume() {
    ResumeProcessGroup(server_);
}
