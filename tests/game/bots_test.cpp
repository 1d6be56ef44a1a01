// Enemy bots: sight and way tests, wandering, the three patterns, damage, death and loot.
#include "game/enemies/bots.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "game/core/tags.h"
#include "game/scenes/bot_templates.h"
#include "level_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

class BotTest : public dftest::LevelTest {
protected:
    // Runs before start(), so the soldier is already far away when the level begins.
    void SetUp() override {
        map.playerStart = {-40, -40};  // out of every bot's sight unless a test moves it
    }
    // Built once, in order of need: layers, then level templates, then projectiles, then bots,
    // which take all of these and the loot. It needs the harness world, hence the first use and
    // not the constructor.
    game::BotTemplates& bots() {
        if (!bots_) {
            auto layers = game::setUpLayers(engine::physics::PhysicsWorld::of(h.world()));
            auto level = game::makeLevelTemplates(layers);
            auto shots = game::makeEnemyProjectileTemplates(layers, level);
            bots_ = game::makeBotTemplates(layers, level, shots, game::makeLootTemplates(layers));
        }
        return *bots_;
    }
    // The template must carry a component of type Bot, as the result of get() is dereferenced
    // unchecked. The reference ends with the bot, so a test that outlives it takes a handle.
    template <class Bot>
    Bot& place(const engine::Template& t, Vec2 at) {
        Bot& b = *h.world().instantiate(t, at).get<Bot>();
        h.step();  // its start
        return b;
    }
    void putSoldier(Vec2 at) { soldier().object().setPosition(at); }
    // In a batch, so that its body is in the world at once.
    GameObject& wall(Vec2 at, Vec2 size, std::string_view tag = game::tags::Environment) {
        GameObject* made = nullptr;
        h.world().batch([&] {
            made = &h.world().create("Block");
            made->setTag(std::string(tag));
            made->setPosition(at);
            made->add<engine::physics::Body>(engine::physics::BodyType::Static).addBox(size);
        });
        return *made;
    }
    // Has no body and is meant for deliverTrigger, which hands a contact to the bot directly, so
    // no flight or overlap has to be staged.
    GameObject& tagged(std::string_view tag) {
        GameObject& o = h.world().create(std::string(tag));
        o.setTag(std::string(tag));
        return o;
    }
    std::optional<game::BotTemplates> bots_;
};

TEST_F(BotTest, SightReachesTwelveAndObstaclesOnlyBlockWithinTheCast) {
    start();
    auto& bot = place<game::BotAIController>(bots().BotDaiUy, {0, 0});
    // The limit itself still counts as in sight; 12.01 does not.
    EXPECT_TRUE(bot.CheckPath({0, 0}, {12, 0}));
    EXPECT_FALSE(bot.CheckPath({0, 0}, {12.01f, 0}));
    GameObject& far = wall({11, 0}, {1, 1});  // 10.5 .. 11.5: beyond the 10-unit cast
    EXPECT_TRUE(bot.CheckPath({0, 0}, {11.5f, 0}));
    far.remove();
    // The step lets the removal take effect before the next wall is tried, so each check meets one
    // wall only.
    h.step();
    // Spans x 4.75 to 5. The cast ends short of its target, so an obstacle right in front of the
    // soldier does not hide him.
    GameObject& close = wall({4.875f, 0}, {0.25f, 1});  // the last quarter before a soldier at 5
    EXPECT_TRUE(bot.CheckPath({0, 0}, {5, 0}));
    close.remove();
    h.step();
    // Spans x 2.75 to 3.25, well inside the cast.
    wall({3, 0}, {0.5f, 1});
    EXPECT_FALSE(bot.CheckPath({0, 0}, {5, 0}));
}

TEST_F(BotTest, OnlyEnvironmentBlocksSight) {
    start();
    auto& bot = place<game::BotAIController>(bots().BotDaiUy, {0, 0});
    // Both blocks lie across the line from 0 to 8, so either would hide the target if the tag were
    // not looked at.
    wall({3, 0}, {1, 1}, game::tags::botAI);
    wall({5, 0}, {1, 1}, game::tags::BombKing);
    EXPECT_TRUE(bot.CheckPath({0, 0}, {8, 0}));
}

