// The guide's cache file, read and written on the keeper's own thread.
#include "guide/cache_keeper.h"

#include "guide/guide_cache.h"
#include "system/thread_priority.h"

#include <QFileInfo>

namespace guide {

CacheKeeper::CacheKeeper(QObject* parent) : QObject(parent) {
    jobs_.setMaxThreadCount(1);  // one job at a time, in order: a read never meets a half-written file
}

CacheKeeper::~CacheKeeper() {
    // The jobs post their answers to this object: none may be running once
    // it goes. (A guide read just before the window closed is still written.)
    jobs_.waitForDone();
}

void CacheKeeper::read(const QString& path, const Lineup& lineup) {
    const int g = ++generation_;
    jobs_.start([this, g, path, lineup] {
        os::LowerThreadPriority();
        if (!QFileInfo::exists(path))
            return;
        QString error;
        std::optional<Guide> cached = LoadCache(path, lineup, &error);
        const SharedGuide guide = cached ? std::make_shared<const Guide>(std::move(*cached)) : nullptr;
        QMetaObject::invokeMethod(
            this,
            [this, g, path, error, guide] {
                if (g != generation_)
                    return;
                if (guide)
                    emit loaded(guide);
                else
                    emit failed(path + QStringLiteral(": ") + error);
            },
            Qt::QueuedConnection);
    });
}

void CacheKeeper::write(const QString& path, const SharedGuide& guide, const Lineup& lineup) {
    jobs_.start([this, path, guide, lineup] {
        os::LowerThreadPriority();
        QString error;
        if (!SaveCache(path, *guide, lineup, &error))
            QMetaObject::invokeMethod(
                this, [this, path, error] { emit failed(path + QStringLiteral(": ") + error); }, Qt::QueuedConnection);
    });
}

}  // namespace guide
