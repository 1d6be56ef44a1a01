#include "engine/platform/sdl/sound_bank.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// Small buffers keep a shot's sound close to its flash.
constexpr int kChunkBytes = 1024;
// The clips peak at up to 0.8 of full scale; a fight stacks a rifle's and the bots' shots, an
// explosion and the music, and their sum must stay under -1 dBFS, where SDL_mixer would clip.
// Measured on recorded fights (tests/audio); the music takes its own share (music_player.cpp).
constexpr float kEffectGain = 0.45f;
// Both copies of a clip younger than this: a third, started now, would be lost under them, and
// cutting one of them off this early would click; the third is not played.
constexpr Uint64 kYoungestStolenMs = 40;

int mixerVolume(float volume) {
    if (!(volume > 0.0f)) return 0;  // NaN too
    return int(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SoundBank::SoundBank(std::filesystem::path soundsFolder, LogSink log)
    : folder_(std::move(soundsFolder)), log_(std::move(log)) {
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0) {
        log_(std::string("no sound: ") + Mix_GetError());
        return;
    }
    open_ = true;
}

SoundBank::~SoundBank() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    clips_.clear();  // chunks go before the device they play on
    Mix_CloseAudio();
}

const SoundBank::Clip& SoundBank::clip(const std::string& name) {
    if (auto found = clips_.find(name); found != clips_.end()) return found->second;
    const std::string path = (folder_ / (name + ".wav")).string();
    // Through SDL_RWops, which reads a phone's package as well as a folder; the chunk owns it.
    Clip made;
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb"))
        made.chunk.reset(Mix_LoadWAV_RW(file, 1));
    if (!made.chunk) {
        log_("sound '" + name + "' not loaded from " + path + " (" + Mix_GetError() + ")");
    } else {
        // Channels of its own: a burst of one clip cannot take the channels of the others.
        made.group = groups_++;
        const int first = made.group * kVoicesPerClip;
        Mix_AllocateChannels(first + kVoicesPerClip);
        startedAt_.resize(std::size_t(first) + kVoicesPerClip);
        Mix_GroupChannels(first, first + kVoicesPerClip - 1, made.group);
    }
    return clips_.emplace(name, std::move(made)).first->second;
}

void SoundBank::play(const std::string& name, float volume) {
    if (!open_ || !(volume > 0.0f)) return;
    const Clip& found = clip(name);
    if (!found.chunk) return;
    const Uint64 now = SDL_GetTicks64();
    int channel = Mix_GroupAvailable(found.group);
    if (channel < 0) {
        channel = Mix_GroupOldest(found.group);
        if (channel < 0 || now - startedAt_[std::size_t(channel)] < kYoungestStolenMs) return;
    }
    startedAt_[std::size_t(channel)] = now;
    // Volume before play: the mixer thread may start the clip the moment it is queued.
    Mix_Volume(channel, mixerVolume(volume * kEffectGain));
    Mix_PlayChannel(channel, found.chunk.get(), 0);
}

void SoundBank::setVolume(float volume) {
    if (open_) Mix_MasterVolume(mixerVolume(volume));
}

void SoundBank::pause(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine::sdl
