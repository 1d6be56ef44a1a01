// Physics under load: one crowded arena stepped through our layer and, for comparison, the same
// work written against Box2D directly. The ratio of the two is what our layer costs. A third
// variant fills the same arena with the game's own bots and bot bullets in a level scene: what a
// frame of play costs against the bare physics.
#include <benchmark/benchmark.h>
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bot_level.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/null/null_platform.h"
#include "engine/store/profile_store.h"
#include "game/core/tags.h"
#include "game/maps/level_map.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::physics::kUnitsPerMeter;

// The arena is centred on the origin and cut into cells; walls stand in the middle of cells and
// bots start on cell corners, so no bot starts inside a wall.
constexpr float kArena = 200.0f;
constexpr float kCell = 4.0f;
constexpr int kCells = 50;
static_assert(kCells * kCell == kArena);
constexpr int kWalls = 200;

// The arena of the stress scene, and the one of the spread variant: there the arena grows with
// the crowd, walls and all, so that every bot count is as crowded as 100 bots in the stress
// scene's arena, and the cost of a step should grow as the bot count does.
struct Arena {
    int cells;
    int walls;
    float roam;  // see kRoam
};
constexpr float kWallSize = 2.0f;

constexpr float kBotSize = 0.8f;
constexpr float kBotSpeed = 1.5f;
constexpr int kTurnEvery = 100;
// A bot this far out along an axis never heads further out, so a long run keeps the crowd in.
constexpr float kRoam = 90.0f;
constexpr Arena kStressArena{kCells, kWalls, kRoam};
constexpr int kSpreadAsCrowded = 100;

Arena spreadArena(int bots) {
    const double scale = std::sqrt(static_cast<double>(bots) / kSpreadAsCrowded);
    const int cells = std::max(4, static_cast<int>(std::lround(kCells * scale)));
    const int walls = kWalls * bots / kSpreadAsCrowded;
    return {cells, walls, kCell * static_cast<float>(cells) / 2 - (kArena / 2 - kRoam)};
}
constexpr float kSightBox = 0.33f;
constexpr float kSightRange = 10.0f;
constexpr double kSightShare = 0.9;  // stops the sight short of the centre
constexpr float kWayBox = 0.5f;
constexpr float kWayLength = 0.5f;

constexpr int kShotsPerBot = 3;
constexpr float kShotRadius = 0.1f;
constexpr float kShotSpeed = 7.0f;
constexpr float kShotRange = 7.5f;

// Box2D is stepped as our layer steps it.
constexpr auto kStep = static_cast<float>(engine::World::kFixedStep);
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Long enough for every bot to have turned and every shot to have restarted a few times.
constexpr int kWarmUpSteps = 300;
// A fixed count, so that each run builds and warms its scene once and both variants time the
// very same steps (their counters then agree exactly).
constexpr int kTimedSteps = 300;
// Other work on the machine only ever adds time, so the fastest of a few runs is the figure.
constexpr int kRuns = 3;
constexpr std::uint64_t kLayoutSeed = 20250305;
constexpr std::uint64_t kRunSeed = 7;

// Where everything starts, drawn once so that both variants build the same scene.
struct Layout {
    struct Shot {
        Vec2 at;
        Vec2 velocity;
    };
    std::vector<Vec2> walls;
    std::vector<Vec2> bots;
    std::vector<Shot> shots;  // kShotsPerBot per bot, in bot order
};