TEST_F(BotTest, ObjectiveReachDependsOnTheKind) {
    start();
    auto& captain = place<game::BotAIController>(bots().BotDaiUy, {0, 0});
    // Standing at (0, 3) does not affect the result, since the check gets both ends of the path as
    // arguments.
    auto& rifle = place<game::BotAkaController>(bots().BotAka, {0, 3});
    EXPECT_TRUE(captain.CheckPathBomb({0, 0}, {4, 0}));
    EXPECT_FALSE(captain.CheckPathBomb({0, 0}, {4.01f, 0}));
    EXPECT_TRUE(rifle.CheckPathBomb({0, 0}, {5, 0}));
    EXPECT_FALSE(rifle.CheckPathBomb({0, 0}, {5.01f, 0}));
}

TEST_F(BotTest, FirstWanderPickComesAboutTwoSecondsAfterCreation) {
    start();
    auto& bot = place<game::BotAIController>(bots().BotDaiUy, {0, 0});
    // In frames of 0.05 s the checks fall after 38 and 42 frames, on either side of the 2 s mark.
    h.setRealStep(0.05);
    h.stepSeconds(1.9);
    EXPECT_EQ(bot.rg->velocity(), (Vec2{0, 0}));
    EXPECT_EQ(bot.numberLuuvet, 0);
    h.stepSeconds(0.2);
    EXPECT_NE(bot.numberLuuvet, 0);
    // The direction is random, so only the walking speed can be checked.
    EXPECT_NEAR(bot.rg->velocity().length(), 1.5, 1e-4);
}

TEST_F(BotTest, WalkingIntoAWallStopsAndRepicks) {
    start();
    auto& bot = place<game::BotAIController>(bots().BotDaiUy, {0, 0});
    wall({0.9f, 0}, {0.5f, 6});  // inside the half unit the way test looks at
    // Puts the bot into the middle of a walk to the right by hand, instead of waiting two seconds
    // for a random pick that may go elsewhere. Direction, pick number and velocity are set
    // together to agree.
    bot.luuVetDuongDi = {1, 0};
    bot.numberLuuvet = 3;
    bot.rg->setVelocity({1.5f, 0});
    h.step();
    // The new direction is random too, so the test only rules out the blocked one.
    EXPECT_NE(bot.rg->velocity(), (Vec2{1.5f, 0})) << "the way right is blocked";
    EXPECT_EQ(bot.flagVatCan, 0) << "a new pick came at once";
}

TEST_F(BotTest, GuardFiresWithinRangeAndClosesInBeyond) {
    start();
    auto& bot = place<game::BotAIController>(bots().BotDaiUy, {0, 0});
    // Exactly at the firing range, which still counts as inside: the bot stands and shoots. At 6.3
    // it walks instead.
    putSoldier({6, 0});
    h.setRealStep(0.01);
    h.stepSeconds(0.6);
    EXPECT_EQ(bot.rg->velocity(), (Vec2{0, 0}));
    EXPECT_GE(count("BootBullet"), 1u);
    EXPECT_TRUE(bot.detectPlayer);
    putSoldier({6.3f, 0});
    h.step();
    EXPECT_NEAR(bot.rg->velocity().x, 1.5f, 1e-3) << "beyond 6 it closes in";
}

TEST_F(BotTest, ObjectiveComesFirstAndTheBomberIgnoresIt) {
    start();
    GameObject& king = tagged(game::tags::BombKing);
    // Within the captain's objective reach of 4, yet farther than the soldier at 2, so distance
    // alone would choose the soldier.
    king.setPosition({0, 3.5f});
    auto& guard = place<game::BotAIController>(bots().BotDaiUy, {0, 0});
    putSoldier({2, 0});
    h.step();
    EXPECT_NEAR(guard.rg->velocity().y, 1.5f, 1e-3)
        << "closes in on the objective at 3.5 though the soldier is nearer";

    // The soldier, near (2, 0), is about 27 units away and out of sight, so a detection here could
    // come only from the objective one unit off.
    auto& bomber = place<game::BotBombController>(bots().BotBomb, {20, 20});
    king.setPosition({21, 20});
    h.step();
    EXPECT_FALSE(bomber.detectPlayer);
}

