#include "engine/audio/sound_player.h"

#include "engine/core/world.h"

namespace engine::audio {

void SoundPlayer::play() {
    // A player on a dying object (a bullet that hit this frame) has nothing left to say.
    if (object().removed()) return;
    world().playSound(object(), index(), clip, volume);
}

int SoundPlayer::index() const {
    int i = 0;
    for (const auto& b : object().behaviours()) {
        if (b.get() == this) return i;
        if (dynamic_cast<const SoundPlayer*>(b.get())) ++i;
    }
    return -1;
}

std::vector<SoundPlayer*> soundPlayersOf(const GameObject& object) {
    std::vector<SoundPlayer*> out;
    for (const auto& b : object.behaviours())
        if (auto* s = dynamic_cast<SoundPlayer*>(b.get())) out.push_back(s);
    return out;
}

}  // namespace engine::audio
