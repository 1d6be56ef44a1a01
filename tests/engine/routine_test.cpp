// Timed routines: scaled against real waits, the time scale, and ending with their object.
#include <string>
#include <vector>

#include "harness.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Routine;
using engine::World;

// Counts its own destruction, so a test sees a routine's frame go away.
struct Sentinel {
    int* destroyed;
    ~Sentinel() { ++*destroyed; }
};

// The tests read results through these fields, and the behaviour belongs to its object, so they
// can be read only until that object is freed.
struct Waiter : Behaviour {
    std::vector<std::string> log;
    int framesAtResume = -1;

    // The tag is taken by value so that the coroutine frame owns its copy. A reference would
    // dangle after the first suspension, because the caller's temporary string is gone by then.
    Routine scaled(double seconds, std::string tag) {
        co_await waitSeconds(seconds);
        log.push_back(tag);
        framesAtResume = static_cast<int>(world().frameCount());
    }
    Routine real(double seconds, std::string tag) {
        co_await waitRealSeconds(seconds);
        log.push_back(tag);
    }
    // The Sentinel lives in the coroutine frame across the wait, so destroyed counts the end of
    // the frame however it comes, while resumed counts only a wait that ran out. Both pointers
    // must outlive the routine.
    Routine guarded(int* resumed, int* destroyed) {
        Sentinel s{destroyed};
        co_await waitSeconds(1.0);
        ++*resumed;
    }
    Routine chain(int* steps) {
        for (int i = 0; i < 3; ++i) {
            co_await waitSeconds(0.5);
            ++*steps;
        }
    }
};

class RoutineTest : public dftest::SceneTest {
protected:
    Waiter& make() { return h.world().create("w").add<Waiter>(); }
};

// The routine starts after frame 1. Another 59 frames make 59/60 s, just short of the wait, and
// the 60th completes it on frame 61.
TEST_F(RoutineTest, WaitEndsOnTheFrameItsTimeIsUp) {
    Waiter& w = make();
    h.step();  // frame 1
    w.startRoutine(w.scaled(1.0, "done"));
    h.step(59);
    EXPECT_TRUE(w.log.empty());
    h.step();
    EXPECT_EQ(w.log, (std::vector<std::string>{"done"}));
    EXPECT_EQ(w.framesAtResume, 61) << "60 frames of 1/60 s after frame 1";
    EXPECT_EQ(w.runningRoutines(), 0u);
}

// The 2 real seconds at scale 0 add nothing to the scaled wait, which still needs its full 0.5 s
// once the scale is back at 1.
TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsOnly) {
    Waiter& w = make();
    w.startRoutine(w.scaled(0.5, "scaled"));
    w.startRoutine(w.real(0.5, "real"));
    h.world().setTimeScale(0.0);
    h.stepSeconds(2.0);
    EXPECT_EQ(w.log, (std::vector<std::string>{"real"}));
    h.world().setTimeScale(1.0);
    h.stepSeconds(0.5);
    EXPECT_EQ(w.log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, HalfTimeScaleDoublesScaledWaits) {
    Waiter& w = make();
    w.startRoutine(w.scaled(1.0, "scaled"));
    h.world().setTimeScale(0.5);
    // At half scale 1.9 s counts as 0.95 s, still under the wait; the next 0.1 s brings it to 1.0.
    h.stepSeconds(1.9);
    EXPECT_TRUE(w.log.empty());
    h.stepSeconds(0.1);
    EXPECT_EQ(w.log.size(), 1u);
}

TEST_F(RoutineTest, RoutineEndsWithItsObjectWithoutResuming) {
    Waiter& w = make();
    int resumed = 0, destroyed = 0;
    w.startRoutine(w.guarded(&resumed, &destroyed));
    w.startRoutine(w.guarded(&resumed, &destroyed));
    EXPECT_EQ(w.runningRoutines(), 2u);
    h.stepSeconds(0.5);
    w.object().remove();
    h.step();
    EXPECT_EQ(destroyed, 2) << "both suspended frames are destroyed with the object";
    h.stepSeconds(2.0);
    // The counters are locals because w is gone after the step above. The extra 2 s run well past
    // the 1 s wait, so a surviving routine would have shown up here.
    EXPECT_EQ(resumed, 0);
}

TEST_F(RoutineTest, SeveralRoutinesRunSideBySideAndCanBeStopped) {
    Waiter& w = make();
    int steps = 0;
    auto id = w.startRoutine(w.chain(&steps));
    w.startRoutine(w.scaled(0.75, "other"));
    h.stepSeconds(1.0);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(w.log.size(), 1u);
    // The chain has stepped at 0.5 s and 1.0 s. Its third step was due at 1.5 s, inside the next
    // second, so an unchanged count shows the stop worked.
    w.stopRoutine(id);
    h.stepSeconds(1.0);
    EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, RoutineMayStopItselfOrStartAnother) {
    struct Self : Behaviour {
        int after = 0;
        int spawned = 0;
        Routine stopper() {
            co_await nextFrame();
            stopAllRoutines();  // destroying this very frame must wait until it suspends
            co_await nextFrame();
            ++after;
        }
        Routine spawner(int left) {
            co_await waitSeconds(0.1);
            ++spawned;
            // The new routine is started while this one is still running. Starting from 2, the
            // calls carry 2, 1 and 0, which gives three spawns and then no more.
            if (left > 0) startRoutine(spawner(left - 1));
        }
    };
    Self& s = h.world().create("s").add<Self>();
    s.startRoutine(s.stopper());
    h.step(3);
    EXPECT_EQ(s.after, 0);

    Self& t = h.world().create("t").add<Self>();
    t.startRoutine(t.spawner(2));
    h.stepSeconds(1.0);
    EXPECT_EQ(t.spawned, 3);
    EXPECT_EQ(t.runningRoutines(), 0u);
}

TEST_F(RoutineTest, ZeroWaitInsideTheRoutineStepWaitsAFrame) {
    struct Spinner : Behaviour {
        int laps = 0;
        Routine spin() {
            for (;;) {
                // If a zero wait went on at once, this loop would never leave the frame.
                // Suspending until the next one gives one lap per frame, so five in five.
                co_await waitSeconds(0.0);
                ++laps;
            }
        }
    };
    Spinner& s = h.world().create("s").add<Spinner>();
    s.startRoutine(s.spin());
    h.step(5);
    EXPECT_EQ(s.laps, 5);
}

TEST_F(RoutineTest, ExceptionInARoutineReachesTheFrameCaller) {
    struct Thrower : Behaviour {
        Routine boom() {
            co_await waitSeconds(0.1);
            throw std::runtime_error("boom");
        }
    };
    Thrower& t = h.world().create("t").add<Thrower>();
    t.startRoutine(t.boom());
    EXPECT_THROW(h.stepSeconds(0.2), std::runtime_error);
    // The routine that threw is dropped, so a later frame cannot resume it.
    EXPECT_EQ(t.runningRoutines(), 0u);
}

}  // namespace
