// A sound player on a scene object: one clip, played on demand. An object may carry several;
// the game takes them by their position on the object.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine::audio {

class SoundPlayer : public Behaviour {
public:
    std::string clip;  // a WAV under assets/sounds, without the extension
    float volume = 1.0f;

    // Plays the clip once (overlapping plays are allowed); silent on the headless platform.
    void play();
    // Its position among the object's sound players, from 0.
    int index() const;
};

// The object's sound players in their order on it.
std::vector<SoundPlayer*> soundPlayersOf(const GameObject& object);

}  // namespace engine::audio
