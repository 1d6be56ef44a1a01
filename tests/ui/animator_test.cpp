// Animation controllers: entry state, triggers at the next animation step, any-state and exit
// transitions, frames on scaled time, and what unknown names do.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/sprite.h"
#include "harness.h"

namespace {

using engine::GameObject;
using engine::anim::Animator;
using engine::anim::Controller;
using engine::render::SpriteRenderer;

std::shared_ptr<const Controller> soldierController() {
    auto c = std::make_shared<Controller>();
    c->states = {
        {"idle", {"idle-0", "idle-1"}, 10, true},
        {"run", {"run-0", "run-1", "run-2"}, 10, true},
        {"shoot", {"shoot-0", "shoot-1"}, 10, false},
        {"die", {"die-0", "die-1"}, 10, false},
    };
    c->transitions = {
        {"idle", "run", "run"}, {"run", "stop", "idle"},
        {"", "shoot", "shoot"}, {"shoot", "", "idle"},  // back to idle once the shot has played
        {"", "die", "die"},     {"", "warp", "nowhere"},
    };
    return c;
}

class AnimatorTest : public dftest::SceneTest {
protected:
    AnimatorTest() {
        h.setRealStep(0.05);  // half a frame at 10 frames a second
        soldier = &h.world().create("soldier");
        sprite = &soldier->add<SpriteRenderer>();
        animator = &soldier->add<Animator>();
        animator->controller = soldierController();
        h.step();  // awake enters the first state
    }
    GameObject* soldier = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, EntersTheFirstStateShowingItsFirstFrame) {
    EXPECT_TRUE(animator->currentStateIs("idle"));
    EXPECT_EQ(sprite->sprite, "idle-0") << "one half-frame step in";
}

TEST_F(AnimatorTest, TriggerTakesItsTransitionAtTheNextAnimationStep) {
    animator->setTrigger("run");
    EXPECT_EQ(animator->currentState(), "idle") << "not at once";
    h.step();
    EXPECT_EQ(animator->currentState(), "run");
    EXPECT_FALSE(animator->triggerSet("run")) << "used up";
    EXPECT_EQ(sprite->sprite, "run-0");
}

TEST_F(AnimatorTest, TriggerWaitsForAStateThatCanUseIt) {
    animator->setTrigger("stop");  // nothing leaves idle on "stop"
    h.step(3);
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_TRUE(animator->triggerSet("stop"));
    animator->setTrigger("run");
    h.step();
    EXPECT_EQ(animator->currentState(), "run");
    h.step();
    EXPECT_EQ(animator->currentState(), "idle") << "the early stop is still there";
    EXPECT_FALSE(animator->triggerSet("stop"));

    animator->setTrigger("stop");
    animator->resetTrigger("stop");
    animator->setTrigger("run");
    h.step(2);
    EXPECT_EQ(animator->currentState(), "run") << "a reset trigger is gone";
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryState) {
    for (const char* from : {"idle", "run", "shoot", "die"}) {
        animator->play(from);
        animator->setTrigger("die");
        h.step();
        EXPECT_EQ(animator->currentState(), "die") << "from " << from;
    }
}

TEST_F(AnimatorTest, PlayedOutOneShotTakesItsExitAndAnEndlessOneHolds) {
    animator->play("shoot");
    EXPECT_EQ(sprite->sprite, "shoot-0") << "play switches at once";
    // Each step is 0.05 s; the two frames last 0.1 s each, then the exit waits one more step.
    const std::vector<std::string> states{"shoot", "shoot", "shoot", "shoot", "idle"};
    const std::vector<std::string> frames{"shoot-0", "shoot-1", "shoot-1", "shoot-1", "idle-0"};
    for (std::size_t i = 0; i < states.size(); ++i) {
        h.step();
        EXPECT_EQ(animator->currentState(), states[i]) << "step " << i;
        EXPECT_EQ(sprite->sprite, frames[i]) << "step " << i;
    }

    animator->play("die");  // no exit: holds the last frame
    h.step(20);
    EXPECT_EQ(animator->currentState(), "die");
    EXPECT_EQ(sprite->sprite, "die-1");
    EXPECT_EQ(animator->frameIndex(), 1);
}

TEST_F(AnimatorTest, FramesFollowScaledTimeAndStandStillAtZero) {
    const struct {
        double timeScale;
        int steps;
        int frame;  // of run's three, looping
    } cases[] = {{1.0, 2, 1}, {1.0, 6, 0}, {0.5, 4, 1}, {2.0, 3, 0}, {0.0, 50, 0}};
    for (const auto& c : cases) {
        h.world().setTimeScale(1.0);
        animator->play("run");
        h.world().setTimeScale(c.timeScale);
        h.step(c.steps);
        EXPECT_EQ(animator->frameIndex(), c.frame) << "scale " << c.timeScale << " x" << c.steps;
        EXPECT_EQ(sprite->sprite, "run-" + std::to_string(c.frame));
    }

    // Paused: triggers wait, play still switches.
    animator->setTrigger("stop");
    h.step(10);
    EXPECT_EQ(animator->currentState(), "run");
    animator->play("idle");
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_EQ(sprite->sprite, "idle-0");
}

TEST_F(AnimatorTest, UnknownNamesChangeNothing) {
    animator->play("run");
    h.step();
    animator->play("fly");
    animator->setTrigger("jump");
    animator->setTrigger("warp");  // leads to a state the controller lacks
    h.step();
    EXPECT_EQ(animator->currentState(), "run");
    EXPECT_EQ(sprite->sprite, "run-1") << "and it keeps playing";
}

TEST_F(AnimatorTest, HiddenObjectsStandStillAndRemovedOnesAreForgotten) {
    animator->play("run");
    soldier->hide();
    h.step(3);
    EXPECT_EQ(animator->frameIndex(), 0);
    soldier->show();
    h.step(2);
    EXPECT_EQ(animator->frameIndex(), 1);

    soldier->remove();
    h.step(3);  // freed at the end of the first; the system must not touch it afterwards
    EXPECT_EQ(h.world().find("soldier"), nullptr);
}

TEST(AnimatorWithoutController, HasNoStateAndDoesNothing) {
    dftest::Harness h;
    GameObject& o = h.world().create("prop");
    SpriteRenderer& sprite = o.add<SpriteRenderer>();
    sprite.sprite = "crate";
    Animator& a = o.add<Animator>();
    h.step(3);
    a.play("idle");
    a.setTrigger("run");
    h.step();
    EXPECT_EQ(a.currentState(), "");
    EXPECT_EQ(sprite.sprite, "crate");

    a.controller = soldierController();  // given later: starts from the entry state
    a.resetTrigger("run");
    h.step();
    EXPECT_EQ(a.currentState(), "idle");
    EXPECT_EQ(sprite.sprite, "idle-0");
}

}  // namespace
