#pragma once
// Where the engine starts an HLS address: it fetches the playlist itself (one
// small GET, asynchronous on the user interface thread's event loop) and, when
// it is a master playlist, starts on its start variant (hls_playlist.h). Every
// other outcome (a media playlist, an HTTP or network error, a playlist too
// large) starts on the address itself, so that the engine's demuxer meets it
// and reports on it as on any other stream.
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class HlsStart {
public:
    HlsStart();
    ~HlsStart();
    HlsStart(const HlsStart&) = delete;
    HlsStart& operator=(const HlsStart&) = delete;

    // Calls `found` with the address to load, later and on this thread. A
    // second call, or cancel, ends the first without its answer.
    void find(const QString& address, std::function<void(const QString& start)> found);
    void cancel();

private:
    void finish(QNetworkReply* reply, const QString& start);

    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* reply_ = nullptr;  // the fetch under way
    std::function<void(const QString&)> found_;
};

}  // namespace platform
