#include "app/autoplay_run.h"

#include <cstdio>

namespace app {

AutoplayRun::AutoplayRun(engine::World& world, const Options& options)
    : world_(&world), campaign_(options.campaign) {
    if (!options.autoplay) return;
    game::autoplay::AutoplayAgent::Options agent;
    agent.campaign = options.campaign;
    agent.repeat = options.repeat;
    agent_ = &world.addSystem(std::make_unique<game::autoplay::AutoplayAgent>(agent));
    agent_->onResult = [](const game::autoplay::LevelResult& r) {
        std::printf("%s\n", game::autoplay::describe(r).c_str());
        std::fflush(stdout);
    };
    started_ = std::chrono::steady_clock::now();
}

AutoplayRun::~AutoplayRun() {
    if (!agent_ || !campaign_) return;
    // How much faster than the game's own time the machine played it.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const double played = world_->realTime();
    int won = 0;
    for (const auto& r : agent_->results())
        won += r.won;
    std::printf("campaign %s: %d levels won, %d tries, %.0f s played in %.1f s (%.0fx real time)\n",
                agent_->gaveUp() ? "stopped" : agent_->finished() ? "done" : "cut short", won,
                static_cast<int>(agent_->results().size()), played, wall,
                wall > 0 ? played / wall : 0.0);
}

int AutoplayRun::code() const {
    if (!agent_) return 0;
    if (agent_->gaveUp()) return 1;
    if (!campaign_ && !agent_->results().empty() && !agent_->results().back().won) return 1;
    return 0;
}

}  // namespace app
