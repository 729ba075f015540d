#include "media/hls_start.h"

#include "media/hls_playlist.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace media {

HlsStart::HlsStart() : network_(std::make_unique<QNetworkAccessManager>()) {}

HlsStart::~HlsStart() {
    cancel();
}

void HlsStart::find(const QString& address, const RequestOptions& options,
                    std::function<void(const QString& start)> found) {
    cancel();
    QNetworkRequest request{QUrl(address)};
    // As the engine's demuxer asks (its default user agent is "libmpv"), so that a server answers both alike.
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      options.userAgent.isEmpty() ? QByteArrayLiteral("libmpv") : options.userAgent.toUtf8());
    if (!options.referrer.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Referer"), options.referrer.toUtf8());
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
    // No connection is kept for a next fetch: the demuxer reads on connections
    // of its own, and a channel given up leaves nothing open.
    network_->clearConnectionCache();
}

void HlsStart::finish(QNetworkReply* reply, const QString& start) {
    if (reply != reply_)
        return;
    const auto found = std::move(found_);
    cancel();
    found(start);
}

}  // namespace media
