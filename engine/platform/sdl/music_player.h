// The music through SDL_mixer: one Ogg Vorbis track looping at a time, on the open mixer.
#pragma once

#include <SDL_mixer.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/platform/sdl/sdl_log.h"

namespace engine::sdl {

class MusicPlayer {
public:
    // Needs the mixer open (SoundBank); it is halted before the mixer closes.
    MusicPlayer(std::filesystem::path musicFolder, LogSink log);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Loops <folder>/<track>.ogg; the track already playing goes on, "" stops the music. A
    // missing track is logged once and leaves silence.
    void play(const std::string& track);
    const std::string& track() const { return track_; }
    // 0..1, at once.
    void setVolume(float volume);
    // Held while the game is in the background; a track asked for meanwhile starts held.
    void pause(bool paused);

private:
    struct MusicFree {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };

    std::filesystem::path folder_;
    LogSink log_;
    std::string track_;
    std::unique_ptr<Mix_Music, MusicFree> music_;
    std::set<std::string> missing_;
    bool paused_ = false;
};

}  // namespace engine::sdl
