// Headless test bench: a world on the null platform with a simulated clock and a profile store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/null/null_platform.h"
#include "engine/store/profile_store.h"

namespace dftest {

// A fresh folder under the system's temporary directory, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class Harness {
public:
    struct Options {
        std::uint64_t seed = 1;
        // ":memory:" keeps the profile off the disk; give a path to test persistence.
        std::filesystem::path storePath = ":memory:";
        engine::LocalDateTime clock{2025, 3, 5, 12, 0, 0, 0};
        double realStep = 1.0 / 60.0;
    };

    Harness();
    explicit Harness(Options options);
    ~Harness();

    engine::World& world() { return *world_; }
    engine::ProfileStore& store() { return *store_; }
    engine::NullPlatform& platform() { return platform_; }
    engine::SimulatedClock& clock() { return clock_; }

    void registerScene(int number, engine::SceneBuilder builder);
    // Loads a scene between frames; fails the test when the number is unknown.
    void load(int number);

    // The real time step of each following frame.
    void setRealStep(double dt) { realStep_ = dt; }
    double realStep() const { return realStep_; }
    void setWallClock(const engine::LocalDateTime& now) { clock_.setLocal(now); }

    void step(int frames = 1);
    // round(seconds / real step) frames.
    void stepSeconds(double seconds);

    engine::GameObject* find(std::string_view name) { return world_->find(name); }
    // The object a script or tool reference (`A/B`, a bare name) names; throws with the reason
    // when there is none, or more than one.
    engine::GameObject& resolve(const std::string& reference);
    template <class T>
    T* findBehaviour(std::string_view name) {
        engine::GameObject* o = world_->find(name);
        return o ? o->get<T>() : nullptr;
    }

private:
    engine::NullPlatform platform_;
    engine::SimulatedClock clock_;
    std::unique_ptr<engine::ProfileStore> store_;
    std::unique_ptr<engine::World> world_;
    double realStep_;
};

// GoogleTest fixture with a harness per test.
class SceneTest : public ::testing::Test {
protected:
    Harness h;
};

}  // namespace dftest
