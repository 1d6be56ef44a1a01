// The frame runs its steps in one fixed order; this pins it.
#include <string>
#include <vector>

#include "harness.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Routine;
using engine::World;

using Log = std::vector<std::string>;

// Writes the hooks of a system to the same log as the behaviours and the observer below, so that
// one list shows how they interleave. The log is held by reference and must outlive the system.
class RecordingSystem : public engine::System {
public:
    explicit RecordingSystem(Log& log) : log_(log) {}
    void input(World&) override { log_.push_back("input"); }
    void fixedStep(World&, double) override { log_.push_back("fixedStep"); }
    void animate(World&, double) override { log_.push_back("animate"); }
    void render(World&) override { log_.push_back("render"); }

private:
    Log& log_;
};

class RecordingObserver : public engine::WorldObserver {
public:
    explicit RecordingObserver(Log& log) : log_(log) {}
    void onSceneLoaded(int scene) override { log_.push_back("scene " + std::to_string(scene)); }

private:
    Log& log_;
};

class Doomed : public Behaviour {
public:
    Log* log = nullptr;
    // Runs when the object is freed, not when remove() is called: tick asks for the removal, but
    // the entry comes after lateTick.
    void onDestroy() override { log->push_back("destroy"); }
};

class Recorder : public Behaviour {
public:
    Log* log = nullptr;
    void awake() override { log->push_back("awake"); }
    void start() override { log->push_back("start"); }
    void physicsTick() override { log->push_back("physicsTick"); }
    void tick() override {
        log->push_back("tick");
        startRoutine(resumeNextFrame());
        // Posted during tick, this waits for the next input step, so the one frame tested must not
        // show it.
        world().post([this] { log->push_back("posted"); });
        world().find("doomed")->remove();
    }
    void lateTick() override {
        log->push_back("lateTick");
        // The change of scene is carried out after the frame's removals and before render, not
        // inside this call.
        world().requestScene(2);
    }

private:
    Routine resumeNextFrame() {
        co_await waitSeconds(0.0);
        log->push_back("routine");
    }
};

TEST(FrameOrder, OneFrameRunsEveryStepInOrder) {
    // Declared before the harness, so it is destroyed after the world whose objects write to it.
    Log log;
    dftest::Harness h;
    h.world().addSystem(std::make_unique<RecordingSystem>(log));
    RecordingObserver observer(log);
    h.world().addObserver(&observer);
    h.registerScene(1, [&](World& w) {
        w.create("recorder").add<Recorder>().log = &log;
        w.create("doomed").add<Doomed>().log = &log;
    });
    h.registerScene(2, [](World&) {});
    h.load(1);
    // Loading has already logged awake and the first scene; the list checked below should hold the
    // frame alone.
    log.clear();

    h.setRealStep(World::kFixedStep);  // exactly one physics step
    h.step();
    EXPECT_EQ(log, (Log{"input", "start", "physicsTick", "fixedStep", "tick", "routine", "animate",
                        "lateTick", "destroy", "scene 2", "render"}));
    // The observer is declared after the harness and is destroyed first, so the world has to let
    // go of it here.
    h.world().removeObserver(&observer);
}

TEST(FrameOrder, PostedOperationsRunInTheNextInputStepInOrder) {
    Log log;
    dftest::Harness h;
    h.world().addSystem(std::make_unique<RecordingSystem>(log));
    h.world().post([&] { log.push_back("first"); });
    h.world().post([&] { log.push_back("second"); });
    h.setRealStep(0.01);  // no physics step due
    h.step();
    EXPECT_EQ(log, (Log{"input", "first", "second", "animate", "render"}));
}

TEST(FrameOrder, AwakeOfEverySceneObjectRunsBeforeAnyStart) {
    Log log;
    struct Named : Behaviour {
        Log* log = nullptr;
        std::string name;
        void awake() override { log->push_back("awake " + name); }
        void start() override { log->push_back("start " + name); }
    };
    dftest::Harness h;
    h.registerScene(1, [&](World& w) {
        // Two objects are needed: with one, awake and start run back to back for each object would
        // look the same.
        for (const char* n : {"a", "b"}) {
            auto& b = w.create(n).add<Named>();
            b.log = &log;
            b.name = n;  // set after add: awake still sees it
        }
    });
    h.load(1);
    h.step();
    EXPECT_EQ(log, (Log{"awake a", "awake b", "start a", "start b"}));
}

}  // namespace
