// The built-in player: plays a level through the same inputs a person has (the two sticks and
// the weapon buttons) and, for a campaign, presses the panels' buttons from the menu on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/core/world.h"
#include "game/autoplay/nav_grid.h"
#include "game/core/weapon.h"

namespace game::autoplay {

// How one try at a level ended.
struct LevelResult {
    int level = 0;
    bool won = false;
    double seconds = 0.0;  // game time from the level's start to its end
    int health = 0;        // the soldier's, at the end
    int maxHealth = 0;
    float gold = 0.0f;
    int attempt = 1;  // 1 for the first try at this level
};

// "level 3 won 41.2 s health 220/300 gold 35 try 1". Contract: scripts/campaign-report parses
// this line, and the README shows it.
std::string describe(const LevelResult& result);

class AutoplayAgent final : public engine::System {
public:
    struct Options {
        bool campaign = false;  // from the menu through the levels; otherwise the level in play
        std::string playerName = "Autoplay";
        int maxTries = 3;     // a campaign gives up on a level lost this many times
        bool repeat = false;  // after the campaign's end, "New game" and on (a soak)
    };

    explicit AutoplayAgent(Options options) : options_(std::move(options)) {}

    void input(engine::World& world) override;
    // An interstitial is closed at once; a rewarded ad (a life) is watched to the end.
    void heldInput(engine::World& world) override;

    std::function<void(const LevelResult&)> onResult;
    // The level in play ended (single level), the campaign is over, or it gave up.
    bool finished() const { return finished_; }
    bool gaveUp() const { return gaveUp_; }
    const std::vector<LevelResult>& results() const { return results_; }

private:
    struct Run {
        engine::ObjectHandle soldier;
        int level = 0;
        double startedAt = 0.0;
        double wonAt = -1.0;  // game time of the victory; the report waits for its panel
        bool reported = false;
        NavGrid grid;
        std::vector<engine::Vec2> path;
        engine::Vec2 pathGoal;
        double pathAt = -1.0;
        double strafeSwitchAt = 0.0;
        float strafeSide = 1.0f;
        engine::Vec2 lastPosition;
        double stuckSince = -1.0;
        double weaponPressedAt = -1.0;
    };

    void fight(engine::World& world);
    void panels(engine::World& world);
    void report(engine::World& world, bool won);
    bool click(engine::World& world, const std::string& reference);
    bool visible(engine::World& world, const std::string& reference) const;
    void steer(engine::World& world, engine::Vec2 from, engine::Vec2 goal, float stopWithin);
    void setMove(engine::World& world, engine::Vec2 direction);
    // Away from the bot shots about to hit, or zero.
    engine::Vec2 dodge(engine::World& world, engine::Vec2 at) const;
    engine::Vec2 dodge_;
    void setAim(engine::World& world, std::optional<engine::Vec2> target);
    void chooseWeapon(engine::World& world, Weapon weapon);

    Options options_;
    Run run_;
    // Between levels of a campaign, gems go on upgrades in the menu, full health first.
    bool wantsUpgrades(engine::World& world, float goldToBank) const;
    void shop(engine::World& world);
    int healthBought_ = 0;
    int rifleBought_ = 0;
    double nextPanelAt_ = 0.0;
    // A new scene is left to start and settle before any button is pressed.
    engine::ObjectHandle sceneMark_;
    double settledAt_ = 0.0;
    int triesAtLevel_ = 0;
    int triedLevel_ = 0;
    bool finished_ = false;
    bool gaveUp_ = false;
    std::vector<LevelResult> results_;
};

}  // namespace game::autoplay
