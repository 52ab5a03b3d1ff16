/*
 * The thread sleeps until written() has counted enough bytes or stop() ends it; the count and the
 * stop flag are shared under the mutex, but the flush runs unlocked, so the writer can go on
 * counting meanwhile.
 */
#include "background_flush.h"

#include "interruption.h"

namespace veskarin::cli {

BackgroundFlush::BackgroundFlush(AtomicFile& file, std::size_t everyBytes) : file_(file), everyBytes_(everyBytes) {
    const InterruptionsHeld held;  // the interrupting signals reach the thread that removes the file
    thread_ = std::thread([this] { run(); });
}

BackgroundFlush::~BackgroundFlush() { stop(); }

void BackgroundFlush::written(std::size_t bytes) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        unflushed_ += bytes;
        wake = unflushed_ >= everyBytes_;
    }
    if (wake) due_.notify_one();
}

void BackgroundFlush::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    due_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void BackgroundFlush::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The condition is tested before sleeping, so a notification sent during a flush, when
        // nobody waits, is not lost.
        due_.wait(lock, [this] { return stopping_ || unflushed_ >= everyBytes_; });
        if (stopping_) return;
        unflushed_ = 0;
        lock.unlock();
        const bool flushed = file_.flushWritten();
        lock.lock();
        if (!flushed) return;  // the file now refuses every write and its commit
    }
}

}  // namespace veskarin::cli
