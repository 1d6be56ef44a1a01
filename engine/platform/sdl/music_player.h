// The music through SDL_mixer: one Ogg Vorbis track looping at a time, on the open mixer.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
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
    // missing track is logged once and leaves silence until update() finds its file.
    void play(const std::string& track);
    // Called every frame with the time in milliseconds: the track asked for, whose file was not
    // there, is looked for again once a second (a browser fetches the music after the menu shows)
    // and starts when it arrives.
    void update(std::uint64_t nowMs);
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
    void start();

    std::set<std::string> missing_;
    std::uint64_t lookedAt_ = 0;
    bool paused_ = false;
};

}  // namespace engine::sdl
