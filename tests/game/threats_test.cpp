// Threats the player cannot see: arrows at the screen's edge towards bots that can fire from out
// of view, the red flash on the side a hit came from, and the vibration that goes with it.
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/settings.h"
#include "game/core/tags.h"
#include "game/enemies/bots.h"
#include "game/outcome/game_victory_control.h"
#include "game/play/hit_cue.h"
#include "game/play/screen_edge.h"
#include "game/play/threat_markers.h"
#include "game/scenes/bot_templates.h"
#include "level_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Rect;
using game::ScreenSide;

// Checks how dangers out of sight are shown to the player, from plain geometry up to a whole
// level. edgeExit finds where a line from the soldier leaves a rectangle. ThreatTest builds on it,
// placing bots around him and reading the arrows' rectangles and rotations off the canvas.
// HitCueTest adds contacts from a chosen side and looks at the flashes and the vibration count.
// The level tests change the profile or the platform before start() where the level has to be
// built with it, and step a frame after moving a bot, because the arrows are brought up to date by
// the frame.
TEST(ScreenEdge, TheLineLeavesByTheSideItPointsAt) {
    // 200 wide and 100 high with y growing upwards, so the top edge is at y 100.
    const Rect wide{0, 0, 200, 100};
    const struct {
        const char* what;
        Vec2 from, direction;
        ScreenSide side;
        Vec2 point;
    } cases[] = {
        {"right", {100, 50}, {1, 0}, ScreenSide::Right, {200, 50}},
        {"left", {100, 50}, {-3, 0}, ScreenSide::Left, {0, 50}},
        {"up", {100, 50}, {0, 2}, ScreenSide::Top, {100, 100}},
        {"down", {40, 50}, {0, -1}, ScreenSide::Bottom, {40, 0}},
        // 45 degrees on a wide box meets the top first, not the side.
        {"up and right", {100, 50}, {1, 1}, ScreenSide::Top, {150, 100}},
        {"through a corner", {150, 50}, {1, 1}, ScreenSide::Right, {200, 100}},
        // A start outside (the soldier under a margin) is brought in first.
        {"from outside", {-30, 50}, {0, 1}, ScreenSide::Top, {0, 100}},
    };
    // The length of the direction plays no part: (-3, 0) leaves at the same kind of point as a
    // unit vector would. From (100, 50) along (1, 1) the top is 50 away and the right side 100, so
    // the top is met first; from (150, 50) both are 50 away and the right side is named. The start
    // at x -30 is moved to x 0 before the line is followed.
    for (const auto& c : cases) {
        const auto exit = game::edgeExit(wide, c.from, c.direction);
        ASSERT_TRUE(exit) << c.what;
        EXPECT_EQ(exit->side, c.side) << c.what;
        EXPECT_NEAR(exit->point.x, c.point.x, 1e-3f) << c.what;
        EXPECT_NEAR(exit->point.y, c.point.y, 1e-3f) << c.what;
    }
    // Without a direction, or with a rectangle of no size, there is no exit, and the result is
    // empty rather than some point on the edge.
    EXPECT_FALSE(game::edgeExit(wide, {10, 10}, {0, 0}));
    EXPECT_FALSE(game::edgeExit(Rect{5, 5, 0, 0}, {5, 5}, {1, 0}));
}

// A level on a tall, narrow screen: the view is narrow enough that even the shortest firing
// range (the bomber's 5) reaches beyond its sides, however tall the view is made.
class ThreatTest : public dftest::LevelTest {
protected:
    static constexpr int kWidth = 480, kHeight = 1080;

