// A small level built in code (no map file) for the soldier, camera and projectile tests.
#pragma once

#include <string>

#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/maps/level_map.h"
#include "game/play/main_camera_controller.h"
#include "game/play/player_main_controller.h"
#include "game/scenes/level_scene.h"
#include "harness.h"

namespace dftest {

// A first-run profile around whatever a test wrote first (its keys stay), "Level" aside.
inline void fillFirstRunProfile(engine::ProfileStore& s) {
    auto fill = [&](std::string_view key, std::int32_t value) {
        if (!s.hasKey(key)) s.writeInt(key, value);
    };
    fill(game::keys::BulletAka, 500);
    fill(game::keys::Bomb, 100);
    fill(game::keys::uHealth, 300);
    fill(game::keys::uAka, 10);
    fill(game::keys::uAka2, 15);
    fill(game::keys::uBomb, 40);
    fill(game::keys::Gem, 200);
    fill(game::keys::Mang, 5);
}

class LevelTest : public ::testing::Test {
protected:
    LevelTest() {
        h.setRealStep(1.0 / 60.0);
        map.width = 60;
        map.height = 60;
        map.playerStart = {0, 0};
        map.cameraFarCorner = {11, 8};
    }

    // Fills in a first-run profile (keys a test wrote first stay) and builds level `level`.
    void start(int level = 1) {
        engine::ProfileStore& s = h.store();
        fillFirstRunProfile(s);
        s.writeInt(game::keys::Level, level);
        // The first-level tutorial has been seen, unless a test clears this.
        if (!s.hasKey(game::keys::tutorial)) s.writeString(game::keys::tutorial, "a");
        h.registerScene(level,
                        [this, level](engine::World& w) { game::buildLevel(w, map, level); });
        h.load(level);
        h.step();
    }

    game::PlayerMainController& soldier() { return *game::PlayerMainController::instance; }
    game::MainCameraController& camera() { return *game::MainCameraController::instance; }
    engine::ui::Stick& stick(const char* name) { return *h.find(name)->get<engine::ui::Stick>(); }
    std::size_t count(const char* name) { return h.world().findAll(name).size(); }
    int played(const std::string& clip) {
        int n = 0;
        for (const auto& s : h.platform().playedSounds())
            n += s.clip == clip;
        return n;
    }
    // Sets the last shot attempt so that, at the next frame's tick, `seconds` have passed.
    void lastShotAgo(double seconds) {
        std::int64_t next = h.clock().monotonicNow().us + std::llround(h.realStep() * 1e6);
        soldier().bufferTime = engine::Instant{next - std::llround(seconds * 1e6)};
    }

    Harness h;
    game::LevelMap map;
};

}  // namespace dftest
