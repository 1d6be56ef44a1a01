/*
 * A mutex-guarded queue feeds one worker loop, which releases the mutex around each job so that
 * jobs can be handed over meanwhile. Two conditions split the signalling: one wakes the worker,
 * the other wakes those waiting for it to finish.
 */
#include "engine/ads/report_worker.h"

#include <utility>

namespace engine::ads {

ReportWorker::~ReportWorker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the worker cannot miss it between testing its condition and
        // falling asleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ReportWorker::hand(std::function<void()> job) {
    if constexpr (!kOwnThread) {
        {
            std::lock_guard lock(mutex_);
            id_ = std::this_thread::get_id();
        }
        job();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) {
            // The new thread blocks on the mutex held here, so id_ is set before its first job
            // runs.
            thread_ = std::thread([this] { run(); });
            id_ = thread_.get_id();
        }
    }
    wake_.notify_one();
}

void ReportWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    // A running job has already left the queue, hence the busy_ test. A job on the worker's thread
    // must not call this: it would wait for itself.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::thread::id ReportWorker::threadId() const {
    std::lock_guard lock(mutex_);
    return id_;
}

void ReportWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to report
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        job = nullptr;  // what the job captured goes on this thread, outside the lock
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace engine::ads
