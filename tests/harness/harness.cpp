/*
 * Builds the world that tests run in and advances it frame by frame with a set time step. The
 * profile store is made before the world, which is handed a reference to it, and member order
 * destroys them the other way round. Tests register scenes, load one, then step.
 */
#include "harness.h"

#include "engine/replay/names.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include <stdlib.h>

namespace dftest {

TempDir::TempDir() {
    // mkdtemp makes the name unique, so tests that CTest runs in parallel never share a folder.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "dustfront-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : clock_(options.clock), realStep_(options.realStep) {
    engine::ProfileStore::Options so;
    so.log = [this](engine::LogPriority priority, const std::string& line) {
        platform_.log(priority, line);
    };
    store_ = std::make_unique<engine::ProfileStore>(options.storePath, so);
    world_ = std::make_unique<engine::World>(
        engine::WorldServices{platform_, clock_, *store_, options.seed});
}

Harness::~Harness() = default;

void Harness::registerScene(int number, engine::SceneBuilder builder) {
    world_->registerScene(number, std::move(builder));
}

void Harness::load(int number) {
    // A failed assertion returns from load() only; the calling test runs on unless it checks for
    // the failure.
    ASSERT_TRUE(world_->loadScene(number)) << "scene " << number;
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i)
        world_->frame(realStep_);
}

void Harness::stepSeconds(double seconds) {
    // Rounding absorbs floating-point error: 0.5 s at 1/60 gives 30 frames, where truncation could
    // lose one.
    step(static_cast<int>(std::lround(seconds / realStep_)));
}

engine::GameObject& Harness::resolve(const std::string& reference) {
    engine::replay::Resolved r = engine::replay::resolve(*world_, reference);
    if (!r.object) throw std::runtime_error(reference + ": " + r.error);
    return *r.object;
}

}  // namespace dftest
