/*
 * Reporting threads append tagged events under a mutex; a drain moves a batch out under that mutex
 * and runs it with the mutex released, so a listener may post again without deadlock. The batch is
 * the whole queue or, with a plan, the planned tags looked up one by one.
 */
#include "engine/ads/ad_event_queue.h"

#include <algorithm>
#include <utility>

namespace engine::ads {

void AdEventInbox::post(Event event) {
    std::lock_guard lock(mutex_);
    events_.push_back(Tagged{AdEventTag{"", untagged_++}, std::move(event)});
}

void AdEventInbox::post(AdEventTag tag, Event event) {
    std::lock_guard lock(mutex_);
    events_.push_back(Tagged{std::move(tag), std::move(event)});
}

std::size_t AdEventInbox::pending() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

std::vector<AdEventInbox::Tagged> AdEventInbox::takeAll() {
    std::vector<Tagged> due;
    std::lock_guard lock(mutex_);
    due.swap(events_);
    return due;
}

// Removes only the first match, so a second event with an equal tag stays queued and the others
// keep their order.
bool AdEventInbox::take(const AdEventTag& tag, std::vector<Tagged>& into) {
    std::lock_guard lock(mutex_);
    auto it =
        std::find_if(events_.begin(), events_.end(), [&](const Tagged& t) { return t.tag == tag; });
    if (it == events_.end()) return false;
    into.push_back(std::move(*it));
    events_.erase(it);
    return true;
}

std::vector<AdEventInbox::Tagged> AdEventInbox::takePlanned() {
    std::vector<Tagged> due;
    // The mutex is not held across this loop: the reporters that awaitReports waits for need it to
    // post. The batch follows the plan, not arrival: with 1 posted before 0 and a plan of 0, 1, it
    // is 0, 1.
    const std::vector<AdEventTag> planned = plan_.next();
    for (const AdEventTag& tag : planned) {
        if (take(tag, due)) continue;
        // Handed to a reporting thread that has not posted it yet.
        if (plan_.awaitReports) plan_.awaitReports();
        if (!take(tag, due) && plan_.missing) plan_.missing(tag);
    }
    return due;
}

void AdEventInbox::drain() {
    drainThread_ = std::this_thread::get_id();
    std::vector<Tagged> due = plan_.next ? takePlanned() : takeAll();
    delivering_ = true;
    // Reset even when a listener throws (a failed test assertion in one), so the next drain
    // does not believe it is nested.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering_};
    for (Tagged& t : due) {
        if (observer_) observer_(t.tag);
        if (t.event) t.event();
    }
}

void AdEventQueue::input(World& world) {
    (void)world;
    inbox_->drain();
}

}  // namespace engine::ads
