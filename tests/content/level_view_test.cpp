// The level's view on every shipped map at 4:3, 16:9 and 21:9: wherever the soldier can walk he is
// on screen and clear of the HUD, and the view never shows past the map's edges.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../game/level_fixture.h"
#include "../ui/recording_backend.h"
#include "engine/render/render_system.h"
#include "engine/ui/hierarchy.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/maps/level_map.h"
#include "game/play/main_camera_controller.h"
#include "game/play/player_main_controller.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/scenes.h"
#include "game/scenes/walkable_area.h"
#include "harness.h"

namespace {

using engine::Vec2;
using engine::render::PixelRect;

const std::filesystem::path kMaps =
    std::filesystem::path(__FILE__).parent_path() / "../../assets/maps";

struct Screen {
    const char* aspect;
    int width, height;
};
// All three are 1080 pixels high, so only the width of the view changes from one to the next.
constexpr Screen kScreens[] = {{"4:3", 1440, 1080}, {"16:9", 1920, 1080}, {"21:9", 2520, 1080}};

// Half the soldier's art, which is 1.1 units across.
constexpr float kSoldierHalf = 0.55f;
// The HUD a soldier must not stand under, by object name; a stick counts by its drawn base.
constexpr const char* kHud[] = {"joystickRun", "joystickTurn", "JoyBtSungLuc", "JoyBtAka",
                                "JoyBtBomb",   "PauseEvent",   "chapterObj",   "PlayerHealth"};

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Works on the rectangles of the last canvas layout, so the canvases must be laid out for the
// screen in question before this is called.
PixelRect hudRect(const engine::GameObject& o) {
    const auto* r = o.get<engine::ui::UiRect>();
    const engine::ui::Canvas* canvas = r->canvas();
    engine::ui::Rect rect = r->rect();
    if (const auto* stick = o.get<engine::ui::Stick>()) {
        const Vec2 c = rect.center();
        // The stick's own rectangle is replaced by the square around its base: a radius of 100
        // gives a square 200 across about the same centre.
        rect = {c.x - stick->radius, c.y - stick->radius, 2 * stick->radius, 2 * stick->radius};
    }
    return canvas->toPixels(rect);
}

// The parameter is the level number, so each level passes or fails as a test of its own.
class LevelView : public ::testing::TestWithParam<int> {};

TEST_P(LevelView, TheSoldierIsInViewAndClearOfTheHudWhereverHeWalks) {
    const int level = GetParam();
    game::MapLoad load = game::loadLevelMap(game::levelMapPath(kMaps, level));
    ASSERT_TRUE(load.map) << load.error;
    const game::LevelMap& map = *load.map;
    const game::WalkableArea walkable = game::walkableArea(map);
    // With few or no cells the loop below would pass without having tried much, so a map that
    // shuts the soldier in fails here.
    ASSERT_GT(walkable.cells.size(), 100u) << "level " << level << ": the soldier is shut in";

    dftest::Harness h;
    dftest::fillFirstRunProfile(h.store());
    h.store().writeInt(game::keys::Level, level);
    h.store().writeString(game::keys::tutorial, "a");
    h.registerScene(level, [&](engine::World& w) { game::buildLevel(w, map, level); });
    h.load(level);
    h.step();
    auto& soldier = game::PlayerMainController::instance->object();
    auto& camera = *game::MainCameraController::instance;
    auto& render = engine::render::RenderSystem::of(h.world());

    for (const Screen& screen : kScreens) {
        uitest::RecordingBackend backend(screen.width, screen.height);
        render.setBackend(&backend);
        // The layout is redone for each screen because the HUD's places depend on its size. No
        // step runs inside this loop that could do it instead.
        engine::ui::layoutCanvases(h.world(), screen.width, screen.height, 0, 0, screen.width,
                                   screen.height);
        std::vector<std::pair<std::string, PixelRect>> hud;
        for (const char* name : kHud) {
            const engine::GameObject* o = h.find(name);
            ASSERT_NE(o, nullptr) << name;
            hud.emplace_back(name, hudRect(*o));
        }
        const float w = static_cast<float>(screen.width), hgt = static_cast<float>(screen.height);
        int faults = 0;
        auto fault = [&](Vec2 at, const std::string& what) {
            // Every fault is counted but only the first five are printed, as one bad edge could
            // fail hundreds of cells.
            if (++faults > 5) return;
            ADD_FAILURE() << "level " << level << " at " << screen.aspect << ", soldier at ("
                          << at.x << ", " << at.y << "): " << what;
        };
        for (Vec2 cell : walkable.cells) {
            soldier.setPosition(cell);
            // The soldier is put straight onto the cell and the camera's late tick is called by
            // hand, so each cell is tried without playing a walk to it. The camera must move
            // before anything is projected.
            camera.lateTick();
            const Vec2 centre = *render.worldToScreen(h.world(), cell);
            const Vec2 corner =
                *render.worldToScreen(h.world(), cell + Vec2{kSoldierHalf, kSoldierHalf});
            // The half width in pixels comes from projecting two points, so it follows whatever
            // zoom the camera uses on this screen.
            const float half = corner.x - centre.x;
            const PixelRect body{centre.x - half, centre.y - half, 2 * half, 2 * half};
            if (body.x < 0 || body.y < 0 || body.x + body.w > w || body.y + body.h > hgt)
                fault(cell, "off screen");
            for (const auto& [name, rect] : hud)
                if (overlap(body, rect)) fault(cell, "under " + name);
            // World y points up while the map runs down from the origin: it covers x from 0 to its
            // width and y from 0 to minus its height. The top left of the view may therefore not
            // rise above 0.
            const Vec2 topLeft = *render.screenToWorld(h.world(), {0, 0});
            const Vec2 bottomRight = *render.screenToWorld(h.world(), {w, hgt});
            // A view resting exactly on the map's edge can come out a hair past it in float
            // arithmetic, and this slack lets that through.
            constexpr float kSlack = 1e-3f;
            if (topLeft.x < -kSlack || topLeft.y > kSlack ||
                bottomRight.x > static_cast<float>(map.width) + kSlack ||
                bottomRight.y < -static_cast<float>(map.height) - kSlack)
                fault(cell, "the view shows past the map's edge");
        }
        EXPECT_EQ(faults, 0) << "level " << level << " at " << screen.aspect;
        // The backend lives only for this turn of the loop, so the renderer must let go of it
        // before it is destroyed.
        render.setBackend(nullptr);
    }
}

// Range leaves out its upper end, so the 1 is added to include the last level.
INSTANTIATE_TEST_SUITE_P(Shipped, LevelView, ::testing::Range(1, game::kLevelCount + 1));

}  // namespace
