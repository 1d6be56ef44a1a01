// Drawing between physics steps: bodies, and the view that follows one, move evenly on screen
// at any display rate, and nothing placed by hand glides.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/body.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "harness.h"
#include "recording_backend.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::physics::Body;
using engine::render::Camera;
using engine::render::RenderSystem;
using engine::render::SpriteRenderer;
using uitest::RecordingBackend;

constexpr float kPixelsPerUnit = 40.0f;  // a 400-pixel-high screen, 10 units tall
constexpr float kSpeed = 6.0f;           // units a second

// Runs a function in its object's frame tick or late tick.
struct OnTick : engine::Behaviour {
    std::function<void()> run;
    void tick() override {
        if (run) run();
    }
};
struct OnLateTick : engine::Behaviour {
    std::function<void()> run;
    void lateTick() override {
        if (run) run();
    }
};

// A world drawn into a recording backend, at one display rate.
class Stage {
public:
    explicit Stage(int rate) : rate_(rate), backend_(800, 400) {
        h_.setRealStep(1.0 / rate);
        RenderSystem::of(h_.world()).setBackend(&backend_);
        camera_ = &h_.world().create("camera").add<Camera>();
        camera_->viewHeight = 400 / kPixelsPerUnit;
        GameObject& ground = h_.world().create("ground");
        ground.setPosition({3, 1});
        ground.add<SpriteRenderer>().sprite = "ground";
    }
    engine::World& world() { return h_.world(); }
    dftest::Harness& harness() { return h_; }
    Camera& camera() { return *camera_; }
    // A moving body whose art sits on a child object, as the game's soldier and bots have it.
    GameObject& runner(Vec2 at, Vec2 velocity, const std::string& name = "runner") {
        GameObject& o = h_.world().create(name);
        o.setPosition(at);
        Body& b = o.add<Body>();
        b.addBox({1, 1});
        b.setVelocity(velocity);
        h_.world().create(name + "-art", &o).add<SpriteRenderer>().sprite = name;
        return o;
    }
    // The centre of a sprite as last drawn, in pixels.
    Vec2 drawn(const std::string& name) const {
        const uitest::DrawCall* c = backend_.find(name);
        EXPECT_NE(c, nullptr) << name;
        return c ? Vec2{c->rect.x + c->rect.w / 2, c->rect.y + c->rect.h / 2} : Vec2{};
    }
    // How far each sprite moves across the screen from frame to frame, over a second. The
    // picture sets off a step behind the body, so the first tenth of a second is let pass.
    std::vector<std::vector<float>> movesOverASecond(const std::vector<std::string>& names) {
        std::vector<std::vector<float>> moves(names.size());
        std::vector<Vec2> last;
        h_.stepSeconds(0.1);
        for (const auto& n : names)
            last.push_back(drawn(n));
        for (int k = 0; k < rate_; ++k) {
            h_.step();
            for (std::size_t i = 0; i < names.size(); ++i) {
                const Vec2 now = drawn(names[i]);
                moves[i].push_back(now.x - last[i].x);
                last[i] = now;
            }
        }
        return moves;
    }
    // What a body at kSpeed moves on screen in one frame.
    float frameMove() const { return kSpeed / static_cast<float>(rate_) * kPixelsPerUnit; }

private:
    int rate_;
    dftest::Harness h_;
    RecordingBackend backend_;
    Camera* camera_ = nullptr;
};

const int kDisplayRates[] = {60, 90, 120, 144};

// Every frame's move is `expected`, within 5 % of what the body moves in a frame.
void expectEven(const Stage& stage, const std::vector<float>& moves, float expected,
                const std::string& what) {
    const float tolerance = 0.05f * stage.frameMove();
    for (std::size_t k = 0; k < moves.size(); ++k)
        ASSERT_NEAR(moves[k], expected, tolerance) << what << ", frame " << k;
}

