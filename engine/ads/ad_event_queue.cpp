#include "engine/ads/ad_event_queue.h"

#include <utility>

namespace engine::ads {

void AdEventInbox::post(Event event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

std::size_t AdEventInbox::pending() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

void AdEventInbox::drain() {
    drainThread_ = std::this_thread::get_id();
    std::vector<Event> due;
    {
        std::lock_guard lock(mutex_);
        due.swap(events_);
    }
    delivering_ = true;
    // Reset even when a listener throws (a failed test assertion in one), so the next drain
    // does not believe it is nested.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering_};
    for (Event& event : due)
        if (event) event();
}

void AdEventQueue::input(World& world) {
    (void)world;
    inbox_->drain();
}

}  // namespace engine::ads