TEST_F(BotTest, DamageByTagShieldAndDeath) {
    start();
    soldier().satthuongAka = 10;
    soldier().satthuongBomb = 50;
    auto& shield = place<game::BotKhienController>(bots().BotKhien, {0, 0});
    // Ten bullets at 10 would be 100 damage, twice the shield bot's 50 health, so even partial
    // damage would show.
    for (int i = 0; i < 10; ++i)
        h.world().deliverTrigger(shield.object(), tagged(game::tags::Bullet));
    EXPECT_EQ(shield.health, 50) << "bullets glance off";
    EXPECT_EQ(count("DanVaCham"), 10u);
    h.world().deliverTrigger(shield.object(), tagged(game::tags::BombNoPlayer));
    EXPECT_TRUE(shield.flagDie);

    // At 40 a bomb the health goes 100, 60, 20, -20: the bot outlives two and dies of the third.
    // Health is not clamped at zero.
    soldier().satthuongBomb = 40;
    auto& rocket = place<game::BotRocketController>(bots().BotRocket, {5, 5});
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(rocket.flagDie) << "before bomb " << i;
        h.world().deliverTrigger(rocket.object(), tagged(game::tags::BombNoPlayer));
    }
    EXPECT_TRUE(rocket.flagDie);
    EXPECT_EQ(rocket.health, -20);
}

TEST_F(BotTest, PistolShotsCountDouble) {
    start();
    soldier().satthuongAka = 10;
    auto& bot = place<game::BotAIController>(bots().BotDaiUy, {0, 0});
    // The weapon is read from the soldier at the moment of the hit, as the bullet carries only its
    // tag. So it must be set before each delivery: 50 - 2 x 10 = 30 with the pistol, then 30 - 10
    // = 20 with the rifle.
    soldier().flagVuKhi = game::Weapon::Pistol;
    h.world().deliverTrigger(bot.object(), tagged(game::tags::Bullet));
    EXPECT_EQ(bot.health, 30);
    soldier().flagVuKhi = game::Weapon::Rifle;
    h.world().deliverTrigger(bot.object(), tagged(game::tags::Bullet));
    EXPECT_EQ(bot.health, 20);
}

TEST_F(BotTest, DeathDropsLootOnceAndRemovesTheBotLater) {
    start();
    soldier().satthuongBomb = 100;
    auto& bot = place<game::BotAIController>(bots().BotDaiUy, {0, 0});
    // Taken while the bot lives, because the reference cannot be used once the bot is removed.
    engine::ObjectHandle handle = bot.object().handle();
    h.world().deliverTrigger(bot.object(), tagged(game::tags::BombNoPlayer));
    auto loot = [&] { return count("Gold") + count("HopDanAka") + count("HopMau"); };
    std::size_t dropped = loot();
    EXPECT_GE(dropped, 1u);
    EXPECT_LE(dropped, 3u);
    h.world().deliverTrigger(bot.object(), tagged(game::tags::Bullet));
    EXPECT_EQ(loot(), dropped) << "no second death";
    // As a trigger, the dying bot no longer blocks others during the half second it remains.
    EXPECT_TRUE(bot.bc->isTrigger());
    h.setRealStep(0.01);
    h.stepSeconds(0.45);
    EXPECT_TRUE(handle);
    h.stepSeconds(0.1);
    EXPECT_FALSE(handle);
}

TEST_F(BotTest, RocketHurtsByTouchAndItsBlastHurtsNoOne) {
    start();
    auto layers = game::setUpLayers(engine::physics::PhysicsWorld::of(h.world()));
    auto shots = game::makeEnemyProjectileTemplates(layers, game::makeLevelTemplates(layers));
    int before = soldier().health;
    // The 2.5 units take at most 0.56 s after the 0.2 s wait, so contact comes before 0.8 s and
    // the blast is still present at the 1 s check.
    h.world().instantiate(shots.rocket, soldier().object().position() + Vec2{2.5f, 0});
    h.setRealStep(0.01);
    h.stepSeconds(1.0);  // steers after 0.2 s, arrives at 4.5 units/s; its blast lasts 0.7 s
    EXPECT_EQ(count("RocketNo"), 1u);
    EXPECT_EQ(count("Rocket"), 0u);
    h.stepSeconds(0.5);
    // One loss of 40, checked after the blast is over, so any damage from the blast would show as
    // a larger loss.
    EXPECT_EQ(soldier().health, before - 40);
}

TEST_F(BotTest, MachineGunIsBlindBehindAWall) {
    start();
    auto& gun = place<game::BotSungMayController>(bots().BotSungMay, {0, 0});
    // Within the sight range of 12, so only the wall, from x 3.5 to 4.5 across the line, can keep
    // the soldier unseen.
    putSoldier({8, 0});
    wall({4, 0}, {1, 3});
    h.setRealStep(0.01);
    h.stepSeconds(1.0);
    EXPECT_FALSE(gun.detectPlayer);
    EXPECT_EQ(count("BootBullet"), 0u);
    EXPECT_EQ(gun.object().position(), (Vec2{0, 0}));
}

}  // namespace
