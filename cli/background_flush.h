#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/atomic_file.h"

namespace veskarin::cli {

// Flushes a file being written to the disk on a thread of its own, each time another `everyBytes`
// have been written, while the run goes on. A flush waits for the disk to store what the kernel
// has handed it; done as the bytes come, it overlaps the work, and the flush before the file is
// renamed into place finds little left. Stopped (and waited for) by stop() or at its end.
class BackgroundFlush {
public:
    static constexpr std::size_t kEveryBytes = 16 * 1024 * 1024;

    explicit BackgroundFlush(AtomicFile& file, std::size_t everyBytes = kEveryBytes);
    ~BackgroundFlush();
    BackgroundFlush(const BackgroundFlush&) = delete;
    BackgroundFlush& operator=(const BackgroundFlush&) = delete;

    // Counts bytes the file has been given; wakes the thread when a flush is due.
    void written(std::size_t bytes);
    void stop();

private:
    void run();

    AtomicFile& file_;
    const std::size_t everyBytes_;
    std::mutex mutex_;
    std::condition_variable due_;
    std::uint64_t unflushed_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace veskarin::cli
