// Reading a playlist file, downloading a playlist address, and the playlist
// remembered between runs with its guide.
#include "catalogue/playlist_source.h"

#include "system/user_folders.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace catalogue {

namespace {

const QString RememberedKey = QStringLiteral("playlist/source");
const QString GuideKey = QStringLiteral("playlist/guide");

// The bytes are cleared so that a result with an error never also carries partial content.
void setError(PlaylistBytes& result, const QString& error, const QString& reason) {
    result.bytes.clear();
    result.error = error;
    result.reason = reason;
}

void setTooLarge(PlaylistBytes& result) {
    // Integer division rounds the MiB figure in the message down.
    const qint64 mib = MaxPlaylistBytes / (1024 * 1024);
    setError(result, QStringLiteral("it is larger than %1 MiB").arg(mib), QStringLiteral("大于 %1 MiB").arg(mib));
}

PlaylistBytes readFile(const QString& source) {
    PlaylistBytes result;
    const QUrl url(source);
    // Addresses starting with file: become local paths; any other text is taken as a path as it
    // stands, and a relative one is made absolute below.
    const QString path = source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? url.toLocalFile() : source;
    const QFileInfo info(path);
    // The source is set before any check, so every error result still names the file.
    result.source = info.absoluteFilePath();
    if (!info.exists()) {
        setError(result, QStringLiteral("no such file"), QStringLiteral("文件不存在"));
        return result;
    }
    if (!info.isFile()) {
        setError(result, QStringLiteral("not a file"), QStringLiteral("不是文件"));
        return result;
    }
    // The size is checked before opening, so an oversized file is never read.
    if (info.size() > MaxPlaylistBytes) {
        setTooLarge(result);
        return result;
    }
    QFile file(result.source);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(result, file.errorString(), QStringLiteral("无法读取文件"));
        return result;
    }
    // Reading one byte past the limit is what lets the next check tell an over-limit file from one
    // exactly at the limit.
    result.bytes = file.read(MaxPlaylistBytes + 1);  // a file that grows meanwhile is still bounded
    if (result.bytes.size() > MaxPlaylistBytes)
        setTooLarge(result);
    return result;
}

// One download: the reply, its time limit, and the manager both belong to.
class Download : public QObject {
public:
    // A download that deletes itself once done, or one that its maker deletes.
    Download(const QString& source, QObject* parent, bool selfDeleting, int timeoutMs,
             std::function<void(const PlaylistBytes&)> done)
        : QObject(parent), done_(std::move(done)), selfDeleting_(selfDeleting) {
        result_.source = source;
        result_.fromNetwork = true;
        QNetworkRequest request{QUrl(source)};
        // This redirect policy follows at most 5 hops and refuses one that goes from https to
        // http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        reply_ = manager_.get(request);
        QObject::connect(reply_, &QNetworkReply::readyRead, this, [this] { take(); });
        QObject::connect(reply_, &QNetworkReply::finished, this, [this] { finish(); });
        limit_.setSingleShot(true);
        // When the limit passes first, the result becomes an error marked timedOut, and end()
        // aborts the reply.
        QObject::connect(&limit_, &QTimer::timeout, this, [this, timeoutMs] {
            const QString seconds = QString::number(timeoutMs / 1000.0);
            setError(result_, QStringLiteral("no complete answer within %1 s").arg(seconds),
                     QStringLiteral("%1 秒内未下载完").arg(seconds));
            result_.timedOut = true;
            end();
        });
        limit_.start(timeoutMs);
    }

private:
    void take() {
        if (finished_)
            return;
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // The read is capped at limit + 1 minus what is held. With L - 10 bytes held, at most 11
        // more are read, so the total never exceeds L + 1.
        result_.bytes += reply_->read(MaxPlaylistBytes + 1 - result_.bytes.size());
        // A declared Content-Length over the limit ends the download at the first chunk, before
        // the body arrives.
        if ((length.isValid() && length.toLongLong() > MaxPlaylistBytes) || result_.bytes.size() > MaxPlaylistBytes) {
            setTooLarge(result_);
            end();
        }
    }

    void finish() {
        if (finished_)
            return;
        // take() drains the last data and may itself end the download as too large, hence the
        // second check.
        take();
        if (finished_)
            return;
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A missing status reads as 0, so replies without HTTP fall through to the reply's own
        // error.
        if (status >= 400)
            setError(result_, QStringLiteral("the server answered HTTP %1").arg(status),
                     QStringLiteral("服务器回答 HTTP %1").arg(status));
        else if (reply_->error() != QNetworkReply::NoError)
            setError(result_, reply_->errorString(), QStringLiteral("下载失败"));
        end();
    }

    void end() {
        if (finished_)
            return;
        // finished_ is set before abort(), so signals the abort raises find the download already
        // ended, and done_ runs once.
        finished_ = true;
        limit_.stop();
        reply_->abort();
        done_(result_);
        // deleteLater runs only after done_ has received result_, so the result stays alive
        // through the callback.
        if (selfDeleting_)
            deleteLater();
    }

    QNetworkAccessManager manager_;
    QNetworkReply* reply_ = nullptr;
    QTimer limit_;
    PlaylistBytes result_;
    std::function<void(const PlaylistBytes&)> done_;
    bool selfDeleting_;
    bool finished_ = false;
};

}  // namespace

bool IsNetworkSource(const QString& source) {
    return source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

void FetchPlaylist(const QString& source, QObject& owner, std::function<void(const PlaylistBytes&)> done) {
    if (!IsNetworkSource(source)) {
        done(readFile(source));
        return;
    }
    // The download is parented to owner, so it is destroyed with owner if owner goes first, and
    // done is then never called.
    new Download(source, &owner, true, PlaylistTimeoutMs, std::move(done));
}

PlaylistBytes FetchPlaylistNow(const QString& source, int timeoutMs) {
    if (!IsNetworkSource(source))
        return readFile(source);
    PlaylistBytes result;
    // A local event loop blocks this call while other events keep being handled.
    QEventLoop loop;
    // A download on the stack is not self-deleting; its callback copies the result and quits the
    // loop.
    const Download download(source, nullptr, false, timeoutMs, [&](const PlaylistBytes& r) {
        result = r;
        loop.quit();
    });
    loop.exec();
    return result;
}

QString RememberedPlaylist() {
    return os::UserSettings().value(RememberedKey).toString();
}

void RememberPlaylist(const QString& source) {
    QSettings s = os::UserSettings();
    // The remembered guide is dropped only when the source changes, so remembering the same
    // playlist again keeps it.
    if (s.value(RememberedKey).toString() != source)
        s.remove(GuideKey);
    s.setValue(RememberedKey, source);
    // sync() writes at once instead of waiting for the settings object to write later.
    s.sync();
}

void ForgetPlaylist() {
    QSettings s = os::UserSettings();
    s.remove(RememberedKey);
    s.remove(GuideKey);
    s.sync();
}

QString RememberedGuide() {
    return os::UserSettings().value(GuideKey).toString();
}

void RememberGuide(const QString& source) {
    QSettings s = os::UserSettings();
    s.setValue(GuideKey, source);
    s.sync();
}

}  // namespace catalogue
