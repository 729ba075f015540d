// The checker keeps the table and the keys on its own thread; the pool and
// its sockets live on the checks' thread and are reached only through queued
// calls. Cancelling waits for the pool, so that when pause() or stop()
// returns every connection is closed. The cache file is written a little
// after the verdicts come in, in one go, and when the checker goes.
#include "health/checker.h"

#include "health/check_pool.h"

#include <QPointer>

namespace health {

namespace {

constexpr std::chrono::seconds SaveDelay{2};

}  // namespace

Checker::Checker(Options options, QObject* parent)
    : QObject(parent),
      clock_(options.clock ? options.clock : [] { return QDateTime::currentDateTimeUtc(); }),
      table_(options.cacheFile, clock_) {
    table_.load();
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(SaveDelay);
    connect(&saveTimer_, &QTimer::timeout, this, [this] { table_.save(); });
    const QPointer<Checker> self(this);
    pool_ =
        new CheckPool(options.resolver ? options.resolver : SystemResolver(),
                      Limits{.time = options.timeLimit, .answer = options.answerLimit},
                      [self](const QString& address, const Verdict& verdict) {
                          // Runs on the checks' thread: the verdict crosses to the checker's.
                          QMetaObject::invokeMethod(
                              self, [self, address, verdict] { self->record(address, verdict); }, Qt::QueuedConnection);
                      });
    pool_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, pool_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("channel checks"));
    thread_.start();
}

Checker::~Checker() {
    onPool([](CheckPool& pool) { pool.cancel(false); }, true);
    thread_.quit();
    thread_.wait();
    table_.save();
}

void Checker::onPool(const std::function<void(CheckPool&)>& work, bool wait) {
    CheckPool* pool = pool_;
    QMetaObject::invokeMethod(
        pool_, [pool, work] { work(*pool); }, wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void Checker::check(std::vector<Job> jobs) {
    keys_.clear();
    std::vector<Target> targets;
    std::vector<std::pair<Job, Verdict>> known;
    for (Job& job : jobs) {
        QList<int>& keys = keys_[job.address];
        keys.append(job.key);
        if (const std::optional<Verdict> verdict = table_.fresh(job.address))
            known.emplace_back(job, *verdict);
        else if (keys.size() == 1)
            targets.push_back({job.address, job.userAgent, job.referrer});
    }
    onPool([targets = std::move(targets)](CheckPool& pool) mutable { pool.replace(std::move(targets)); }, false);
    // Later, as every result comes: the caller is still laying out its page.
    QMetaObject::invokeMethod(
        this,
        [this, known = std::move(known)] {
            for (const auto& [job, verdict] : known)
                emit result(job.key, job.address, verdict);
        },
        Qt::QueuedConnection);
}

void Checker::pause() {
    onPool(
        [](CheckPool& pool) {
            pool.hold(true);
            pool.cancel(true);
        },
        true);
}

void Checker::resume() {
    onPool([](CheckPool& pool) { pool.hold(false); }, false);
}

void Checker::stop() {
    onPool([](CheckPool& pool) { pool.cancel(false); }, true);
}

void Checker::mark(const QString& address, State state, Reason reason, int status) {
    onPool([address](CheckPool& pool) { pool.forget(address); }, false);
    const Verdict verdict{state, state == State::Dead ? reason : Reason::None, status, clock_()};
    remember(address, verdict);
    QMetaObject::invokeMethod(
        this, [this, address, verdict] { announce(address, verdict); }, Qt::QueuedConnection);
}

void Checker::record(const QString& address, Verdict verdict) {
    verdict.checked = clock_();
    remember(address, verdict);
    announce(address, verdict);
}

void Checker::remember(const QString& address, const Verdict& verdict) {
    table_.put(address, verdict);
    if (verdict.state != State::Unknown && !saveTimer_.isActive())
        saveTimer_.start();
}

void Checker::announce(const QString& address, const Verdict& verdict) {
    for (int key : keys_.value(address))
        emit result(key, address, verdict);
}

}  // namespace health
