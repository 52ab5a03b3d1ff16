/*
 * Jobs go through a ring of slots: the calling thread fills a slot and queues its number, a worker
 * takes the number and does the work, and the calling thread delivers the slots in the order they
 * were filled. One mutex guards the queue, the finished flags and the closing flag, while fill,
 * work and deliver run outside it. A slot is filled again only after its delivery, so the job in
 * it has one user at a time.
 */
#include "ordered_work.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "interruption.h"

namespace veskarin::cli {

bool OrderedWork::run() const {
    std::mutex mutex;
    std::condition_variable queued, done;
    std::deque<std::size_t> queue;
    std::vector<bool> finished(slots, false);
    bool closing = false;

    std::vector<std::thread> threads;
    {
        const InterruptionsHeld held;  // inherited by every thread started here
        for (std::size_t worker = 0; worker < workers; ++worker) {
            threads.emplace_back([&, worker] {
                for (;;) {
                    std::unique_lock lock(mutex);
                    queued.wait(lock, [&] { return closing || !queue.empty(); });
                    // Closing alone does not end a worker: numbers still queued are taken first.
                    if (queue.empty()) return;
                    const std::size_t slot = queue.front();
                    queue.pop_front();
                    lock.unlock();
                    work(worker, slot);
                    lock.lock();
                    finished[slot] = true;
                    done.notify_all();
                }
            });
        }
    }

    std::uint64_t submitted = 0, delivered = 0;
    auto deliverOldest = [&] {
        // Counts map to slots by remainder: with 6 slots, job 7 lies in slot 1.
        const std::size_t slot = delivered++ % slots;
        {
            std::unique_lock lock(mutex);
            done.wait(lock, [&] { return bool(finished[slot]); });
            // Cleared for the slot's next job, which would otherwise seem done before its work
            // began.
            finished[slot] = false;
        }
        return deliver(slot);
    };
    bool completed = true;
    for (;;) {
        // With every slot in use, the oldest job holds the very slot the next fill needs.
        if (submitted - delivered == slots && !deliverOldest()) {
            completed = false;
            break;
        }
        const std::size_t slot = submitted % slots;
        const Filled filled = fill(slot);
        if (filled == Filled::Nothing) break;
        {
            const std::lock_guard lock(mutex);
            queue.push_back(slot);
        }
        queued.notify_one();
        ++submitted;
        while (filled == Filled::Waiting && completed && delivered < submitted) completed = deliverOldest();
        if (!completed) break;
    }
    while (completed && delivered < submitted) completed = deliverOldest();

    {
        const std::lock_guard lock(mutex);
        queue.clear();  // a stopped run leaves the jobs not yet begun
        closing = true;
    }
    queued.notify_all();
    // The threads use this function's locals by reference, so they must end before it returns.
    for (auto& thread : threads) thread.join();
    return completed;
}

std::size_t WorkersForThisMachine() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

}  // namespace veskarin::cli
