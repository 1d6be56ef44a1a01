// The level's pause button and panel, the first level's tutorial, the mission text and the
// chapter banner: built under the level's canvas by the level scene.
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

struct LevelMap;

// Our widgets are drawn from their UiRect alone: this carries the object's local position (what
// a gliding text moves) into the rectangle's position, after the frame ticks have moved it.
class PositionToUiRect : public engine::Behaviour {
public:
    void lateTick() override;
};

// The tutorial panel's pages: one shown at a time, Back and Next to turn them (each hidden at its
// end), and "n/N" to say where the reader is.
class TutorialPages : public engine::Behaviour {
public:
    std::vector<engine::GameObject*> pages;
    engine::GameObject* back = nullptr;
    engine::GameObject* next = nullptr;
    engine::ui::Label* pageNumber = nullptr;

    // Turns `by` pages (0 shows the current one), stopping at the first and the last.
    void turn(int by);
    int current() const { return current_; }

private:
    int current_ = 0;
};

// Also binds Escape (and the pad's start) to the pause button, and makes coming back from the
// background open the pause panel while the level runs with no panel up.
void buildPauseTutorialBanners(engine::World& world, engine::GameObject& canvas,
                               const LevelMap& map, int level);

}  // namespace game
