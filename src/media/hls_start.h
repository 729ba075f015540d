#pragma once
// Where the engine starts an HLS address: it fetches the playlist itself (one
// small GET, asynchronous on the user interface thread's event loop, while
// the demuxer already loads the address) and, when it is a master playlist,
// starts on its start variant (hls_playlist.h); a media playlist, or anything
// else that came (a playlist too large, no playlist at all), stays on the
// address itself, so that the engine's demuxer meets it and reports on it as
// on any other stream. A server that cannot be reached or answers with an
// HTTP error is reported at once.
#include "media/media_player.h"

#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace media {

class HlsStart {
public:
    HlsStart();
    ~HlsStart();
    HlsStart(const HlsStart&) = delete;
    HlsStart& operator=(const HlsStart&) = delete;

    // Calls `found` with the address to load, or an empty one when the server
    // could not be reached or would not serve; later, and on this thread. A
    // second call, or cancel, ends the first without its answer.
    // The request carries the address's user agent and referrer, as the engine's own do.
    void find(const QString& address, const RequestOptions& options, std::function<void(const QString& start)> found);
    void cancel();
    // Whether a fetch is under way.
    bool busy() const { return reply_ != nullptr; }

private:
    void finish(QNetworkReply* reply, const QString& start);

    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* reply_ = nullptr;  // the fetch under way
    std::function<void(const QString&)> found_;
};

}  // namespace media
