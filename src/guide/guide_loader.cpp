// Fetching the guides: the owner's thread downloads (or names the file), a
// thread of each address's own parses, and the results come back queued.
#include "guide/guide_loader.h"

#include "guide/chunk_pipe.h"
#include "system/thread_priority.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace guide {

namespace {

// Downloaded bytes waiting for the parser, at most (then the download waits).
constexpr qsizetype PipeCapacity = 4 << 20;
// What Qt keeps of a reply that is not read yet.
constexpr qint64 ReplyBuffer = 1 << 20;
constexpr qint64 Piece = 256 << 10;

QString shown(const QUrl& url) {
    return url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
}

}  // namespace

QUrl GuideUrl(const QString& source, catalogue::Origin origin) {
    const QString text = source.trimmed();
    if (text.startsWith(QLatin1Char('/')))
        return origin == catalogue::Origin::Local ? QUrl::fromLocalFile(QDir::cleanPath(text)) : QUrl();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    if (scheme == QLatin1String("file") && origin == catalogue::Origin::Local && url.host().isEmpty() &&
        url.path().startsWith(QLatin1Char('/')))
        return url;
    return {};
}

Loader::Loader(QObject* parent) : QObject(parent) {
    timeLimit_.setSingleShot(true);
    connect(&timeLimit_, &QTimer::timeout, this, [this] {
        sourceError_ = QStringLiteral("not read within %1 s").arg(limits_.timeLimitMs / 1000.0);
        stopSource();
    });
}

Loader::~Loader() {
    cancel();
}

void Loader::load(const QStringList& sources, catalogue::Origin origin, const Lineup& lineup, qint64 nowUtc) {
    cancel();
    busy_ = true;
    lineup_ = lineup;
    now_ = nowUtc;
    merged_ = Guide(int(lineup.channels.size()), nowUtc);
    errors_.clear();
    for (const QString& source : sources) {
        const QUrl url = GuideUrl(source, origin);
        if (url.isEmpty())
            errors_ << source + QStringLiteral(": a playlist from here may not name a guide there");
        else
            pending_ << url;
    }
    // Even with nothing to read, finished() comes after load() has returned.
    QMetaObject::invokeMethod(
        this, [this, g = generation_] { g == generation_ ? next() : void(); }, Qt::QueuedConnection);
}

void Loader::cancel() {
    ++generation_;
    busy_ = false;
    pending_.clear();
    stopSource();
    if (reader_.joinable())
        reader_.join();
    pipe_.reset();
}

void Loader::stopSource() {
    timeLimit_.stop();
    stopReading_ = true;
    if (pipe_)
        pipe_->abort();
    dropReply();
}

void Loader::dropReply() {
    if (!reply_)
        return;
    reply_->disconnect(this);
    // Not at once: Qt's reply does not expect an abort from inside its own
    // signals (it reports its error a second time).
    if (!reply_->isFinished())
        QMetaObject::invokeMethod(reply_, &QNetworkReply::abort, Qt::QueuedConnection);
    reply_->deleteLater();
    reply_ = nullptr;
}

void Loader::next() {
    if (pending_.isEmpty()) {
        busy_ = false;
        const SharedGuide read = std::make_shared<const Guide>(std::move(merged_));
        merged_ = {};
        emit finished(read, errors_);
        return;
    }
    current_ = pending_.takeFirst();
    sourceError_.clear();
    stopReading_ = false;
    timeLimit_.start(limits_.timeLimitMs);
    if (current_.isLocalFile())
        startReading(current_);
    else
        startDownload();
}

void Loader::startReading(const QUrl& url) {
    reader_ = std::thread(
        [this, g = generation_, path = url.toLocalFile(), lineup = lineup_, now = now_, limits = limits_.read] {
            os::LowerThreadPriority();
            QFile file(path);
            ReadResult result;
            if (file.open(QIODevice::ReadOnly))
                result = ReadGuide(file, lineup, now, limits, &stopReading_);
            else
                result.errors << file.errorString();
            post(g, std::move(result));
        });
}

void Loader::startDownload() {
    QNetworkRequest request(current_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // The bytes as stored, so that the size limits are of those, and gzip
    // guides are unpacked (and bounded) by the reader.
    request.setRawHeader("Accept-Encoding", "identity");
    reply_ = network_.get(request);
    reply_->setReadBufferSize(ReplyBuffer);
    const int g = generation_;
    pipe_ = std::make_shared<ChunkPipe>(PipeCapacity, [this, g] {
        QMetaObject::invokeMethod(
            this, [this, g] { g == generation_ ? pump() : void(); }, Qt::QueuedConnection);
    });
    connect(reply_, &QNetworkReply::readyRead, this, &Loader::pump);
    connect(reply_, &QNetworkReply::finished, this, &Loader::pump);
    reader_ = std::thread([this, g, pipe = pipe_, lineup = lineup_, now = now_, limits = limits_.read] {
        os::LowerThreadPriority();
        GuideReader reader(lineup, now, limits);
        while (const std::optional<QByteArray> bytes = pipe->pop())
            if (!reader.feed(*bytes)) {
                pipe->abort();  // no more needed: the download stops at its next bytes
                break;
            }
        post(g, reader.finish(!pipe->complete()));
    });
}

void Loader::pump() {
    if (!reply_ || !pipe_)
        return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status > 299)) {
        sourceError_ = QStringLiteral("the server answered HTTP %1").arg(status);
        stopSource();
        return;
    }
    while (reply_->bytesAvailable() > 0 && !pipe_->full())
        if (!pipe_->push(reply_->read(Piece))) {
            dropReply();  // the reader needs no more
            return;
        }
    if (reply_->isFinished() && reply_->bytesAvailable() == 0) {
        if (reply_->error() != QNetworkReply::NoError)
            sourceError_ = reply_->errorString();
        pipe_->closeInput(reply_->error() == QNetworkReply::NoError);
        dropReply();
    }
}

void Loader::post(int generation, ReadResult result) {
    // Moved, not copied: the guide is large, and what the reader's thread
    // still holds when the owner's thread joins it should be nothing.
    QMetaObject::invokeMethod(
        this,
        [this, generation, result = std::move(result)]() mutable {
            if (generation == generation_)
                sourceRead(std::move(result));
        },
        Qt::QueuedConnection);
}

void Loader::sourceRead(ReadResult result) {
    stopSource();
    if (reader_.joinable())
        reader_.join();
    pipe_.reset();
    QStringList lines = result.errors;
    if (!sourceError_.isEmpty())
        lines.prepend(sourceError_);
    for (const QString& line : lines)
        errors_ << shown(current_) + QStringLiteral(": ") + line;
    merged_.merge(std::move(result.guide));
    next();
}

}  // namespace guide
