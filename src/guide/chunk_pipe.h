#pragma once
// Bytes handed from the thread that downloads to the thread that parses,
// bounded: the producer stops taking bytes from the network while the pipe
// is full, and hears (through `roomAgain`, called on the consumer's thread)
// when it has drained to half, so a fast download never piles up in memory.
// Either side may end it: the producer when the bytes are all there, the
// consumer when it needs no more.
#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace guide {

class ChunkPipe {
public:
    ChunkPipe(qsizetype capacity, std::function<void()> roomAgain);

    // Producer: false when the consumer wants no more bytes.
    bool push(QByteArray bytes);
    bool full() const;
    // Producer: no more bytes will come; `complete`: they are all there
    // (not cut short by a failure).
    void closeInput(bool complete);

    // Consumer: the next bytes, waiting for them; nothing at the end.
    std::optional<QByteArray> pop();
    // Either side: the end, at once; later pushes are refused.
    void abort();
    // Consumer, after the end: whether all the bytes came.
    bool complete() const;

private:
    const qsizetype capacity_;
    const std::function<void()> roomAgain_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<QByteArray> chunks_;
    qsizetype queued_ = 0;
    bool closed_ = false, complete_ = false, aborted_ = false, producerWaits_ = false;
};

}  // namespace guide