Layout makeLayout(int bots, const Arena& arena = kStressArena) {
    engine::Random random(kLayoutSeed);
    Layout layout;
    const int cells = arena.cells;
    const float corner = -kCell * static_cast<float>(cells) / 2;
    std::vector<bool> walled(static_cast<std::size_t>(cells * cells));
    while (layout.walls.size() < static_cast<std::size_t>(arena.walls)) {
        int i = random.range(0, cells), j = random.range(0, cells);
        if (walled[static_cast<std::size_t>(i * cells + j)]) continue;
        walled[static_cast<std::size_t>(i * cells + j)] = true;
        layout.walls.push_back({corner + kCell * (static_cast<float>(i) + 0.5f),
                                corner + kCell * (static_cast<float>(j) + 0.5f)});
    }
    // Inner corners only: a bot on the arena's edge would start half outside it.
    const int corners = cells - 1;
    std::vector<bool> taken(static_cast<std::size_t>(corners * corners));
    while (layout.bots.size() < static_cast<std::size_t>(bots)) {
        int i = random.range(0, corners), j = random.range(0, corners);
        if (taken[static_cast<std::size_t>(i * corners + j)]) continue;
        taken[static_cast<std::size_t>(i * corners + j)] = true;
        Vec2 bot{corner + kCell * static_cast<float>(i + 1),
                 corner + kCell * static_cast<float>(j + 1)};
        layout.bots.push_back(bot);
        // Shots start part-way along their flight so that restarts spread over the steps.
        for (int k = 0; k < kShotsPerBot; ++k) {
            Vec2 dir = engine::directionOf(random.range(0.0f, 360.0f));
            layout.shots.push_back({bot + dir * random.range(0.0f, kShotRange), dir * kShotSpeed});
        }
    }
    return layout;
}