    // Only prepares the platform, the map and the profile; the level is not started here, so that
    // a test can still change something, such as the safe area, before it calls start().
    void SetUp() override {
        h.platform().setScreenSize(kWidth, kHeight);
        render = &engine::render::RenderSystem::of(h.world());
        map.playerStart = {0, 0};
        map.cameraFarCorner = {30, 30};
        h.store().writeInt(game::keys::uHealth, 100000);  // outlives every test's fire
    }
    // The level with its view held at its height alone, however narrow the screen, and left
    // unbounded, as the little map's start sits at its corner.
    void start() {
        // The base start builds the level; the view is changed after that, and one more frame lets
        // the arrows work with the new view before a test looks at them.
        LevelTest::start();
        auto& view = *h.find("MainCamera")->get<engine::render::Camera>();
        view.minViewWidth = 0;
        view.bounds.reset();
        h.step();
    }
    // Builds the bot templates on first use and keeps them for the rest of the test. The order
    // follows what each maker takes: layers first, then the level's templates, then the enemy
    // shots that need both, then the bots.
    game::BotTemplates& bots() {
        if (!bots_) {
            auto layers = game::setUpLayers(engine::physics::PhysicsWorld::of(h.world()));
            auto level = game::makeLevelTemplates(layers);
            auto shots = game::makeEnemyProjectileTemplates(layers, level);
            bots_ = game::makeBotTemplates(layers, level, shots, game::makeLootTemplates(layers));
        }
        return *bots_;
    }
    // Placed and started; the markers have had their late tick when this returns.
    GameObject& place(const engine::Template& t, Vec2 at) {
        GameObject& o = h.world().instantiate(t, at);
        h.step();
        return o;
    }
    game::ThreatMarkersController& markers() {
        return *h.find("Canvas")->get<game::ThreatMarkersController>();
    }
    // The tests rely on the order: arrows are listed in the order in which their bots were placed.
    std::vector<GameObject*> shown() { return markers().shownMarkers(); }
    engine::ui::Canvas& canvas() { return *h.find("Canvas")->get<engine::ui::Canvas>(); }
    // Goes from world to pixel to canvas units, the units in which the arrows, the banner and the
    // buttons have their rectangles.
    Vec2 onCanvas(Vec2 world) {
        auto pixel = render->worldToScreen(h.world(), world);
        EXPECT_TRUE(pixel);
        return canvas().toCanvas(pixel->x, pixel->y);
    }
    // Tests against the whole screen, not the safe area, and takes no notice of what the HUD
    // covers; a point under the banner is in view by this measure.
    bool inView(Vec2 world) { return canvas().fullRect().contains(onCanvas(world)); }
    // The world point `units` beyond the view's edge along `direction` from the soldier.
    Vec2 beyondTheView(Vec2 direction, float units) {
        // The exit is found in canvas units and its point is taken back to the world, where the
        // extra units are added. The same direction serves both spaces, as only its angle is used;
        // that holds while they differ by a shift and an even scale.
        const Vec2 from = soldier().object().position();
        const auto exit = game::edgeExit(canvas().fullRect(), onCanvas(from), direction);
        const auto edge = render->screenToWorld(h.world(), canvas().toPixel(exit->point));
        return *edge + direction.normalized() * units;
    }
    static Rect rectOf(const GameObject& o) { return o.get<engine::ui::UiRect>()->rect(); }
    static float rotationOf(const GameObject& o) { return o.get<engine::ui::Image>()->rotation; }

    // Taken in SetUp, before the level is started, and used for conversions after it.
    engine::render::RenderSystem* render = nullptr;
    std::optional<game::BotTemplates> bots_;
};

// Each range is tried 0.05 units to either side: the rifle bot has an arrow at 7.45 and none at
// 7.55. The soldier stands at the origin, so the bot's x is its distance.
TEST_F(ThreatTest, EveryKindIsMarkedWithinItsOwnRangeAndOutOfView) {
    start();
    const struct {
        const char* kind;
        engine::Template game::BotTemplates::*bot;
        float range;
    } kinds[] = {
        {"captain", &game::BotTemplates::BotDaiUy, 6},
        {"rifle", &game::BotTemplates::BotAka, 7.5f},
        {"bomber", &game::BotTemplates::BotBomb, 5},
        {"shield", &game::BotTemplates::BotKhien, 6},
        {"rocket", &game::BotTemplates::BotRocket, 9.5f},
        {"pistol", &game::BotTemplates::BotSungLuc, 6},
        {"turret", &game::BotTemplates::BotSungMay, 10},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const Vec2 within{k.range - 0.05f, 0}, beyond{k.range + 0.05f, 0};
        // A bot that can be seen has no arrow, so the nearer spot has to be off the screen or the
        // case would prove nothing about range.
        ASSERT_FALSE(inView(within)) << "the screen is too wide for this case";

        GameObject& near = place(bots().*k.bot, within);
        ASSERT_EQ(shown().size(), 1u);
        const GameObject& arrow = *shown()[0];
        const Rect r = rectOf(arrow), safe = canvas().safeRect();
        // The arrow's left edge must lie in the last quarter of the safe area's width, while its
        // right edge may not pass the area's end.
        EXPECT_GT(r.x, safe.x + safe.w * 0.75f) << "on the right edge";
        EXPECT_LE(r.x + r.w, safe.x + safe.w) << "inside the safe area";
        EXPECT_NEAR(r.center().y, onCanvas(soldier().object().position()).y, 0.5f)
            << "where the line to the bot leaves the screen";
        EXPECT_NEAR(rotationOf(arrow), 0, 0.1f) << "pointing right, at the bot";
        near.remove();

        GameObject& far = place(bots().*k.bot, beyond);
        EXPECT_TRUE(shown().empty()) << "out of its range";
        far.remove();
        // Lets the removal take effect before the next kind is placed; otherwise the count of one
        // could include an arrow left from this bot.
        h.step();
    }
}

