#pragma once

#include <cstddef>
#include <functional>

namespace veskarin::cli {

// Runs a stream of jobs through worker threads, with their results handed on in the order the jobs
// came. The caller keeps `slots` jobs, numbered from 0, and is called back:
// - fill(slot) on this thread, to put the next job into a free slot: Nothing when there is none,
//   Waiting when the input may now keep the next fill waiting (every job under way is then
//   finished and delivered first, so that a slow input's result is not held back);
// - work(worker, slot) on worker `worker` (from 0 to workers - 1), for the job in that slot;
// - deliver(slot) on this thread, in order, once its work is done; false stops the run.
// While a result is delivered (written, say), the workers go on with the jobs after it.
// The workers start with the interrupting signals held, so that those reach this thread.
struct OrderedWork {
    std::size_t workers = 2;
    std::size_t slots = 6;
    enum class Filled { Nothing, Job, Waiting };
    std::function<Filled(std::size_t slot)> fill;
    std::function<void(std::size_t worker, std::size_t slot)> work;
    std::function<bool(std::size_t slot)> deliver;

    // False when deliver stopped the run. Every job's work is over on return.
    bool run() const;
};

// The worker threads worth starting on this machine: one per core.
std::size_t WorkersForThisMachine();

}  // namespace veskarin::cli
