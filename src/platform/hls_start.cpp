/*
 * Fetches an address once and tells the caller what to load: the master playlist's start variant,
 * the address itself, or an empty text after a network error. find keeps one reply and one
 * callback, and every signal of that reply leads into finish. finish accepts only the current
 * reply, takes the callback, tears the fetch down through cancel and only then calls it.
 */
#include "platform/hls_start.h"

#include "platform/hls_playlist.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform {

HlsStart::HlsStart() : network_(std::make_unique<QNetworkAccessManager>()) {}

HlsStart::~HlsStart() {
    cancel();
}

void HlsStart::find(const QString& address, std::function<void(const QString& start)> found) {
    cancel();
    QNetworkRequest request{QUrl(address)};
    // As the engine's demuxer asks, so that a server answers both alike.
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("libmpv"));
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    found_ = std::move(found);
    // A playlist larger than a master playlist can be is none: the demuxer reads it.
    const auto tooLarge = [this, reply, address] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > MaxMasterPlaylistBytes ||
            reply->bytesAvailable() > MaxMasterPlaylistBytes)
            finish(reply, address);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, tooLarge);
    QObject::connect(reply, &QNetworkReply::readyRead, tooLarge);
    QObject::connect(reply, &QNetworkReply::finished, [this, reply, address] {
        if (reply->error() != QNetworkReply::NoError) {
            finish(reply, QString());
            return;
        }
        const QUrl variant = StartVariant(reply->readAll(), reply->url());
        // An empty variant means the body held no master playlist, so the address itself is
        // loaded.
        finish(reply, variant.isEmpty() ? address : variant.toString(QUrl::FullyEncoded));
    });
}

void HlsStart::cancel() {
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    found_ = nullptr;
    reply->disconnect();
    reply->abort();
    reply->deleteLater();
}

void HlsStart::finish(QNetworkReply* reply, const QString& start) {
    // A reply that has been cancelled or replaced is ignored, so each find answers at most once.
    if (reply != reply_)
        return;
    // Moved out before cancel clears found_, so the callback still runs and may itself start a new
    // find.
    const auto found = std::move(found_);
    cancel();
    found(start);
}

}  // namespace platform
