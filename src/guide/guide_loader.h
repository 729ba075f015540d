#pragma once
// Fetching and reading the guides a playlist names, for the window: each
// address in turn (a local file, or http(s) through Qt Network with at most
// five redirects, none to a less safe scheme), its bytes streamed into the
// parser on a thread of its own (at a lower priority than the window's) as
// they arrive, never held whole; then the guides merged. finished() comes
// once per load(), on the loader's thread, with what could be read and a
// line for each thing that went wrong.
#include "catalogue/playlist_parser.h"
#include "guide/byte_decoder.h"
#include "guide/guide.h"
#include "guide/guide_reader.h"
#include "guide/lineup.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>
#include <thread>

class QNetworkReply;

namespace guide {

class ChunkPipe;

// Where a playlist of `origin` may find a guide named `source`: an http(s)
// address; for a local playlist also an absolute path or a file:// address.
// An empty QUrl when the playlist may not name it.
QUrl GuideUrl(const QString& source, catalogue::Origin origin);

class Loader : public QObject {
    Q_OBJECT
public:
    struct Limits {
        ReadLimits read;
        int timeLimitMs = 120000;  // for each address
    };

    explicit Loader(QObject* parent = nullptr);
    ~Loader() override;

    void setLimits(const Limits& limits) { limits_ = limits; }
    // Reads the guides at `sources` for `lineup`, keeping the programmes of
    // the day from `nowUtc`. A load still running is dropped, unreported.
    void load(const QStringList& sources, catalogue::Origin origin, const Lineup& lineup, qint64 nowUtc);
    // Drops the load running, if any, unreported.
    void cancel();
    bool busy() const { return busy_; }

signals:
    // Errors: "<address>: <what>" (English), one a line.
    void finished(const guide::SharedGuide& guide, const QStringList& errors);

private:
    void next();
    void startReading(const QUrl& url);
    void startDownload();
    // Moves downloaded bytes into the pipe while it has room.
    void pump();
    // From a reader's thread: the result of its address, for the owner's thread.
    void post(int generation, ReadResult result);
    void sourceRead(ReadResult result);
    // Ends the reading of the current address, whatever stage it is in.
    void stopSource();
    void dropReply();

    Limits limits_;
    QNetworkAccessManager network_;
    QTimer timeLimit_;
    Lineup lineup_;
    qint64 now_ = 0;
    QList<QUrl> pending_;
    QUrl current_;
    Guide merged_;
    QStringList errors_;
    QString sourceError_;  // of the download, told with the parser's
    bool busy_ = false;
    int generation_ = 0;  // results of a dropped load are not taken
    std::shared_ptr<ChunkPipe> pipe_;
    QPointer<QNetworkReply> reply_;
    std::atomic<bool> stopReading_{false};
    std::thread reader_;
};

}  // namespace guide
