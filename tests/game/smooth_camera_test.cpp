// The level's view between physics steps: it goes with the soldier's drawn motion where the
// camera follows him, and holds still where the camera does.
#include <string>
#include <vector>

#include "../ui/recording_backend.h"
#include "engine/physics/body.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "level_fixture.h"

namespace {

using engine::Vec2;

constexpr int kWidth = 1280, kHeight = 720;

class SmoothCameraTest : public dftest::LevelTest {
protected:
    SmoothCameraTest() : backend(kWidth, kHeight) {}

    // Builds the level afresh with frames of 1/rate s, drawn into the backend.
    void startAt(int rate) {
        h.setRealStep(1.0 / rate);
        start();
        // The rectangle from (-3, -0.5) to (11, 8); the view left unbounded, as the little
        // map's start sits at its corner and the view would stop there.
        camera().firstPosition = {-3, -0.5f};
        camera().x = 11;
        camera().y = 8;
        h.find("MainCamera")->get<engine::render::Camera>()->bounds.reset();
        engine::render::RenderSystem::of(h.world()).setBackend(&backend);
        h.step();
    }
    float drawnX(const std::string& sprite) {
        const uitest::DrawCall* c = backend.find(sprite);
        EXPECT_NE(c, nullptr) << sprite;
        return c ? c->rect.x + c->rect.w / 2 : 0.0f;
    }
    std::string soldierArt() {
        return soldier().object().get<engine::render::SpriteRenderer>()->sprite;
    }
    // Frame-to-frame moves across the screen of the soldier and of the ground, while he runs
    // right for half a second; `frameMove` is what he runs in one frame, in pixels.
    void runRight(int rate, std::vector<float>& soldierMoves, std::vector<float>& groundMoves,
                  float& frameMove) {
        stick("joystickRun").setAxes({1, 0});
        h.stepSeconds(0.1);  // up to speed, and the picture a step behind him
        const auto* camera = h.find("MainCamera")->get<engine::render::Camera>();
        const float pixelsPerUnit = kHeight / camera->viewHeight;
        frameMove = soldier().object().get<engine::physics::Body>()->velocity().x /
                    static_cast<float>(rate) * pixelsPerUnit;
        float soldierAt = drawnX(soldierArt()), groundAt = drawnX("ground/desert");
        for (int k = 0; k < rate / 2; ++k) {
            h.step();
            const float s = drawnX(soldierArt()), g = drawnX("ground/desert");
            soldierMoves.push_back(s - soldierAt);
            groundMoves.push_back(g - groundAt);
            soldierAt = s;
            groundAt = g;
        }
    }

    uitest::RecordingBackend backend;
};

const int kDisplayRates[] = {60, 90, 120, 144};

// Within 5 % of what the soldier runs in a frame.
void expectEven(const std::vector<float>& moves, float expected, float frameMove,
                const std::string& what) {
    for (std::size_t k = 0; k < moves.size(); ++k)
        ASSERT_NEAR(moves[k], expected, 0.05f * frameMove) << what << ", frame " << k;
}

TEST_F(SmoothCameraTest, InsideItsRectangleTheSoldierStaysPutWhileTheGroundMovesEvenly) {
    for (int rate : kDisplayRates) {
        startAt(rate);
        std::vector<float> soldierMoves, groundMoves;
        float frameMove = 0;
        runRight(rate, soldierMoves, groundMoves, frameMove);
        ASSERT_GT(frameMove, 1.0f) << "he runs";
        ASSERT_LT(soldier().object().position().x, camera().x) << "still inside the rectangle";
        const std::string at = " at " + std::to_string(rate) + " Hz";
        expectEven(soldierMoves, 0, frameMove, "the soldier" + at);
        expectEven(groundMoves, -frameMove, frameMove, "the ground" + at);
    }
}

TEST_F(SmoothCameraTest, PastItsRectangleTheViewHoldsStillWhileTheSoldierRunsEvenly) {
    for (int rate : kDisplayRates) {
        startAt(rate);
        // Right of the rectangle (its far corner is x 11): the camera keeps its x.
        soldier().object().setPosition({12, 2});
        h.step();
        std::vector<float> soldierMoves, groundMoves;
        float frameMove = 0;
        runRight(rate, soldierMoves, groundMoves, frameMove);
        const std::string at = " at " + std::to_string(rate) + " Hz";
        expectEven(soldierMoves, frameMove, frameMove, "the soldier" + at);
        expectEven(groundMoves, 0, frameMove, "the ground" + at);
    }
}

}  // namespace