TEST_F(ThreatTest, ABotInViewNeedsNoArrowAndOneLeavingTheViewGetsOne) {
    start();
    // The turret has the longest range in the table, 10, so at 1 and at 9.5 units it can fire
    // either way and only the view decides about the arrow.
    GameObject& bot = place(bots().BotSungMay, {0, 1});
    EXPECT_TRUE(shown().empty());
    bot.setPosition({0, -9.5f});  // straight below, beyond the bottom of any view we use
    ASSERT_FALSE(inView(bot.position()));
    h.step();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_NEAR(rotationOf(*shown()[0]), -90, 0.1f);
    EXPECT_LT(rectOf(*shown()[0]).y, canvas().safeRect().h * 0.25f) << "on the bottom edge";
    bot.setPosition({0, 1});
    h.step();
    EXPECT_TRUE(shown().empty());
}

TEST_F(ThreatTest, ABotUnderTheBannerIsOutOfViewToo) {
    start();
    const Rect banner = rectOf(*h.find("chapterObj"));
    // The middle of the banner in canvas units, turned into a world point on the next line so that
    // the bot stands exactly behind it.
    const Vec2 under{banner.x + banner.w / 2, banner.y + banner.h / 2};
    const Vec2 at = *render->screenToWorld(h.world(), canvas().toPixel(under));
    // The spot is on the screen and within range, so the arrow that follows can only be owed to
    // the banner covering it.
    ASSERT_TRUE(inView(at));
    ASSERT_LT(engine::distance(at, soldier().object().position()), 10.0f) << "in turret range";
    GameObject& bot = place(bots().BotSungMay, at);
    ASSERT_EQ(shown().size(), 1u) << "hidden by the banner";
    EXPECT_NEAR(rotationOf(*shown()[0]), 90, 1.0f);
    bot.setPosition(at - Vec2{0, 3});  // below the banner, in plain sight
    h.step();
    EXPECT_TRUE(shown().empty());
}

TEST_F(ThreatTest, OneArrowPerBotEachTurnedTowardsItsOwn) {
    start();
    // At 9, 9 and 9.5 units all three are in turret range but outside the narrow view.
    place(bots().BotSungMay, {9, 0});
    place(bots().BotSungMay, {-9, 0});
    GameObject& third = place(bots().BotSungMay, {0, 9.5f});
    ASSERT_EQ(shown().size(), 3u);
    EXPECT_NEAR(rotationOf(*shown()[0]), 0, 0.1f);
    // Left is a half turn, which may be written as 180 or -180; the absolute value accepts both.
    EXPECT_NEAR(std::abs(rotationOf(*shown()[1])), 180, 0.1f);
    EXPECT_NEAR(rotationOf(*shown()[2]), 90, 0.1f);
    third.remove();
    h.step();
    EXPECT_EQ(shown().size(), 2u) << "the arrow of a removed bot goes";
}

TEST_F(ThreatTest, ADeadBotLosesItsArrowAtOnce) {
    start();
    // Just inside the captain's range of 6, so the arrow is there to be lost.
    GameObject& bot = place(bots().BotDaiUy, {5.9f, 0});
    ASSERT_EQ(shown().size(), 1u);
    GameObject& blast = h.world().create("blast");
    blast.setTag(std::string(game::tags::BombNoPlayer));
    h.world().deliverTrigger(bot, blast);  // 40 of its 50
    // The second blast takes the remaining 10 and fells the bot; a single one would leave it alive
    // and its arrow showing.
    h.world().deliverTrigger(bot, blast);
    ASSERT_TRUE(bot.get<game::BotAIController>()->flagDie);
    h.step();
    EXPECT_TRUE(shown().empty()) << "dying, still in the scene for half a second";
}

// One way for play to stop: a name for the test and the action that brings it about. The action is
// a plain function pointer, so the lambdas in the list can capture nothing and reach the game
// through the harness or the static instances.
struct Ending {
    const char* what;
    void (*end)(dftest::Harness&);
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.what;
}