// Both variants draw headings and shot directions from the same seed in the same order.
Vec2 pickHeading(engine::Random& random, float x, float y, float roam) {
    constexpr std::array<Vec2, 4> kAxes{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    Vec2 h = kAxes[static_cast<std::size_t>(random.range(0, 4))];
    if (x * h.x > roam || y * h.y > roam) h = -h;
    return h;
}

Vec2 shotVelocity(engine::Random& random) {
    return engine::directionOf(random.range(0.0f, 360.0f)) * kShotSpeed;
}

// What the casts and contacts found. The counts are reported per step: equal counts in both
// variants show that they did the same work.
struct Tally {
    std::uint64_t triggers = 0;
    std::uint64_t hits = 0;        // of both casts, the caster's own box included
    std::uint64_t seen = 0;        // bots in sight before the first wall
    std::uint64_t blocked = 0;     // way casts that met a wall
    std::uint64_t candidates = 0;  // raw only: fixtures the casts' broad phase handed over
};

double fastest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void timedRuns(benchmark::internal::Benchmark* b) {
    b->Iterations(kTimedSteps)->Repetitions(kRuns)->ComputeStatistics("min", fastest);
}

void reportTally(benchmark::State& state, const Tally& tally) {
    auto perStep = [](std::uint64_t n) {
        return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    };
    state.counters["triggers"] = perStep(tally.triggers);
    state.counters["hits"] = perStep(tally.hits);
    state.counters["seen"] = perStep(tally.seen);
    state.counters["blocked"] = perStep(tally.blocked);
    if (tally.candidates) state.counters["candidates"] = perStep(tally.candidates);
}

// ---- Our layer ---------------------------------------------------------------------------------

namespace ours {

using engine::physics::Body;
using engine::physics::BodyType;
using engine::physics::CastHit;
using engine::physics::PhysicsWorld;

class Bot final : public engine::Behaviour {
public:
    Bot(Tally& tally, int phase, float roam) : tally_(&tally), phase_(phase), roam_(roam) {}

    void awake() override {
        body_ = object().get<Body>();
        physics_ = &PhysicsWorld::of(world());
    }

    void physicsTick() override {
        Vec2 at = object().position();
        if (steps_ == 0 || steps_ % kTurnEvery == phase_)
            heading_ = pickHeading(world().random(), at.x, at.y, roam_);
        ++steps_;
        // Every step, or the first wall it bumps into would stop it until it turns.
        body_->setVelocity(heading_ * kBotSpeed);

        Vec2 toCentre = -at;
        auto reach =
            static_cast<float>(std::min<double>(kSightRange, kSightShare * toCentre.length()));
        physics_->boxCast(at, {kSightBox, kSightBox}, 0.0f, toCentre, reach, hits_);
        tally_->hits += hits_.size();
        for (const CastHit& hit : hits_) {
            if (hit.object == &object()) continue;
            if (hit.object->compareTag("Environment")) break;
            if (hit.object->compareTag("Bot")) ++tally_->seen;
        }

        physics_->boxCast(at, {kWayBox, kWayBox}, 0.0f, heading_, kWayLength, hits_);
        tally_->hits += hits_.size();
        for (const CastHit& hit : hits_)
            if (hit.object->compareTag("Environment")) {
                ++tally_->blocked;
                break;
            }
    }

private:
    Tally* tally_;
    int phase_;
    float roam_;
    int steps_ = 0;
    Vec2 heading_;
    Body* body_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    std::vector<CastHit> hits_;
};

class Shot final : public engine::Behaviour {
public:
    Shot(Tally& tally, const GameObject& bot, Vec2 launch)
        : tally_(&tally), bot_(&bot), launch_(launch) {}

    void awake() override { body_ = object().get<Body>(); }

    void physicsTick() override {
        if (engine::distance(object().position(), launch_) < kShotRange) return;
        launch_ = bot_->position();
        object().setPosition(launch_);
        body_->setVelocity(shotVelocity(world().random()));
    }

    void onTrigger(GameObject&) override { ++tally_->triggers; }

private:
    Tally* tally_;
    const GameObject* bot_;  // the bots outlive their shots here
    Vec2 launch_;
    Body* body_ = nullptr;
};

struct Bench {
    engine::NullPlatform platform;
    engine::SimulatedClock clock;
    engine::ProfileStore store{":memory:"};
    engine::World world{engine::WorldServices{platform, clock, store, kRunSeed}};
};

void build(engine::World& world, const Layout& layout, Tally& tally, float roam) {
    PhysicsWorld& physics = PhysicsWorld::of(world);
    const int walls = physics.layer("walls");
    const int bots = physics.layer("bots");
    const int shots = physics.layer("shots");
    physics.setLayersMeet(shots, shots, false);
    world.batch([&] {
        for (Vec2 at : layout.walls) {
            GameObject& wall = world.create("wall");
            wall.setTag("Environment");
            wall.setPosition(at);
            wall.add<Body>(BodyType::Static).addBox({kWallSize, kWallSize}).setLayer(walls);
        }
        for (std::size_t i = 0; i < layout.bots.size(); ++i) {
            GameObject& bot = world.create("bot");
            bot.setTag("Bot");
            bot.setPosition(layout.bots[i]);
            bot.add<Body>(BodyType::Dynamic).addBox({kBotSize, kBotSize}).setLayer(bots);
            bot.add<Bot>(tally, static_cast<int>(i % kTurnEvery), roam);
            for (int k = 0; k < kShotsPerBot; ++k) {
                const Layout::Shot& s = layout.shots[i * kShotsPerBot + k];
                GameObject& shot = world.create("shot");
                shot.setPosition(s.at);
                Body& body = shot.add<Body>(BodyType::Dynamic);
                body.addCircle(kShotRadius, {}, true).setLayer(shots);
                // Shots push nothing: the layer sweeps them itself, outside Box2D's step.
                body.setSwept(true);
                body.setVelocity(s.velocity);
                shot.add<Shot>(tally, bot, layout.bots[i]);
            }
        }
    });
}

}  // namespace ours

void runOurs(benchmark::State& state, const Arena& arena) {
    const Layout layout = makeLayout(static_cast<int>(state.range(0)), arena);
    Tally tally;
    ours::Bench b;
    ours::build(b.world, layout, tally, arena.roam);
    for (int i = 0; i < kWarmUpSteps; ++i)
        b.world.frame(engine::World::kFixedStep);
    tally = {};
    for (auto _ : state)
        b.world.frame(engine::World::kFixedStep);
    reportTally(state, tally);
}

void BM_OurLayer(benchmark::State& state) {
    runOurs(state, kStressArena);
}
BENCHMARK(BM_OurLayer)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(timedRuns);

// The same through our layer, in an arena grown with the crowd (as crowded as 100 bots in the
// stress arena at every count).
void BM_OurLayerSpread(benchmark::State& state) {
    runOurs(state, spreadArena(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OurLayerSpread)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(timedRuns);

// ---- Raw Box2D ---------------------------------------------------------------------------------

namespace raw {

// Categories as our layer gives them to its first three layers.
constexpr std::uint16_t kWallBit = 1u << 0;
constexpr std::uint16_t kBotBit = 1u << 1;
constexpr std::uint16_t kShotBit = 1u << 2;

b2Vec2 meters(Vec2 v) {
    return {v.x / kUnitsPerMeter, v.y / kUnitsPerMeter};
}

class SensorCount final : public b2ContactListener {
public:
    explicit SensorCount(Tally& tally) : tally_(&tally) {}
    void BeginContact(b2Contact* contact) override {
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
            ++tally_->triggers;
    }

private:
    Tally* tally_;
};

struct Query final : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* fixture) override {
        found.push_back(fixture);
        return true;
    }
};

struct Hit {
    float fraction;
    std::uintptr_t order;  // creation order of the body, for ties
    b2Fixture* fixture;
};

// Every fixture a square of `half` half-side meets when swept from `origin` by `travel`,
// nearest first; those it starts inside at fraction 0.
void boxCast(const b2World& world, Query& query, b2Vec2 origin, float half, b2Vec2 travel,
             std::vector<Hit>& hits, std::uint64_t& candidates) {
    hits.clear();
    b2PolygonShape box;
    box.SetAsBox(half, half);
    b2Transform from(origin, b2Rot(0.0f));
    b2Transform to(origin + travel, from.q);
    b2AABB a0, a1, swept;
    box.ComputeAABB(&a0, from, 0);
    box.ComputeAABB(&a1, to, 0);
    swept.Combine(a0, a1);
    query.found.clear();
    world.QueryAABB(&query, swept);
    candidates += query.found.size();

    const bool moving = travel.x != 0.0f || travel.y != 0.0f;
    b2ShapeCastInput in;
    in.proxyB.Set(&box, 0);
    in.transformB = from;
    in.translationB = travel;
    for (b2Fixture* f : query.found) {
        b2Body* body = f->GetBody();
        const std::uintptr_t order = body->GetUserData().pointer;
        const b2Transform& xf = body->GetTransform();
        if (b2TestOverlap(&box, 0, f->GetShape(), 0, from, xf)) {
            hits.push_back({0.0f, order, f});
            continue;
        }
        if (!moving) continue;
        in.proxyA.Set(f->GetShape(), 0);
        in.transformA = xf;
        b2ShapeCastOutput out;
        if (!b2ShapeCast(&out, &in) || out.lambda > 1.0f) continue;
        hits.push_back({out.lambda, order, f});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.order < b.order;
    });
}

struct Bot {
    b2Body* body;
    Vec2 heading;
    int phase;
};

struct Shot {
    b2Body* body;
    std::size_t bot;
    b2Vec2 launch;
};

class Scene {
public:
    Scene(const Layout& layout, Tally& tally, float roam)
        : sensors_(tally),
          world_(b2Vec2(0.0f, 0.0f)),
          tally_(&tally),
          random_(kRunSeed),
          roam_(roam / kUnitsPerMeter) {
        world_.SetContactListener(&sensors_);
        world_.SetAllowSleeping(false);
        world_.SetAutoClearForces(false);
        // The walls are shapes of one static body, as Box2D advises and as our layer does.
        b2BodyDef ground;
        ground.userData.pointer = ++made_;
        b2Body* walls = world_.CreateBody(&ground);
        for (Vec2 at : layout.walls) {
            b2PolygonShape shape;
            shape.SetAsBox(kWallSize / kUnitsPerMeter / 2, kWallSize / kUnitsPerMeter / 2,
                           meters(at), 0.0f);
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.density = 1.0f;
            fixture.friction = 0.0f;
            fixture.filter.categoryBits = kWallBit;
            walls->CreateFixture(&fixture);
        }
        b2CircleShape circle;
        circle.m_radius = kShotRadius / kUnitsPerMeter;
        for (std::size_t i = 0; i < layout.bots.size(); ++i) {
            bots_.push_back(
                {makeBody(b2_dynamicBody, layout.bots[i], {}, box(kBotSize), kBotBit, false),
                 {},
                 static_cast<int>(i % kTurnEvery)});
            for (int k = 0; k < kShotsPerBot; ++k) {
                const Layout::Shot& s = layout.shots[i * kShotsPerBot + k];
                shots_.push_back(
                    {makeBody(b2_dynamicBody, s.at, s.velocity, circle, kShotBit, true), i,
                     meters(layout.bots[i])});
            }
        }
    }

    void step() {
        // Restarts move the shots only after every cast of the step, as our layer's bodies do.
        restarts_.clear();
        for (std::size_t i = 0; i < bots_.size(); ++i) {
            tickBot(bots_[i]);
            for (std::size_t k = i * kShotsPerBot; k < (i + 1) * kShotsPerBot; ++k)
                tickShot(k);
        }
        for (std::size_t k : restarts_)
            shots_[k].body->SetTransform(shots_[k].launch, 0.0f);
        world_.Step(kStep, kVelocityIterations, kPositionIterations);
        ++steps_;
    }

private:
    static b2PolygonShape box(float side) {
        b2PolygonShape shape;
        shape.SetAsBox(side / kUnitsPerMeter / 2, side / kUnitsPerMeter / 2);
        return shape;
    }

    b2Body* makeBody(b2BodyType type, Vec2 at, Vec2 velocity, const b2Shape& shape,
                     std::uint16_t category, bool sensor) {
        b2BodyDef def;
        def.type = type;
        def.position = meters(at);
        def.linearVelocity = meters(velocity);
        def.fixedRotation = true;
        def.gravityScale = 0.0f;
        def.userData.pointer = ++made_;
        b2Body* body = world_.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.isSensor = sensor;
        fixture.density = 1.0f;
        fixture.friction = 0.0f;
        fixture.filter.categoryBits = category;
        fixture.filter.maskBits = category == kShotBit ? 0xffffu & ~kShotBit : 0xffffu;
        body->CreateFixture(&fixture);
        return body;
    }

    void tickBot(Bot& bot) {
        const b2Vec2 at = bot.body->GetPosition();
        if (steps_ == 0 || steps_ % kTurnEvery == bot.phase)
            bot.heading = pickHeading(random_, at.x, at.y, roam_);
        Vec2 velocity = bot.heading * kBotSpeed;
        bot.body->SetLinearVelocity(meters(velocity));

        const double d = std::sqrt(double(at.x) * at.x + double(at.y) * at.y);
        const auto reach =
            static_cast<float>(std::min<double>(kSightRange / kUnitsPerMeter, kSightShare * d));
        b2Vec2 sight(0.0f, 0.0f);
        if (d > 0.0) {
            const b2Vec2 dir(static_cast<float>(-at.x / d), static_cast<float>(-at.y / d));
            sight = reach * dir;
        }
        boxCast(world_, query_, at, kSightBox / kUnitsPerMeter / 2, sight, hits_,
                tally_->candidates);
        tally_->hits += hits_.size();
        for (const Hit& hit : hits_) {
            if (hit.fixture->GetBody() == bot.body) continue;
            const std::uint16_t category = hit.fixture->GetFilterData().categoryBits;
            if (category == kWallBit) break;
            if (category == kBotBit) ++tally_->seen;
        }

        const b2Vec2 way = meters(bot.heading * kWayLength);
        boxCast(world_, query_, at, kWayBox / kUnitsPerMeter / 2, way, hits_, tally_->candidates);
        tally_->hits += hits_.size();
        for (const Hit& hit : hits_)
            if (hit.fixture->GetFilterData().categoryBits == kWallBit) {
                ++tally_->blocked;
                break;
            }
    }

    void tickShot(std::size_t k) {
        Shot& shot = shots_[k];
        const b2Vec2 at = shot.body->GetPosition();
        const double dx = double(shot.launch.x) - at.x, dy = double(shot.launch.y) - at.y;
        if (std::sqrt(dx * dx + dy * dy) < kShotRange / kUnitsPerMeter) return;
        shot.launch = bots_[shot.bot].body->GetPosition();
        restarts_.push_back(k);
        shot.body->SetLinearVelocity(meters(shotVelocity(random_)));
    }

    SensorCount sensors_;  // outlives the world that calls it
    b2World world_;
    Tally* tally_;
    engine::Random random_;
    std::vector<Bot> bots_;
    std::vector<Shot> shots_;
    std::vector<std::size_t> restarts_;
    Query query_;
    std::vector<Hit> hits_;
    std::uintptr_t made_ = 0;
    float roam_;  // metres
    int steps_ = 0;
};

}  // namespace raw

