// An ad on screen holds the game: no behaviour runs, sounds are held, real time goes on, and
// the player's taps reach the ad view instead of the game under it.
#include <gtest/gtest.h>

#include "ad_probe.h"
#include "engine/replay/script.h"

namespace {

using adtest::AdsTest;
using adtest::Events;
using adtest::Net;
using adtest::Probe;
using engine::ads::AdFormat;

// Counts both kinds of per-frame work, tick() and a resumed routine, so a hold that stopped only
// one of them would show in the other count.
struct Ticker final : engine::Behaviour {
    int ticks = 0;
    int routineSteps = 0;
    void start() override { startRoutine(count()); }
    void tick() override { ++ticks; }
    // Never returns. The count goes up after the await, so a step is added only once the wait for
    // a frame has ended.
    engine::Routine count() {
        for (;;) {
            co_await nextFrame();
            ++routineSteps;
        }
    }
};

class AdHold : public AdsTest {
protected:
    // Made on first use, so a test that never asks for it runs without one. The step after
    // creation gets the behaviour going before a test takes its first reading; later calls return
    // the same object and run no step.
    Ticker& ticker() {
        if (!ticker_) {
            ticker_ = &h.world().create("Ticker").add<Ticker>();
            h.step();
        }
        return *ticker_;
    }
    Ticker* ticker_ = nullptr;
};

TEST_F(AdHold, TheGameStandsStillWhileTheAdIsOnScreen) {
    Ticker& t = ticker();
    Probe probe(ads, Net::A, AdFormat::Rewarded, "id");
    loadAndSettle(probe);
    // Read after the load has settled and before show(), so the frames spent loading are not
    // counted against the hold.
    const int ticks = t.ticks, steps = t.routineSteps;
    const double gameTime = h.world().gameTime(), realTime = h.world().realTime();
    const std::uint64_t frames = h.world().frameCount();
    probe.show();
    h.stepSeconds(1.0);
    EXPECT_TRUE(h.world().held());
    EXPECT_TRUE(h.platform().soundsPaused());
    EXPECT_EQ(t.ticks, ticks);
    EXPECT_EQ(t.routineSteps, steps);
    EXPECT_EQ(h.world().frameCount(), frames);
    EXPECT_DOUBLE_EQ(h.world().gameTime(), gameTime);
    EXPECT_DOUBLE_EQ(h.world().timeScale(), 1.0) << "the hold never touches the time scale";
    EXPECT_NEAR(h.world().realTime() - realTime, 1.0, 1e-9) << "real time goes on";

    // One second of the 2.0 s view has passed. Another 2.0 s ends the view about halfway through,
    // and the frames left over are the ones that raise t.ticks.
    h.stepSeconds(base.viewLength);
    EXPECT_FALSE(h.world().held());
    EXPECT_FALSE(h.platform().soundsPaused());
    EXPECT_GT(t.ticks, ticks);
    // First take() since show(), so the list covers the whole view.
    EXPECT_EQ(probe.take(),
              (Events{"impression", "completed", "validated", "closed", "destroyed"}));
}

TEST_F(AdHold, TapsGoToTheViewNotTheGame) {
    const int hgt = h.platform().screenHeight();
    const engine::ads::AdCloseButton close = engine::ads::adCloseButton(h.platform().safeRect());
    using engine::input::PointerEvent;
    using engine::input::PointerPhase;
    // Down and Up go in together with the same pointer id and position, which makes a full tap
    // within one step.
    const auto tap = [&](float x, float y) {
        h.platform().pushEvent(PointerEvent{0, PointerPhase::Down, x, y});
        h.platform().pushEvent(PointerEvent{0, PointerPhase::Up, x, y});
    };
    Probe probe(ads, Net::A, AdFormat::Rewarded, "id");
    loadAndSettle(probe);
    probe.show();
    h.step();
    tap(10, static_cast<float>(hgt) - 10);  // the ad itself
    h.step();
    EXPECT_TRUE(ads.viewer.viewing());
    // Half the size is added to each coordinate to hit the middle of the button, wherever the safe
    // rect has put it.
    tap(close.x + close.size / 2, close.y + close.size / 2);
    h.step();
    EXPECT_FALSE(ads.viewer.viewing());
    h.step();
    EXPECT_EQ(probe.take(), (Events{"impression", "clicked", "closed", "destroyed"}))
        << "closed before the end: nothing earned";

    // The ad that was shown can be loaded again on the same object, which readies it for the
    // second way of closing.
    loadAndSettle(probe);
    probe.show();
    h.step();
    h.platform().pushEvent(engine::input::KeyEvent{"Escape", true});
    h.step();
    EXPECT_FALSE(ads.viewer.viewing()) << "the back key closes the ad";
}

TEST_F(AdHold, TheBackgroundHoldsTheGameToo) {
    Ticker& t = ticker();
    const int ticks = t.ticks;
    const double realTime = h.world().realTime();
    h.platform().pushEvent(engine::input::AppEvent::Background);
    h.step();  // heard in this frame; the next is held
    // The frame that hears the event may still tick, so the baseline is taken after it.
    const int before = t.ticks;
    h.stepSeconds(2.0);
    EXPECT_EQ(t.ticks, before);
    EXPECT_TRUE(h.platform().soundsPaused());
    // realTime was read before the step that heard the event, so 2.0 s and one frame have gone by
    // and the strict comparison holds.
    EXPECT_GT(h.world().realTime() - realTime, 2.0) << "time away counts as real time";
    h.platform().pushEvent(engine::input::AppEvent::Foreground);
    h.step(2);
    EXPECT_GT(t.ticks, ticks);
    EXPECT_FALSE(h.platform().soundsPaused());
}

TEST_F(AdHold, ScriptEntriesForTheAdRunWhileTheOthersWait) {
    engine::replay::ParsedScript parsed = engine::replay::parseScript(
        R"([{"t":1.0,"ad":"tap"},{"t":1.1,"key":"Escape"},{"t":1.2,"ad":"close"}])");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    // The runner joins before the load, so the load's time counts for the script: 0.6 s and 0.6 s
    // reach 1.2 s, past the tap at 1.0. The 0.2 s after that reach 1.4 s, when all three entries
    // are due. The view would end by itself only at about 2.6 s, so an ad gone at 1.4 s would mean
    // that the close had run.
    auto& script = h.world().addSystem(
        std::make_unique<engine::replay::ScriptRunner>(std::move(parsed.entries)));
    Probe probe(ads, Net::B, AdFormat::Interstitial, "id");
    loadAndSettle(probe);  // 0.6 s
    probe.show();
    h.stepSeconds(0.6);
    EXPECT_TRUE(ads.viewer.viewing());
    EXPECT_FALSE(script.failed());
    h.stepSeconds(0.2);
    EXPECT_TRUE(ads.viewer.viewing())
        << "the key waits for the ad to close; the close waits for it";
    EXPECT_FALSE(script.finished());

    EXPECT_FALSE(engine::replay::parseScript(R"([{"t":0,"ad":"skip"}])").error.empty());
    // Built by hand and not added to the world; its only turn is the direct call to input() below.
    engine::replay::ScriptRunner lone({engine::replay::ScriptEntry{
        0.0, engine::replay::ScriptEntry::Action::Ad, {}, "close", {}}});
    // With the ad gone, an entry for the ad must end in an error and not wait for one to appear.
    ads.viewer.tapClose();
    lone.input(h.world());
    EXPECT_NE(lone.error().find("no ad is on screen"), std::string::npos);
}

}  // namespace
