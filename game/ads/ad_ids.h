// The ad identifiers of the settings, or their defaults when a world has no settings.
#pragma once

#include "engine/core/world.h"
#include "game/core/settings.h"

namespace game {

inline Settings adSettings(const engine::World& world) {
    const Settings* s = world.service<Settings>();
    return s ? *s : Settings{};
}

}  // namespace game
