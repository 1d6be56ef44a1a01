// While a panel holds scaled time at 0 nobody fires: not a bot of any kind, not the turret, not
// the soldier; their frame ticks run but their guns wait, and a rocket's steering waits too.
#include <optional>
#include <string>

#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/enemies/bots.h"
#include "game/play/weapon_buttons.h"
#include "game/scenes/bot_templates.h"
#include "level_fixture.h"

namespace {

using engine::Vec2;
using BotTemplate = engine::Template game::BotTemplates::*;

// The layers and templates are built on first use and then kept, so bots and shots share one set.
// The tests call start() first, because the layers are set up in the physics world of the running
// level.
class FrozenFireTest : public dftest::LevelTest {
protected:
    game::Layers& layers() {
        if (!layers_) layers_ = game::setUpLayers(engine::physics::PhysicsWorld::of(h.world()));
        return *layers_;
    }
    game::EnemyProjectileTemplates& shots() {
        if (!shots_)
            shots_ =
                game::makeEnemyProjectileTemplates(layers(), game::makeLevelTemplates(layers()));
        return *shots_;
    }
    // The order follows what each set needs: layers first, then the level's templates and the
    // shots, and the bots last, since they are built from all of these and the loot.
    game::BotTemplates& bots() {
        if (!bots_) {
            auto level = game::makeLevelTemplates(layers());
            bots_ =
                game::makeBotTemplates(layers(), level, shots(), game::makeLootTemplates(layers()));
        }
        return *bots_;
    }
    // Counts every sound played so far, whatever the clip. The tests compare two readings, so
    // sounds from before the freeze do not matter.
    int sounds() { return static_cast<int>(h.platform().playedSounds().size()); }
    std::optional<game::Layers> layers_;
    std::optional<game::EnemyProjectileTemplates> shots_;
    std::optional<game::BotTemplates> bots_;
};

// The template is named by a pointer to member because the templates themselves do not exist until
// a level runs; bots().*c.bot picks the real one inside the test.
struct BotCase {
    const char* name;
    BotTemplate bot;
    const char* projectile;  // the name of what it fires
};

class FrozenBotTest : public FrozenFireTest, public ::testing::WithParamInterface<BotCase> {};

TEST_P(FrozenBotTest, HoldsItsFireAndItsSoundWhileFrozenAndFiresOnceTimeRuns) {
    const BotCase& c = GetParam();
    start();
    h.setRealStep(0.01);
    h.world().instantiate(bots().*c.bot, soldier().object().position() + Vec2{4, 0});
    // The bot has to start in running time, so that what is tested is the freeze and not a bot
    // that never started.
    h.step();  // its start
    h.world().setTimeScale(0.0);
    const int heard = sounds();
    h.stepSeconds(3.0);
    EXPECT_EQ(count(c.projectile), 0u) << c.name << " fired while frozen";
    EXPECT_EQ(sounds(), heard) << c.name << " sounded while frozen";

    h.world().setTimeScale(1.0);
    // The second half proves the first: a bot that could not fire at all would also pass the
    // frozen checks.
    h.stepSeconds(1.0);
    EXPECT_GE(count(c.projectile), 1u) << c.name << " fires again once time runs";
}

// Several kinds fire a projectile of the same name. The count is still clear, because each test
// has just one bot in its level.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, FrozenBotTest,
    ::testing::Values(BotCase{"captain", &game::BotTemplates::BotDaiUy, "BootBullet"},
                      BotCase{"rifle", &game::BotTemplates::BotAka, "BootBulletAka"},
                      BotCase{"bomber", &game::BotTemplates::BotBomb, "BombBot"},
                      BotCase{"shield", &game::BotTemplates::BotKhien, "BootBullet"},
                      BotCase{"rocket", &game::BotTemplates::BotRocket, "Rocket"},
                      BotCase{"pistol", &game::BotTemplates::BotSungLuc, "BootBullet"},
                      BotCase{"turret", &game::BotTemplates::BotSungMay, "BootBullet"}),
    [](const ::testing::TestParamInfo<BotCase>& p) { return std::string(p.param.name); });

TEST_F(FrozenFireTest, SoldierHoldsEveryWeaponWhileFrozen) {
    start();
    h.setRealStep(0.01);
    // The stick stays pushed for the whole test, so the soldier wants to fire at every frame and
    // only the frozen time holds him back.
    stick("joystickTurn").setAxes({1, 0});
    h.world().setTimeScale(0.0);
    const int heard = sounds();
    for (game::Weapon weapon : {game::Weapon::Pistol, game::Weapon::Rifle, game::Weapon::Bombs}) {
        soldier().flagVuKhi = weapon;
        h.stepSeconds(2.0);
    }
    // Bombs are still selected from the loop's last round, so this empties the weapon in hand.
    soldier().numBomb = 0;  // an empty weapon's click is a firing sound too
    h.stepSeconds(2.0);
    EXPECT_EQ(count("bullet") + count("bulletAka") + count("bomb"), 0u);
    EXPECT_EQ(soldier().numBulletAka, 500.0f);
    EXPECT_EQ(sounds(), heard);

    h.world().setTimeScale(1.0);
    // Back to the pistol, because the bombs have just been set to 0.
    soldier().flagVuKhi = game::Weapon::Pistol;
    h.stepSeconds(1.0);
    EXPECT_GE(count("bullet"), 1u);
}

// Frozen for 3 s right after launch, the rocket still has all four of its steering steps.
TEST_F(FrozenFireTest, RocketSteeringWaitsWhileFrozen) {
    start();
    h.setRealStep(0.01);
    engine::GameObject& rocket =
        h.world().instantiate(shots().rocket, soldier().object().position() + Vec2{0, 20});
    engine::ObjectHandle handle = rocket.handle();
    auto* body = rocket.get<engine::physics::Body>();
    h.step();
    h.world().setTimeScale(0.0);
    h.stepSeconds(3.0);
    // The rocket has no velocity until its first steering, so zero here means that none has
    // happened yet.
    EXPECT_EQ(body->velocity(), Vec2{}) << "no steering while frozen";
    h.world().setTimeScale(1.0);
    int steerings = 0;
    // Starts at zero like the rocket's own velocity, so the first steering counts as a change.
    Vec2 seen;
    for (int frame = 0; frame < 150 && handle; ++frame) {
        // The soldier steps aside now and then, so each steering aims anew.
        if (frame % 15 == 0)
            soldier().object().setPosition({static_cast<float>(frame % 30 ? 3 : -3), 0});
        h.step();
        // The body belongs to the rocket, so the pointer must not be used once the handle is
        // empty.
        if (!handle) break;
        Vec2 v = body->velocity();
        if (!(v == seen)) ++steerings;
        seen = v;
    }
    EXPECT_EQ(steerings, 4);
}

}  // namespace
