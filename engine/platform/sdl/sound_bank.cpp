#include "engine/platform/sdl/sound_bank.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// Enough for gunfire over explosions over pickups; when all are busy the oldest sound yields.
constexpr int kChannels = 16;
// Small buffers keep a shot's sound close to its flash.
constexpr int kChunkBytes = 1024;

}  // namespace

SoundBank::SoundBank(std::filesystem::path soundsFolder, LogSink log)
    : folder_(std::move(soundsFolder)), log_(std::move(log)) {
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0) {
        log_(std::string("no sound: ") + Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
}

SoundBank::~SoundBank() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    clips_.clear();  // chunks go before the device they play on
    Mix_CloseAudio();
}

Mix_Chunk* SoundBank::clip(const std::string& name) {
    if (auto found = clips_.find(name); found != clips_.end()) return found->second.get();
    const std::string path = (folder_ / (name + ".wav")).string();
    // Through SDL_RWops, which reads a phone's package as well as a folder; the chunk owns it.
    ChunkPtr chunk;
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) chunk.reset(Mix_LoadWAV_RW(file, 1));
    if (!chunk) log_("sound '" + name + "' not loaded from " + path + " (" + Mix_GetError() + ")");
    return clips_.emplace(name, std::move(chunk)).first->second.get();
}

void SoundBank::play(const std::string& name, float volume) {
    if (!open_ || !(volume > 0.0f)) return;
    Mix_Chunk* chunk = clip(name);
    if (!chunk) return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) channel = Mix_GroupOldest(-1);
    if (channel < 0) return;
    // Volume before play: the mixer thread may start the clip the moment it is queued.
    Mix_Volume(channel, int(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME)));
    Mix_PlayChannel(channel, chunk, 0);
}

void SoundBank::pause(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine::sdl
