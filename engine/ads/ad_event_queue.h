// Hands ad network events over to the frame: networks report on whatever thread their library
// uses, and the game hears of them only at one point of the frame, on the thread that runs it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/system.h"

namespace engine::ads {

// The thread-safe part, shared with whoever reports: a worker thread of a network may still hold
// it while the world (and the system below) is torn down.
class AdEventInbox {
public:
    using Event = std::function<void()>;

    // Any thread. The event runs at the next drain, never here.
    void post(Event event);
    std::size_t pending() const;

    // The frame's thread. Runs the events posted before this call, oldest first. Events posted
    // while they run (an ad loaded again from its own closed event) wait for the next drain, so
    // one drain always ends.
    void drain();
    // True while drain() is running events: listeners can check they were reached from here.
    bool delivering() const { return delivering_; }
    // The thread of the last drain; a default id before the first.
    std::thread::id drainThread() const { return drainThread_; }

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    // Touched only by the draining thread.
    bool delivering_ = false;
    std::thread::id drainThread_;
};

// Frame step 1 (input): the systems' input runs in the order they were added, and this one
// drains the inbox there. Add it after the networks' own systems so that what they report in a
// frame reaches the listeners in that same frame, before the bound operations and every tick.
// While the program holds the frames for an ad on screen, events simply wait here.
class AdEventQueue final : public System {
public:
    AdEventQueue() : inbox_(std::make_shared<AdEventInbox>()) {}

    void input(World& world) override;

    void post(AdEventInbox::Event event) { inbox_->post(std::move(event)); }
    std::size_t pending() const { return inbox_->pending(); }
    bool delivering() const { return inbox_->delivering(); }
    std::thread::id drainThread() const { return inbox_->drainThread(); }
    void drain() { inbox_->drain(); }

    const std::shared_ptr<AdEventInbox>& inbox() const { return inbox_; }

private:
    std::shared_ptr<AdEventInbox> inbox_;
};

}  // namespace engine::ads
