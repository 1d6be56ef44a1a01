// Notes whether a frame made or removed objects, for telling quiet frames from busy ones.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/world.h"

namespace bench {

// The observers hear of objects made from templates; objects made one by one (the widgets a
// controller makes on first need) show as a newer object than any before.
class Churn final : public engine::WorldObserver {
public:
    void onCreated(engine::GameObject&) override { changed = true; }
    void onRemoved(engine::GameObject&) override { changed = true; }
    void lookAt(const engine::World& world) {
        std::uint64_t newest = 0;
        for (const engine::GameObject* o : world.objects())
            newest = std::max(newest, o->serial());
        if (newest > newest_) changed = true;
        newest_ = newest;
    }
    bool changed = false;

private:
    std::uint64_t newest_ = 0;
};

}  // namespace bench
