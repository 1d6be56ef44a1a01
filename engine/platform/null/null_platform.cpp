/*
 * Requests from the game end up in plain members, and the history switch gates just the lists that
 * grow. Input runs the other way, from a pending queue out through polling.
 */
#include "engine/platform/null/null_platform.h"

#include <iterator>

namespace engine {

void NullPlatform::log(LogPriority priority, const std::string& line) {
    if (keepHistory_) logLines_.push_back(line);
    if (echo_) echo_(priority, line);
}

bool NullPlatform::openUrl(const std::string& url) {
    if (keepHistory_) openedUrls_.push_back(url);
    return true;
}

void NullPlatform::playSound(const std::string& clip, float volume) {
    if (keepHistory_) playedSounds_.push_back(PlayedSound{clip, volume});
}

void NullPlatform::vibrate(int milliseconds) {
    ++vibrationCount_;
    if (keepHistory_) vibrations_.push_back(milliseconds);
}

void NullPlatform::playMusic(const std::string& track) {
    // Repeating the current track records nothing; so does an empty name at the start, as music_
    // begins empty.
    if (track == music_) return;
    music_ = track;
    if (keepHistory_) musicChanges_.push_back(track);
}

void NullPlatform::pollEvents(std::vector<input::Event>& out) {
    out.insert(out.end(), std::make_move_iterator(pending_.begin()),
               std::make_move_iterator(pending_.end()));
    // Moving leaves emptied events behind, which the next poll would hand out again.
    pending_.clear();
}

void NullPlatform::safeArea(int& x, int& y, int& w, int& h) const {
    x = safeX_, y = safeY_, w = safeW_, h = safeH_;
}

void NullPlatform::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
    // Overwrites any earlier safe area, so a notch must be set after the size.
    setSafeArea(0, 0, width, height);
}

void NullPlatform::setSafeArea(int x, int y, int w, int h) {
    safeX_ = x, safeY_ = y, safeW_ = w, safeH_ = h;
}

}  // namespace engine