TEST(SmoothMotion, ABodyAtConstantSpeedMovesTheSameDistanceEveryFrame) {
    for (int rate : kDisplayRates) {
        Stage stage(rate);
        stage.runner({0, 0}, {kSpeed, 0});
        const auto moves = stage.movesOverASecond({"runner", "ground"});
        const std::string at = " at " + std::to_string(rate) + " Hz";
        expectEven(stage, moves[0], stage.frameMove(), "the body" + at);
        expectEven(stage, moves[1], 0, "the ground" + at);
    }
}

TEST(SmoothMotion, AViewFollowingABodyKeepsItStillWhileTheGroundMovesEvenly) {
    for (int rate : kDisplayRates) {
        Stage stage(rate);
        GameObject& body = stage.runner({0, 0}, {kSpeed, 0});
        // The camera moves to the body once a frame, in its late tick, as the level camera does.
        GameObject& camera = stage.camera().object();
        camera.add<OnLateTick>().run = [&] { camera.setPosition(body.position()); };
        stage.camera().follow = body.handle();
        const auto moves = stage.movesOverASecond({"runner", "ground"});
        const std::string at = " at " + std::to_string(rate) + " Hz";
        expectEven(stage, moves[0], 0, "the body" + at);
        expectEven(stage, moves[1], -stage.frameMove(), "the ground" + at);
    }
}

TEST(SmoothMotion, WhatIsPlacedByHandIsDrawnWhereItWasPut) {
    struct Case {
        const char* what;
        // Runs in the frame tick of the frame measured (after its physics steps), or between
        // frames before it when `between` is set.
        std::function<GameObject&(Stage&, GameObject& moving)> place;
        bool between;
    };
    const Case cases[] = {
        {"moved in a frame tick",
         [](Stage&, GameObject& m) -> GameObject& {
             m.setPosition({-4, 2});
             return m;
         },
         false},
        {"made in a frame tick",
         [](Stage& s, GameObject&) -> GameObject& {
             return s.runner({-4, 2}, {kSpeed, 0}, "newcomer");
         },
         false},
        {"moved between frames",
         [](Stage&, GameObject& m) -> GameObject& {
             m.setPosition({-4, 2});
             return m;
         },
         true},
    };
    for (const Case& c : cases) {
        Stage stage(144);
        GameObject& moving = stage.runner({0, 0}, {kSpeed, 0});
        // Half a second in: the picture lies well behind the body, mid-step.
        stage.harness().stepSeconds(0.5);
        GameObject* placed = nullptr;
        if (c.between) {
            placed = &c.place(stage, moving);
        } else {
            auto& hook = stage.world().create("hook").add<OnTick>();
            hook.run = [&] {
                if (!placed) placed = &c.place(stage, moving);
            };
        }
        stage.harness().step();
        const std::string name = placed->name();
        const Vec2 put{(-4 - 0.0f) * kPixelsPerUnit + 400, 200 - 2 * kPixelsPerUnit};
        const Vec2 at = stage.drawn(name);
        // Between frames the frame's steps move on from the new place, never from the old one.
        const float ahead = c.between ? kSpeed * 0.02f * kPixelsPerUnit : 0.0f;
        EXPECT_NEAR(at.y, put.y, 1e-3) << c.what;
        EXPECT_GE(at.x, put.x - 1e-3f) << c.what;
        EXPECT_LE(at.x, put.x + ahead + 1e-3f) << c.what;
    }
}

TEST(SmoothMotion, APausedGameHoldsItsPictureStill) {
    Stage stage(144);
    stage.runner({0, 0}, {kSpeed, 0});
    stage.harness().stepSeconds(0.3);
    stage.world().setTimeScale(0);
    stage.harness().step();
    const Vec2 paused = stage.drawn("runner");
    stage.harness().stepSeconds(0.2);
    EXPECT_EQ(stage.drawn("runner"), paused);
}

}  // namespace
