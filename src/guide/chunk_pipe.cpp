// The bounded hand-over of downloaded bytes to the parsing thread.
#include "guide/chunk_pipe.h"

namespace guide {

// The capacity is in bytes, not chunks; `roomAgain` is kept to be called from pop() on the
// consumer's thread.
ChunkPipe::ChunkPipe(qsizetype capacity, std::function<void()> roomAgain)
    : capacity_(capacity), roomAgain_(std::move(roomAgain)) {}

bool ChunkPipe::push(QByteArray bytes) {
    {
        const std::lock_guard lock(mutex_);
        if (aborted_)
            return false;
        queued_ += bytes.size();
        chunks_.push_back(std::move(bytes));
        // Nothing is refused for being full: the producer checks full() before pushing, and this
        // flag records that it stopped, so pop() knows to call roomAgain_ later.
        producerWaits_ = queued_ >= capacity_;
    }
    ready_.notify_one();
    return true;
}

bool ChunkPipe::full() const {
    const std::lock_guard lock(mutex_);
    return queued_ >= capacity_;
}

void ChunkPipe::closeInput(bool complete) {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        complete_ = complete;
    }
    ready_.notify_one();
}

void ChunkPipe::abort() {
    {
        const std::lock_guard lock(mutex_);
        aborted_ = true;
        // Dropping the queued bytes makes the waiting pop() return nothing at once, and push()
        // returns false from now on.
        chunks_.clear();
        queued_ = 0;
    }
    ready_.notify_one();
}

bool ChunkPipe::complete() const {
    const std::lock_guard lock(mutex_);
    return closed_ && complete_ && !aborted_;
}

std::optional<QByteArray> ChunkPipe::pop() {
    std::unique_lock lock(mutex_);
    // Once the input is closed, chunks still queued are handed out first; only an empty queue ends
    // the stream.
    ready_.wait(lock, [this] { return aborted_ || closed_ || !chunks_.empty(); });
    if (aborted_ || chunks_.empty())
        return std::nullopt;
    QByteArray bytes = std::move(chunks_.front());
    chunks_.pop_front();
    queued_ -= bytes.size();
    // Waking at half capacity rather than after every chunk: with a capacity of 4 MiB, a producer
    // stopped at 4 MiB resumes once no more than 2 MiB are queued.
    const bool wake = producerWaits_ && queued_ <= capacity_ / 2;
    if (wake)
        producerWaits_ = false;
    // The callback runs outside the lock, so it may call back into the pipe without deadlocking on
    // the non-recursive mutex.
    lock.unlock();
    if (wake)
        roomAgain_();
    return bytes;
}

}  // namespace guide
