/*
 * Records what a device answers frame by frame, and gives the same answers back in a replay. The
 * recorder fills one pending frame, which takeFrame hands over. The replay walks the recording
 * with a frame index and with counters for the polls and answers used in that frame. Each replayed
 * frame runs from beginFrame to endFrame, which compares the counters with the record and resets
 * them. The replay holds only a reference to the recording, which must outlive it.
 */
#include "engine/replay/recorded_platform.h"

#include <utility>

namespace engine::replay {

// ---- Recording ---------------------------------------------------------------------------------

bool RecordingPlatform::networkReachable() const {
    const bool answer = device_.networkReachable();
    frame_.reachable.push_back(answer);
    return answer;
}

void RecordingPlatform::pollEvents(std::vector<input::Event>& out) {
    // The caller's vector may already hold events; only those the device appends belong to this
    // poll.
    const std::size_t first = out.size();
    device_.pollEvents(out);
    RecordedPoll poll;
    poll.events.assign(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    // A window learns of a new size among its events.
    if (ScreenGeometry now = screenOf(device_); now != known_) {
        poll.screenAfter = now;
        known_ = now;
    }
    // Empty polls are kept too, since a replay matches polls by their position in the frame.
    frame_.polls.push_back(std::move(poll));
}

// Does not clear the pending record, so answers given before the first frame stay in it; takeFrame
// is what empties it.
void RecordingPlatform::beginFrame(double dt) {
    frame_.dt = dt;
    if (ScreenGeometry now = screenOf(device_); now != known_) {
        frame_.screen = now;
        known_ = now;
    }
}

RecordedFrame RecordingPlatform::takeFrame() {
    return std::exchange(frame_, RecordedFrame{});
}

// ---- Replay ------------------------------------------------------------------------------------

ReplayPlatform::ReplayPlatform(Platform& sink, const Recording& recording)
    : sink_(sink), recording_(recording), screen_(recording.header.screen) {}

const RecordedFrame* ReplayPlatform::current() const {
    return frame_ < recording_.frames.size() ? &recording_.frames[frame_] : nullptr;
}

void ReplayPlatform::diverge(const std::string& what) const {
    if (divergence_.empty()) divergence_ = "frame " + std::to_string(frame_) + ": " + what;
}

bool ReplayPlatform::networkReachable() const {
    const RecordedFrame* f = current();
    if (!f || answer_ >= f->reachable.size()) {
        diverge("the game asked whether the network is reachable more often than recorded");
        return false;
    }
    return f->reachable[answer_++];
}

void ReplayPlatform::pollEvents(std::vector<input::Event>& out) {
    const RecordedFrame* f = current();
    // Trailing polls that delivered nothing are not written down.
    if (!f || poll_ >= f->polls.size()) {
        // Not a divergence: a poll beyond the record just delivers nothing, and endFrame objects
        // only to too few polls.
        ++poll_;
        return;
    }
    const RecordedPoll& poll = f->polls[poll_++];
    out.insert(out.end(), poll.events.begin(), poll.events.end());
    if (poll.screenAfter) screen_ = *poll.screenAfter;
}

void ReplayPlatform::safeArea(int& x, int& y, int& w, int& h) const {
    x = screen_.safeX, y = screen_.safeY, w = screen_.safeWidth, h = screen_.safeHeight;
}

double ReplayPlatform::beginFrame() {
    const RecordedFrame* f = current();
    if (!f) {
        diverge("the run went on past the recorded frames");
        // Repeats the last step so that time goes on evenly after the recording has run out.
        return recording_.frames.empty() ? 0.0 : recording_.frames.back().dt;
    }
    if (f->screen) screen_ = *f->screen;
    return f->dt;
}

std::vector<ads::AdEventTag> ReplayPlatform::takeAds() {
    const RecordedFrame* f = current();
    if (!f || adsTaken_) return {};
    adsTaken_ = true;
    return f->ads;
}

void ReplayPlatform::adMissing(const ads::AdEventTag& tag) {
    diverge("the ad event " + tag.source + " #" + std::to_string(tag.sequence) +
            " was never reported");
}

void ReplayPlatform::endFrame() {
    if (const RecordedFrame* f = current()) {
        if (answer_ < f->reachable.size())
            diverge("the game asked whether the network is reachable less often than recorded");
        if (poll_ < f->polls.size()) diverge("the game polled for input less often than recorded");
        if (!adsTaken_ && !f->ads.empty())
            diverge("no ad events were delivered where the recording delivered some");
    }
    // Moves on only after the checks, because diverge names the frame by this index.
    ++frame_;
    poll_ = 0;
    answer_ = 0;
    adsTaken_ = false;
}

}  // namespace engine::replay