void runRaw(benchmark::State& state, const Arena& arena) {
    const Layout layout = makeLayout(static_cast<int>(state.range(0)), arena);
    Tally tally;
    raw::Scene scene(layout, tally, arena.roam);
    for (int i = 0; i < kWarmUpSteps; ++i)
        scene.step();
    tally = {};
    for (auto _ : state)
        scene.step();
    reportTally(state, tally);
}

void BM_RawBox2D(benchmark::State& state) {
    runRaw(state, kStressArena);
}
BENCHMARK(BM_RawBox2D)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(timedRuns);

void BM_RawBox2DSpread(benchmark::State& state) {
    runRaw(state, spreadArena(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_RawBox2DSpread)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(timedRuns);

// ---- The game's own bots ----------------------------------------------------------------------

namespace real {

using engine::ObjectHandle;

// The game's maps run from (0, 0) to (width, -height); the arena's centre goes to the middle.
constexpr Vec2 kOffset{kArena / 2, -kArena / 2};

struct Bench {
    engine::NullPlatform platform;
    engine::SimulatedClock clock;
    engine::ProfileStore store{":memory:"};
    engine::World world{engine::WorldServices{platform, clock, store, kRunSeed}};
};

// Keeps every bot's three bullets in the air: one that has flown its range or met a wall is
// fired again from its bot (at the soldier in the middle, as the game's bullets fly).
class Rearm final : public engine::System {
public:
    Rearm(const engine::Template& bullet, std::vector<ObjectHandle> bots,
          std::vector<ObjectHandle> shots)
        : bullet_(bullet), bots_(std::move(bots)), shots_(std::move(shots)) {}

    void input(engine::World& world) override {
        for (std::size_t k = 0; k < shots_.size(); ++k) {
            if (shots_[k]) continue;
            const GameObject* bot = bots_[k / kShotsPerBot].get();
            if (!bot) continue;
            shots_[k] = world.instantiate(bullet_, bot->position()).handle();
            ++fired;
        }
    }

    std::uint64_t fired = 0;

private:
    engine::Template bullet_;
    std::vector<ObjectHandle> bots_;
    std::vector<ObjectHandle> shots_;
};

// The arena as a level: its walls as the map's walls, the soldier in the middle (he outlives the
// run), and the bots of four kinds at the layout's places with its shots as their bullets.
Rearm& build(Bench& b, const Layout& layout) {
    engine::World& world = b.world;
    game::LevelMap map;
    map.width = static_cast<int>(kArena);
    map.height = static_cast<int>(kArena);
    map.playerStart = kOffset;
    map.cameraFarCorner = {kArena, kArena};
    for (Vec2 at : layout.walls) {
        game::Obstacle wall;
        wall.center = at + kOffset;
        wall.size = {kWallSize, kWallSize};
        map.obstacles.push_back(wall);
    }
    const bench::BotLevel made = bench::loadBotLevel(world, b.store, map);
    const game::BotTemplates& kinds = made.kinds;
    const game::EnemyProjectileTemplates& shots = made.shots;
    const engine::Template* roster[] = {&kinds.BotSungLuc, &kinds.BotDaiUy, &kinds.BotAka,
                                        &kinds.BotKhien};
    std::vector<ObjectHandle> bots, bullets;
    for (std::size_t i = 0; i < layout.bots.size(); ++i) {
        bots.push_back(world.instantiate(*roster[i % 4], layout.bots[i] + kOffset).handle());
        for (int k = 0; k < kShotsPerBot; ++k)
            bullets.push_back(
                world.instantiate(shots.botBullet, layout.shots[i * kShotsPerBot + k].at + kOffset)
                    .handle());
    }
    return world.addSystem(
        std::make_unique<Rearm>(shots.botBullet, std::move(bots), std::move(bullets)));
}

}  // namespace real

// One frame of 0.02 s: one fixed step, the bots' and bullets' ticks, animation, removals.
void BM_GameBots(benchmark::State& state) {
    const Layout layout = makeLayout(static_cast<int>(state.range(0)));
    real::Bench b;
    real::Rearm& rearm = real::build(b, layout);
    for (int i = 0; i < kWarmUpSteps; ++i)
        b.world.frame(engine::World::kFixedStep);
    rearm.fired = 0;
    std::uint64_t bots = 0, bullets = 0;
    for (auto _ : state) {
        b.world.frame(engine::World::kFixedStep);
        bots += b.world.countWithTag(game::tags::botAI);
        bullets += b.world.countWithTag(game::tags::BotBullet);
    }
    auto perStep = [](std::uint64_t n) {
        return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    };
    state.counters["bots"] = perStep(bots);
    state.counters["bullets"] = perStep(bullets);
    state.counters["fired"] = perStep(rearm.fired);
}
BENCHMARK(BM_GameBots)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(timedRuns);

// ---- Summary -----------------------------------------------------------------------------------

// Shows the fastest and the median run of each benchmark, then ours against raw per bot count
// and how each grows with the crowd. CPU time, so that a busy machine disturbs the ratio less.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.error_occurred) {
                shown.push_back(run);
                continue;
            }
            if (run.run_type != Run::RT_Aggregate) continue;
            const bool fastestRun = run.aggregate_name == "min";
            if (!fastestRun && run.aggregate_name != "median") continue;
            shown.push_back(run);
            Figures& f = figures_[std::stoi(run.run_name.args)];
            const std::string& name = run.run_name.function_name;
            Pair& pair = name == "BM_OurLayer"         ? f.ours
                         : name == "BM_OurLayerSpread" ? f.spread
                         : name == "BM_RawBox2DSpread" ? f.rawSpread
                         : name == "BM_GameBots"       ? f.game
                                                       : f.raw;
            (fastestRun ? pair.fastest : pair.median) = run.GetAdjustedCPUTime();
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    void printSummary() const {
        if (figures_.empty()) return;
        std::FILE* out = stdout;
        std::fprintf(out,
                     "\nCPU time per step in us, fastest of %d runs (goals: ours/raw <= 1.20, "
                     "game/raw <= 2.00)\n",
                     kRuns);
        std::fprintf(out, "%8s %11s %11s %11s %9s %9s %13s\n", "bots", "ours", "raw", "game",
                     "ours/raw", "game/raw", "median ratios");
        for (const auto& [bots, f] : figures_) {
            std::fprintf(out, "%8d %11.2f %11.2f %11.2f %9.3f %9.3f %6.3f %6.3f\n", bots,
                         f.ours.fastest, f.raw.fastest, f.game.fastest,
                         ratio(f.ours.fastest, f.raw.fastest), ratio(f.game.fastest, f.raw.fastest),
                         ratio(f.ours.median, f.raw.median), ratio(f.game.median, f.raw.median));
        }
        auto small = figures_.find(10), large = figures_.find(1000);
        if (small == figures_.end() || large == figures_.end()) return;
        const Figures& s = small->second;
        const Figures& l = large->second;
        std::fprintf(out, "growth from 10 to 1000 bots: ours x%.1f, raw x%.1f, game x%.1f\n",
                     ratio(l.ours.fastest, s.ours.fastest), ratio(l.raw.fastest, s.raw.fastest),
                     ratio(l.game.fastest, s.game.fastest));
        if (s.spread.fastest > 0.0 && figures_.count(100))
            std::fprintf(out,
                         "arena grown with the crowd: ours %.2f / %.2f / %.2f us, raw %.2f / %.2f "
                         "/ %.2f us at 10 / 100 / 1000 bots; growth ours x%.1f, raw x%.1f\n",
                         s.spread.fastest, figures_.at(100).spread.fastest, l.spread.fastest,
                         s.rawSpread.fastest, figures_.at(100).rawSpread.fastest,
                         l.rawSpread.fastest, ratio(l.spread.fastest, s.spread.fastest),
                         ratio(l.rawSpread.fastest, s.rawSpread.fastest));
    }

private:
    static double ratio(double a, double b) { return a > 0.0 && b > 0.0 ? a / b : 0.0; }

    struct Pair {
        double fastest = 0.0, median = 0.0;
    };
    struct Figures {
        Pair ours, raw, game, spread, rawSpread;
    };
    std::map<int, Figures> figures_;  // by bot count
};

}  // namespace

int main(int argc, char** argv) {
    // The runs of all benchmarks take turns in random order, so that a burst of other work on the
    // machine cannot fall on every run of one variant. Given first, a command line can undo it.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave.data());
    args.push_back(nullptr);
    int count = argc + 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
