/*
 * Adds the built-in agent to the world when asked, prints each level result as it arrives, and
 * sums the results up in a closing line and an exit code. The constructor settles which: without
 * --autoplay agent_ stays null, and the destructor, startProblem() and code() then have nothing to
 * report. The destructor still reads the agent and the world's clock, so the world must outlive
 * this object.
 */
#include "app/autoplay_run.h"

#include <cstdio>
#include <variant>

#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/scenes/scenes.h"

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
        // Flushed per line, so that a reader on a pipe sees each try when it ends and not when the
        // buffer fills.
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
    // Contract: scripts/campaign-report reads "S s played" from this line; the README shows it.
    std::printf("campaign %s: %d levels won, %d tries, %.0f s played in %.1f s (%.0fx real time)\n",
                agent_->gaveUp()     ? "stopped"
                : agent_->finished() ? "done"
                                     : "cut short",
                won, static_cast<int>(agent_->results().size()), played, wall,
                wall > 0 ? played / wall : 0.0);
}

std::optional<std::string> AutoplayRun::startProblem(int scene) const {
    // The menu starts a new game on its own; a level's Next goes where the profile says.
    if (!agent_ || !campaign_ || scene < 1 || scene > game::kLevelCount) return std::nullopt;
    const auto& entries = world_->store().entries();
    const auto found = entries.find(game::keys::Level);
    std::string level = "absent";
    // An absent key, a number out of range and a text each end in the message below, which says
    // what was found.
    if (found != entries.end()) {
        if (const auto* n = std::get_if<std::int32_t>(&found->second)) {
            if (*n >= 1 && *n <= game::kLevelCount) return std::nullopt;
            level = std::to_string(*n);
        } else {
            level = "the text \"" + std::get<std::string>(found->second) + "\"";
        }
    }
    return "--campaign from level " + std::to_string(scene) + " needs the profile's \"Level\" " +
           "to be a level from 1 to " + std::to_string(game::kLevelCount) + "; it is " + level;
}

int AutoplayRun::code() const {
    if (!agent_) return 0;
    if (agent_->gaveUp()) return 1;
    // A campaign may lose tries and still exit 0. Outside one the last result decides, and a run
    // with no result yet counts as 0.
    if (!campaign_ && !agent_->results().empty() && !agent_->results().back().won) return 1;
    return 0;
}

}  // namespace app
