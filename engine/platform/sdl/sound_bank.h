// Sound clips through SDL_mixer: the mixer opened once, each WAV loaded the first time it plays.
#pragma once

#include <SDL_mixer.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/sdl_log.h"

namespace engine::sdl {

class SoundBank {
public:
    // How many copies of one clip sound at once; a further play takes the older one's channel.
    static constexpr int kVoicesPerClip = 2;

    // Needs SDL's audio subsystem started; without a device it stays silent (and says so once).
    SoundBank(std::filesystem::path soundsFolder, LogSink log);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    bool open() const { return open_; }
    // Plays <folder>/<clip>.wav once at `volume` (0..1); a missing clip is logged once.
    void play(const std::string& clip, float volume);
    // Scales every clip, the ones playing too (0..1).
    void setVolume(float volume);
    void pause(bool paused);

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
    struct Clip {
        ChunkPtr chunk;  // null: missing, already logged
        int group = -1;  // the mixer's channel group of its voices
    };

    const Clip& clip(const std::string& name);

    std::filesystem::path folder_;
    LogSink log_;
    bool open_ = false;
    int groups_ = 0;
    std::vector<Uint64> startedAt_;  // SDL ticks at each channel's last start
    std::unordered_map<std::string, Clip> clips_;
};

}  // namespace engine::sdl
