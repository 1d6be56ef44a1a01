// Hands ad network events over to the frame: networks report on whatever thread their library
// uses, and the game hears of them only at one point of the frame, on the thread that runs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/system.h"

namespace engine::ads {

// Who reported an event and its place among that reporter's events, counted from 0. A network
// numbers its reports on the frame's thread, as it makes them, so the numbers are the same in
// every run that makes the same reports, whichever thread posts them and whenever.
struct AdEventTag {
    std::string source;  // the network's name; "" for an event posted without a tag
    std::uint64_t sequence = 0;

    friend bool operator==(const AdEventTag&, const AdEventTag&) = default;
};

// How a replayed run has its drains deliver what the recorded run's drains delivered.
struct AdDeliveryPlan {
    // The tags this drain delivers, in this order; asked once per drain.
    std::function<std::vector<AdEventTag>()> next;
    // Blocks until every thread that reports has posted what it was handed.
    std::function<void()> awaitReports;
    // An event the drain was to deliver that is not there even after waiting for the reporters.
    std::function<void(const AdEventTag&)> missing;
};

// The thread-safe part, shared with whoever reports: a worker thread of a network may still hold
// it while the world (and the system below) is torn down.
class AdEventInbox {
public:
    using Event = std::function<void()>;

    // Any thread. The event runs at the next drain, never here. Untagged events are numbered
    // under the source "" in the order they arrive.
    void post(Event event);
    void post(AdEventTag tag, Event event);
    std::size_t pending() const;

    // The frame's thread. Runs the events posted before this call, oldest first. Events posted
    // while they run (an ad loaded again from its own closed event) wait for the next drain, so
    // one drain always ends. With a delivery plan, runs exactly the planned events instead and
    // leaves every other one waiting.
    void drain();
    // True while drain() is running events: listeners can check they were reached from here.
    bool delivering() const { return delivering_; }
    // The thread of the last drain; a default id before the first.
    std::thread::id drainThread() const { return drainThread_; }

    // Set before the first drain, from the frame's thread. The observer hears each event's tag as
    // the drain runs it (a recording of the run); the plan replaces the drain's choice.
    void setDeliveryObserver(std::function<void(const AdEventTag&)> observer) {
        observer_ = std::move(observer);
    }
    void setDeliveryPlan(AdDeliveryPlan plan) { plan_ = std::move(plan); }

private:
    struct Tagged {
        AdEventTag tag;
        Event event;
    };
    std::vector<Tagged> takeAll();
    std::vector<Tagged> takePlanned();
    bool take(const AdEventTag& tag, std::vector<Tagged>& into);

    mutable std::mutex mutex_;
    std::vector<Tagged> events_;
    std::uint64_t untagged_ = 0;
    // Touched only by the draining thread.
    bool delivering_ = false;
    std::thread::id drainThread_;
    std::function<void(const AdEventTag&)> observer_;
    AdDeliveryPlan plan_;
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
