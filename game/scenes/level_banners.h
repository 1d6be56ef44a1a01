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

// Sits on the chapter banner: it announces the level for a few seconds of play, then slides up
// off the screen and hides. The top of the screen is where most bots come from, and a banner
// left over it would hide a shooter in range.
class BannerRetreat : public engine::Behaviour {
public:
    static constexpr double kShownFor = 4.0;  // seconds of scaled time
    static constexpr float kSpeed = 600.0f;   // canvas units a second

    void tick() override;

private:
    double shown_ = 0;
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
