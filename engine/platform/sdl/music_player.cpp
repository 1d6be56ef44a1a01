#include "engine/platform/sdl/music_player.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// The tracks peak at 0.7 of full scale; at this share the music sits under the effects and
// leaves them the headroom they need (sound_bank.cpp) to stay under -1 dBFS together.
constexpr float kMusicGain = 0.45f;
constexpr std::uint64_t kLookAgainMs = 1000;

}  // namespace

MusicPlayer::MusicPlayer(std::filesystem::path musicFolder, LogSink log)
    : folder_(std::move(musicFolder)), log_(std::move(log)) {}

MusicPlayer::~MusicPlayer() {
    Mix_HaltMusic();
}

void MusicPlayer::play(const std::string& track) {
    if (track == track_ && (track.empty() || Mix_PlayingMusic())) return;
    Mix_HaltMusic();
    music_.reset();
    track_ = track;
    start();
}

void MusicPlayer::update(std::uint64_t nowMs) {
    if (track_.empty() || music_ || nowMs - lookedAt_ < kLookAgainMs) return;
    lookedAt_ = nowMs;
    start();
}

void MusicPlayer::start() {
    if (track_.empty()) return;
    const std::string& track = track_;
    const std::string path = (folder_ / (track + ".ogg")).string();
    // Through SDL_RWops, which reads a phone's package as well as a folder; the music owns it
    // and streams from it while it plays.
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) music_.reset(Mix_LoadMUS_RW(file, 1));
    if (!music_) {
        if (missing_.insert(track).second)
            log_("music '" + track + "' not loaded from " + path + " (" + Mix_GetError() + ")");
        return;
    }
    if (Mix_PlayMusic(music_.get(), -1) != 0) {
        log_("music '" + track + "' would not play (" + Mix_GetError() + ")");
        return;
    }
    if (paused_) Mix_PauseMusic();
}

void MusicPlayer::setVolume(float volume) {
    if (!(volume > 0.0f)) volume = 0.0f;  // NaN too
    Mix_VolumeMusic(int(std::lround(std::min(volume, 1.0f) * kMusicGain * MIX_MAX_VOLUME)));
}

void MusicPlayer::pause(bool paused) {
    paused_ = paused;
    if (paused)
        Mix_PauseMusic();
    else
        Mix_ResumeMusic();
}

}  // namespace engine::sdl
