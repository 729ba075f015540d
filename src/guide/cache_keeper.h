#pragma once
// The guide's cache file (guide_cache.h) read and written away from the
// window's thread: a large guide takes tens of milliseconds either way, more
// than a frame of the list. Jobs run one at a time, in the order given, on a
// thread of the keeper's own at a lower priority than the window's; a read's answer comes back on the keeper's
// thread, unless a newer read or cancel() came first.
#include "guide/guide.h"
#include "guide/lineup.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

namespace guide {

class CacheKeeper : public QObject {
    Q_OBJECT
public:
    explicit CacheKeeper(QObject* parent = nullptr);
    // Waits for its jobs.
    ~CacheKeeper() override;

    // Reads the file at `path`: loaded() when it holds a guide for `lineup`,
    // failed() when it is there but refused, nothing when there is none.
    void read(const QString& path, const Lineup& lineup);
    // Writes `guide` (read for `lineup`) to `path`; failed() when it cannot.
    void write(const QString& path, const SharedGuide& guide, const Lineup& lineup);
    // The answer of the read asked for last is no longer wanted.
    void cancel() { ++generation_; }

signals:
    void loaded(const guide::SharedGuide& guide);
    // "<path>: <what>" (English).
    void failed(const QString& error);

private:
    QThreadPool jobs_;
    int generation_ = 0;
};

}  // namespace guide
