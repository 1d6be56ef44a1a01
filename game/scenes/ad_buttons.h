// Hides the scenes' ad buttons when the settings turn ads off, so none offers what cannot come.
#pragma once

#include <initializer_list>

#include "engine/core/world.h"
#include "game/core/settings.h"

namespace game {

// Ads are on unless the settings say otherwise; a world without settings keeps the defaults.
inline bool adsOn(const engine::World& world) {
    const Settings* s = world.service<Settings>();
    return s ? s->ads : Settings{}.ads;
}

// Hides each object (an ad button, or what only speaks of one) when ads are off; every other
// widget keeps its place.
inline void hideWithoutAds(engine::World& world,
                           std::initializer_list<engine::GameObject*> objects) {
    if (adsOn(world)) return;
    for (engine::GameObject* o : objects)
        if (o) o->hide();
}

}  // namespace game
