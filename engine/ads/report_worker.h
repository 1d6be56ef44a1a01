// A thread of its own that runs the jobs handed to it, in order: how a network's client library
// reports from outside the game's thread. Where the program has no threads (the browser build
// without cross-origin isolation), a job runs on the caller's thread as it is handed over: what it
// reports still waits in the network's inbox for the frame that drains it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::ads {

class ReportWorker {
public:
    ReportWorker() = default;
    // Runs what is still handed over, then joins.
    ~ReportWorker();
    ReportWorker(const ReportWorker&) = delete;
    ReportWorker& operator=(const ReportWorker&) = delete;

    // Starts the thread on first use.
    void hand(std::function<void()> job);
    // Blocks until every job handed so far has run; returns at once when none is waiting.
    void waitIdle();
    // Whether jobs run on a thread of their own in this build.
    static constexpr bool kOwnThread =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        false;
#else
        true;
#endif
    // The worker's thread (the caller's where there is no own thread); a default id before the
    // first job.
    std::thread::id threadId() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread::id id_;
    std::thread thread_;
};

}  // namespace engine::ads
