// The built-in player in a run of the program: added to the world after the input systems, it
// prints a line per level try and, headless, ends the run when it is done.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/core/world.h"
#include "game/autoplay/autoplay_agent.h"

namespace app {

class AutoplayRun {
public:
    // Nothing unless --autoplay was given.
    AutoplayRun(engine::World& world, const Options& options);
    ~AutoplayRun();

    bool active() const { return agent_ != nullptr; }
    // Why a campaign cannot go on from the scene it starts in: from a level, the way on is the
    // profile's "Level", which must then be a level to play. nullopt when it can.
    std::optional<std::string> startProblem(int scene) const;
    bool finished() const { return agent_ && agent_->finished(); }
    // Exit code of a finished run: 1 when a campaign gave up or a single level was lost.
    int code() const;

private:
    game::autoplay::AutoplayAgent* agent_ = nullptr;  // owned by the world
    engine::World* world_ = nullptr;
    bool campaign_ = false;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace app