class ThreatEndingTest : public ThreatTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(ThreatEndingTest, NoArrowsWhileTheLevelIsNotBeingPlayed) {
    start();
    place(bots().BotSungMay, {9, 0});
    // The arrow has to be showing first; otherwise an empty list after the ending would say
    // nothing.
    ASSERT_EQ(shown().size(), 1u);
    GetParam().end(h);
    h.step();
    EXPECT_TRUE(shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ThreatEndingTest,
    ::testing::Values(
        Ending{"SoldierDown",
               [](dftest::Harness&) { game::PlayerMainController::instance->flagDie = true; }},
        Ending{"ObjectiveLost",
               [](dftest::Harness&) { game::MainCameraController::instance->flagOverGame = true; }},
        Ending{"Victory",
               [](dftest::Harness&) { game::GameVictoryControl::instance->flagVictory = true; }},
        Ending{
            "Paused",
            [](dftest::Harness& h) { h.find("PauseEvent")->get<engine::ui::Button>()->click(); }},
        // A modal panel covers the level even where the time goes on behind it.
        Ending{"PanelUp", [](dftest::Harness& h) { h.find("pannelTutorial")->show(); }}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(ThreatTest, ArrowsMoveOffTheHudAlongTheEdgeButStillPointAtTheirBot) {
    start();
    // Straight at the pistol button from the soldier: the line leaves by the bottom under it.
    GameObject& button = *h.find("JoyBtSungLuc");
    // The line is laid through the middle of the button and the bot is set half a unit past the
    // edge on it, so an arrow placed at the plain exit point would land by the button.
    const Vec2 from = onCanvas(soldier().object().position());
    const Vec2 towards = rectOf(button).center() - from;
    const Vec2 at = beyondTheView(towards, 0.5f);
    ASSERT_LE(engine::distance(at, soldier().object().position()), 10) << "within turret range";
    place(bots().BotSungMay, at);
    ASSERT_EQ(shown().size(), 1u);
    const GameObject& arrow = *shown()[0];
    const Rect r = rectOf(arrow), b = rectOf(button);
    // Two rectangles overlap when each begins before the other ends on both axes; edges that only
    // touch do not count.
    const bool overlaps = r.x < b.x + b.w && b.x < r.x + r.w && r.y < b.y + b.h && b.y < r.y + r.h;
    EXPECT_FALSE(overlaps);
    // The angle is measured from the soldier to the bot, not from the arrow's own place, so moving
    // the arrow aside must not turn it.
    EXPECT_NEAR(rotationOf(arrow), engine::angleOf(onCanvas(at) - from), 0.1f);
    EXPECT_LT(r.y, canvas().safeRect().h * 0.25f) << "still at the bottom";
}

TEST_F(ThreatTest, ArrowsStayInsideASafeAreaWithANotch) {
    h.platform().setSafeArea(90, 0, kWidth - 90, kHeight);  // a notch down the left side
    start();
    place(bots().BotSungMay, {-9, 0});
    ASSERT_EQ(shown().size(), 1u);
    // On this side the safe area starts further in than the screen does, so an arrow set against
    // the bare screen edge would fail here.
    EXPECT_GE(rectOf(*shown()[0]).x, canvas().safeRect().x);
}

// ---- The hit cue --------------------------------------------------------------------------------

class HitCueTest : public ThreatTest {
protected:
    // Something tagged `tag` touches the soldier from `offset`.
    void hit(std::string_view tag, Vec2 offset) {
        // Tag and position are set before the contact is delivered, since the one decides whether
        // it hurts and the other which side lights up. The reaction comes within the call, without
        // a step.
        GameObject& shot = h.world().create("shot");
        shot.setTag(std::string(tag));
        shot.setPosition(soldier().object().position() + offset);
        h.world().deliverTrigger(soldier().object(), shot);
    }
    game::HitCueController& cue() { return *soldier().object().get<game::HitCueController>(); }
    // Collects the sides that have a flash at this moment; a side without one gives null. The
    // sides come in the fixed order left, right, bottom, top, whatever order they were hit in.
    std::vector<ScreenSide> lit() {
        std::vector<ScreenSide> out;
        for (ScreenSide s :
             {ScreenSide::Left, ScreenSide::Right, ScreenSide::Bottom, ScreenSide::Top})
            if (cue().flash(s)) out.push_back(s);
        return out;
    }
};

TEST_F(HitCueTest, AHitLightsTheEdgeItCameFromAndFades) {
    // The offsets lean off the axis on purpose, but one side is clearly ahead in each: (0.3, 1.5)
    // rises five times as much as it goes right, so it lights the top.
    const struct {
        std::string_view tag;
        Vec2 from;
        ScreenSide side;
    } hits[] = {
        {game::tags::BotBullet, {-0.4f, 0.1f}, ScreenSide::Left},
        {game::tags::Rocket, {0.5f, -0.2f}, ScreenSide::Right},
        {game::tags::BombNo, {0.3f, 1.5f}, ScreenSide::Top},
        {game::tags::BotBullet, {0, -0.4f}, ScreenSide::Bottom},
    };
    start();
    for (const auto& c : hits) {
        SCOPED_TRACE(std::string(c.tag));
        hit(c.tag, c.from);
        EXPECT_EQ(lit(), std::vector<ScreenSide>{c.side});
        // One frame lets the flash appear in the scene and gives a first alpha to compare with.
        // Half its time later it must be fainter, and after the other half and 0.05 s more it is
        // gone, which also clears the screen for the next hit.
        h.step();
        GameObject* flash = cue().flash(c.side);
        ASSERT_NE(flash, nullptr);
        EXPECT_TRUE(flash->activeInHierarchy());
        const float early = flash->get<engine::ui::Image>()->color.a;
        h.stepSeconds(game::HitCueController::kFlashSeconds / 2);
        EXPECT_LT(flash->get<engine::ui::Image>()->color.a, early) << "fading";
        h.stepSeconds(game::HitCueController::kFlashSeconds / 2 + 0.05);
        EXPECT_TRUE(lit().empty()) << "gone";
    }
}

TEST_F(HitCueTest, TheFlashFadesInRealTimeOverAFrozenLevel) {
    start();
    hit(game::tags::Rocket, {1, 0});
    // Frozen after the hit, so a flash that counted game time would stay on the screen for good.
    h.world().setTimeScale(0);  // as a defeat freezes the level
    h.stepSeconds(game::HitCueController::kFlashSeconds + 0.05);
    EXPECT_TRUE(lit().empty());
}

TEST_F(HitCueTest, VibrationFollowsThePlayersChoiceElseTheSetting) {
    game::Settings on, off;
    off.vibration = false;
    const struct {
        const char* what;
        game::Settings* settings;  // none: no settings file reached the level
        int choice;  // the profile's "optVibration"; -1: none made (those cases come first)
        std::size_t buzzes;
    } cases[] = {{"on", &on, -1, 1},
                 {"off", &off, -1, 0},
                 {"no settings", nullptr, -1, 1},
                 {"chosen off", &on, 0, 0},
                 {"chosen on", &off, 1, 1},
                 {"chosen off, no settings", nullptr, 0, 0}};
    start();
    // The order of the cases matters: once a choice is written to the profile it stays there, so a
    // case with -1 placed after it would no longer test an unset choice. The choice beats the
    // settings both ways, and with neither present the device vibrates.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.world().setService<game::Settings>(c.settings);
        if (c.choice >= 0) h.store().writeInt(game::keys::optVibration, c.choice);
        // The platform's count runs on through all the cases, so each one looks only at what its
        // own hit added.
        const std::size_t before = h.platform().vibrationCount();
        hit(game::tags::BotBullet, {1, 0});
        EXPECT_EQ(h.platform().vibrationCount() - before, c.buzzes);
        EXPECT_EQ(lit(), std::vector<ScreenSide>{ScreenSide::Right})
            << "the flash shows either way";
    }
    // The latest vibration comes from the "chosen on" case, as the one after it is silent.
    EXPECT_EQ(h.platform().vibrations().back(), game::HitCueController::kVibrationMs);
}

TEST_F(HitCueTest, OnlyHurtfulContactsCueAndNoneAfterTheFall) {
    start();
    // The soldier's own bullet, gold and the touch of a bot's body all reach him as contacts, but
    // cause neither flash nor vibration.
    for (std::string_view harmless : {game::tags::Bullet, game::tags::Gold, game::tags::botAI})
        hit(harmless, {1, 0});
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(h.platform().vibrationCount(), 0u);

    // Low enough for one bot bullet to fell him; the rocket that follows comes from the other
    // side, so a cue for it would show as a flash on the left.
    soldier().health = 10;
    hit(game::tags::BotBullet, {1, 0});  // the hit that fells the soldier is still told
    ASSERT_TRUE(soldier().flagDie);
    EXPECT_EQ(h.platform().vibrationCount(), 1u);
    hit(game::tags::Rocket, {-1, 0});
    EXPECT_EQ(h.platform().vibrationCount(), 1u);
    EXPECT_EQ(cue().flash(ScreenSide::Left), nullptr);
}

}  // namespace
