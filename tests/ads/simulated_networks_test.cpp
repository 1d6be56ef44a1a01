// The simulated networks answer loads and shows with the events their real counterparts send,
// in the same order, at the frame's drain point.
#include <algorithm>
#include <string>
#include <vector>

#include "ad_probe.h"

namespace {

using adtest::AdsTest;
using adtest::Events;
using adtest::Net;
using adtest::Probe;
using engine::ads::AdFormat;

// ---- Loading ---------------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    Net net;
    AdFormat format;
    bool enabled;
    // Share of loads that get an ad: at 1.0 each one does, at 0.0 none, and between the two it is
    // down to chance.
    double fill;
    const char* id;
    Events heard;
    bool loaded;
    const char* logged;  // part of a log line, or empty
};

class SimulatedLoad : public AdsTest {};

// Runs each row on the same world with a fresh probe. An answer has three sides, checked together:
// the event the listener hears, what isLoaded() says, and whether a line was logged.
TEST_F(SimulatedLoad, AnswersEachLoadAsConfigured) {
    const std::vector<LoadCase> cases = {
        {"A fill 1", Net::A, AdFormat::Rewarded, true, 1.0, "rewardedVideo", {"loaded"}, true, ""},
        {"B fill 1", Net::B, AdFormat::Interstitial, true, 1.0, "unit/1", {"loaded"}, true, ""},
        {"A fill 0",
         Net::A,
         AdFormat::Interstitial,
         true,
         0.0,
         "video",
         {"failed: no fill"},
         false,
         ""},
        {"B fill 0",
         Net::B,
         AdFormat::Rewarded,
         true,
         0.0,
         "unit/2",
         {"failed: no fill"},
         false,
         ""},
        {"A off",
         Net::A,
         AdFormat::Rewarded,
         false,
         1.0,
         "rewardedVideo",
         {"failed: ads are off"},
         false,
         ""},
        {"B off",
         Net::B,
         AdFormat::Interstitial,
         false,
         1.0,
         "unit/1",
         {"failed: ads are off"},
         false,
         ""},
        {"A no id",
         Net::A,
         AdFormat::Rewarded,
         true,
         1.0,
         "",
         {"failed: no identifier"},
         false,
         "network A: rewarded ad has no placement identifier"},
        {"B no id",
         Net::B,
         AdFormat::Interstitial,
         true,
         1.0,
         "",
         {"failed: no identifier"},
         false,
         "network B: interstitial ad has no ad-unit identifier"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from base, so the delay stays 0.5 s and the single second stepped below is enough
        // for the answer.
        engine::ads::SimulatedNetworkConfig config = base;
        config.enabled = c.enabled;
        config.fill = c.fill;
        configure(c.net, config);
        h.platform().setEcho(nullptr);
        // The log keeps growing from row to row. Remembering its length before the probe is
        // created limits the search to this row's lines, including one written while the ad is
        // created or loaded.
        const std::size_t logBefore = h.platform().logLines().size();

        Probe probe(ads, c.net, c.format, c.id);
        probe.load();
        EXPECT_TRUE(probe.heard.events.empty()) << "answered inside load()";
        h.stepSeconds(1.0);
        EXPECT_EQ(probe.take(), c.heard);
        EXPECT_EQ(probe.loaded(), c.loaded);
        EXPECT_FALSE(probe.heard.outsideDrain);

        const auto& lines = h.platform().logLines();
        // The line must begin with the expected text, not merely contain it. The test of *c.logged
        // comes first because an empty text would be found at position 0 of any line; with it, a
        // row that expects no line gets false on both sides of the comparison below.
        const bool logged = std::any_of(
            lines.begin() + static_cast<long>(logBefore), lines.end(),
            [&](const std::string& line) { return *c.logged && line.find(c.logged) == 0; });
        EXPECT_EQ(logged, *c.logged != '\0');
    }
}

// A time scale of zero stops game time but not real time, so a load that counted game time would
// never be answered here.
TEST_F(SimulatedLoad, TakesItsDelayInRealTimeEvenWithTheGameFrozen) {
    for (Net net : {Net::A, Net::B}) {
        SCOPED_TRACE(adtest::netName(net));
        engine::ads::SimulatedNetworkConfig config = base;
        config.loadDelay = 1.0;
        configure(net, config);
        h.world().setTimeScale(0.0);
        const double gameTime = h.world().gameTime();

        Probe probe(ads, net, AdFormat::Rewarded, "id");
        probe.load();
        // At 60 steps to the second, 59 steps fall just short of the 1.0 s delay and the next one
        // reaches it. An answer that came a frame early or late would fail.
        h.step(59);
        EXPECT_FALSE(probe.loaded());
        EXPECT_TRUE(probe.heard.events.empty());
        h.step(1);  // one second of real time since the load
        EXPECT_TRUE(probe.loaded());
        EXPECT_EQ(probe.take(), Events{"loaded"});
        // Compared exactly, since game time must not have moved at all.
        EXPECT_EQ(h.world().gameTime(), gameTime);
    }
}

TEST_F(SimulatedLoad, PartialFillReplaysWithTheSameSeed) {
    // Plays 24 rounds in a world of its own and writes one letter for each load, a capital if it
    // was filled. The result is 48 characters, with the two networks taking turns, so two runs can
    // be compared as strings.
    auto outcomes = [](std::uint64_t seed) {
        dftest::Harness::Options options;
        options.seed = seed;
        dftest::Harness run(options);
        engine::ads::SimulatedNetworkConfig a;
        a.fill = 0.5;
        // Without a delay the answer is there after the single step each round takes.
        a.loadDelay = 0.0;
        engine::ads::SimulatedNetworkBConfig b;
        b.fill = 0.5;
        b.loadDelay = 0.0;
        auto sim = engine::ads::addSimulatedAds(run.world(), a, b);
        std::string seen;
        for (int i = 0; i < 24; ++i) {
            // New ads in each round, so a fill in one round cannot pass for a fill in the next.
            Probe pa(sim, Net::A, AdFormat::Rewarded, "p");
            Probe pb(sim, Net::B, AdFormat::Rewarded, "u");
            pa.load();
            pb.load();
            run.step();
            seen += pa.loaded() ? 'A' : 'a';
            seen += pb.loaded() ? 'B' : 'b';
        }
        return seen;
    };
    const std::string first = outcomes(7);
    EXPECT_EQ(outcomes(7), first);
    // The comparison above would also hold if every load filled or every load failed. These four
    // checks make sure that the seed gives both outcomes for both networks.
    EXPECT_NE(first.find('A'), std::string::npos);
    EXPECT_NE(first.find('a'), std::string::npos);
    EXPECT_NE(first.find('B'), std::string::npos);
    EXPECT_NE(first.find('b'), std::string::npos);
}

TEST_F(SimulatedLoad, LateEventsComeAfterTheAdIsAlreadyLoaded) {
    for (Net net : {Net::A, Net::B}) {
        SCOPED_TRACE(adtest::netName(net));
        engine::ads::SimulatedNetworkConfig config = base;
        config.loadDelay = 1.0;
        // Added on top of the load delay: the ad is ready at 1.0 s, but its event comes at 3.0 s.
        config.lateBy = 2.0;
        configure(net, config);
        Probe probe(ads, net, AdFormat::Interstitial, "id");
        probe.load();
        h.stepSeconds(1.0);
        EXPECT_TRUE(probe.loaded());
        EXPECT_TRUE(probe.heard.events.empty());
        // Reaches 2.9 s, just before the event is due; the last 0.1 s below brings it to 3.0 s.
        h.stepSeconds(1.9);
        EXPECT_TRUE(probe.heard.events.empty());
        h.stepSeconds(0.1);
        EXPECT_EQ(probe.take(), Events{"loaded"});
    }
}

TEST_F(SimulatedLoad, AReleasedAdHearsNothingMore) {
    for (Net net : {Net::A, Net::B}) {
        SCOPED_TRACE(adtest::netName(net));
        auto probe = std::make_unique<Probe>(ads, net, AdFormat::Rewarded, "id");
        probe->load();
        // Released right after load(), before any step, so the answer is still to come when the ad
        // goes.
        probe->release();
        // Twice the 0.5 s delay, so an answer that had outlived the ad would have arrived by now.
        h.stepSeconds(1.0);
        EXPECT_TRUE(probe->heard.events.empty());
    }
}

// Two ads share one owner. The first is answered while the owner is alive, which shows that
// registering does not itself silence an ad; the second loses its owner while it waits.
TEST_F(SimulatedLoad, EventsStopWithTheObjectTheAdIsRegisteredWith) {
    for (Net net : {Net::A, Net::B}) {
        SCOPED_TRACE(adtest::netName(net));
        engine::GameObject& owner = h.world().create("controller");
        Probe kept(ads, net, AdFormat::Rewarded, "id");
        Probe orphaned(ads, net, AdFormat::Rewarded, "id");
        kept.registerWith(owner.handle());
        orphaned.registerWith(owner.handle());
        kept.load();
        h.stepSeconds(1.0);
        EXPECT_EQ(kept.take(), Events{"loaded"});

        orphaned.load();
        // No step is run between the load and the removal, so the owner is gone well before the
        // answer is due at 0.5 s.
        h.world().remove(owner);
        h.stepSeconds(1.0);
        EXPECT_TRUE(orphaned.loaded());  // the ad itself still loads
        EXPECT_TRUE(orphaned.heard.events.empty());
    }
}

// ---- Showing ---------------------------------------------------------------------------------

enum class Ending { Full, EarlyClose, NeverCloses, FailsToShow, Duplicated };

// The two lists split a show at the moment the view ends, but the listener does not hear them that
// way. For an ad that shows, the events of both lists arrive together after the view; only a
// failed show has its first list heard in the next frame.
struct ShowCase {
    const char* name;
    Net net;
    AdFormat format;
    Ending ending;
    Events whileOnScreen;  // heard in the frame after show()
    Events afterwards;     // heard by the end of the view
};

class SimulatedShow : public AdsTest {};

// The rows pin down where the networks differ. Network A sends "completed" and "validated" only
// for a rewarded ad seen to its end, and "destroyed" even when "closed" never comes. Network B
// pays the reward before "closed", and only its rewarded ads report a failed show. Duplicated
// events come in pairs, each event followed at once by its copy.
TEST_F(SimulatedShow, ReportsWhatEachNetworkReportsInOrder) {
    const std::vector<ShowCase> cases = {
        {"A rewarded full",
         Net::A,
         AdFormat::Rewarded,
         Ending::Full,
         {"impression"},
         {"completed", "validated", "closed", "destroyed"}},
        {"A rewarded closed early",
         Net::A,
         AdFormat::Rewarded,
         Ending::EarlyClose,
         {"impression"},
         {"closed", "destroyed"}},
        {"A interstitial full",
         Net::A,
         AdFormat::Interstitial,
         Ending::Full,
         {"impression"},
         {"closed", "destroyed"}},
        {"A rewarded, close never comes",
         Net::A,
         AdFormat::Rewarded,
         Ending::NeverCloses,
         {"impression"},
         {"completed", "validated", "destroyed"}},
        {"A interstitial, close never comes",
         Net::A,
         AdFormat::Interstitial,
         Ending::NeverCloses,
         {"impression"},
         {"destroyed"}},
        {"A rewarded fails to show", Net::A, AdFormat::Rewarded, Ending::FailsToShow, {}, {}},
        {"A rewarded twice over",
         Net::A,
         AdFormat::Rewarded,
         Ending::Duplicated,
         {"impression", "impression"},
         {"completed", "completed", "validated", "validated", "closed", "closed", "destroyed",
          "destroyed"}},
        {"B rewarded full",
         Net::B,
         AdFormat::Rewarded,
         Ending::Full,
         {"opening"},
         {"earned 10 coins", "closed"}},
        {"B rewarded closed early",
         Net::B,
         AdFormat::Rewarded,
         Ending::EarlyClose,
         {"opening"},
         {"closed"}},
        {"B interstitial full",
         Net::B,
         AdFormat::Interstitial,
         Ending::Full,
         {"opening"},
         {"closed"}},
        {"B rewarded, close never comes",
         Net::B,
         AdFormat::Rewarded,
         Ending::NeverCloses,
         {"opening"},
         {"earned 10 coins"}},
        {"B interstitial, close never comes",
         Net::B,
         AdFormat::Interstitial,
         Ending::NeverCloses,
         {"opening"},
         {}},
        {"B rewarded fails to show",
         Net::B,
         AdFormat::Rewarded,
         Ending::FailsToShow,
         {"failed to show: the ad could not be shown"},
         {}},
        {"B interstitial fails to show",
         Net::B,
         AdFormat::Interstitial,
         Ending::FailsToShow,
         {},
         {}},
        {"B rewarded twice over",
         Net::B,
         AdFormat::Rewarded,
         Ending::Duplicated,
         {"opening", "opening"},
         {"earned 10 coins", "earned 10 coins", "closed", "closed"}},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ads::SimulatedNetworkConfig config = base;
        // Full and EarlyClose get the same settings; they part only below, where the early one is
        // closed with a tap.
        config.closeNeverComes = c.ending == Ending::NeverCloses;
        config.failToShow = c.ending == Ending::FailsToShow ? 1.0 : 0.0;
        config.duplicateEvents = c.ending == Ending::Duplicated;
        configure(c.net, config);

        Probe probe(ads, c.net, c.format, "id");
        loadAndSettle(probe);
        probe.show();
        EXPECT_FALSE(probe.loaded()) << "a shown ad is spent";
        EXPECT_TRUE(probe.heard.events.empty()) << "answered inside show()";
        // Also the value expected for viewing() and held(), because an ad that failed to show must
        // not stop the game.
        const bool shows = c.ending != Ending::FailsToShow;
        EXPECT_EQ(ads.viewer.viewing(), shows);

        // While the ad is on screen the game is held and hears nothing; an ad that did not
        // show holds nothing.
        h.step();
        // The hold is checked after a step, while viewing() above is already true as soon as
        // show() returns.
        EXPECT_EQ(h.world().held(), shows);
        // An ad on screen gives an empty list although its first event has been raised: nothing is
        // delivered in held frames.
        EXPECT_EQ(probe.take(), shows ? Events{} : c.whileOnScreen);
        if (c.ending == Ending::EarlyClose) {
            // About half of the 2.0 s view, too early for a reward to be earned.
            h.stepSeconds(1.0);
            EXPECT_TRUE(probe.heard.events.empty());
            ads.viewer.tapClose();
        } else {
            // One step and 1.8 s make about 1.82 s, still inside the 2.0 s view. The 0.3 s further
            // down goes past its end and leaves frames for the delivery.
            h.stepSeconds(base.viewLength - 0.2);
            EXPECT_TRUE(probe.heard.events.empty()) << "the view ended before its time";
            EXPECT_EQ(ads.viewer.viewing(), shows);
        }
        h.stepSeconds(0.3);
        // Holds for NeverCloses as well: that setting keeps back the "closed" event, not the end
        // of the view, so the game is let go in any case.
        EXPECT_FALSE(ads.viewer.viewing());
        EXPECT_FALSE(h.world().held());
        // For an ad that showed, the first list is still undelivered and has to come before the
        // second. For a failed show it was taken earlier and must not be expected twice.
        Events afterwards = shows ? c.whileOnScreen : Events{};
        afterwards.insert(afterwards.end(), c.afterwards.begin(), c.afterwards.end());
        EXPECT_EQ(probe.take(), afterwards);
        // The flags have been gathering since the probe was made, so these two checks cover the
        // load as well as the show.
        EXPECT_FALSE(probe.heard.offThread);
        EXPECT_FALSE(probe.heard.outsideDrain);
    }
}

// No load() is made at all. Only network B's rewarded ad reports it, with a text different from
// the one for an ad that was ready but failed to show.
TEST_F(SimulatedShow, AnAdThatIsNotLoadedDoesNotShow) {
    struct Case {
        Net net;
        AdFormat format;
        Events heard;
    };
    const std::vector<Case> cases = {
        {Net::A, AdFormat::Rewarded, {}},
        {Net::A, AdFormat::Interstitial, {}},
        {Net::B, AdFormat::Rewarded, {"failed to show: the ad is not ready"}},
        {Net::B, AdFormat::Interstitial, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(adtest::netName(c.net));
        Probe probe(ads, c.net, c.format, "id");
        probe.show();
        h.step();
        EXPECT_FALSE(ads.viewer.viewing());
        EXPECT_EQ(probe.take(), c.heard);
    }
}

TEST_F(SimulatedShow, AShownAdDoesNotShowAgain) {
    for (Net net : {Net::A, Net::B}) {
        SCOPED_TRACE(adtest::netName(net));
        Probe probe(ads, net, AdFormat::Interstitial, "id");
        loadAndSettle(probe);
        probe.show();
        // Runs past the end of the view, so the second show() is refused because the ad is spent
        // and not because another ad is still up.
        h.stepSeconds(base.viewLength + 0.1);
        // Drops the events of the first show; whatever is found at the end would belong to the
        // second.
        probe.take();
        probe.show();
        h.step();
        EXPECT_FALSE(ads.viewer.viewing());
        EXPECT_TRUE(probe.take().empty());
    }
}

TEST_F(SimulatedShow, AdsTurnedOffAfterALoadShowNothing) {
    for (Net net : {Net::A, Net::B}) {
        SCOPED_TRACE(adtest::netName(net));
        Probe probe(ads, net, AdFormat::Interstitial, "id");
        loadAndSettle(probe);
        // The ad was loaded with ads on and only the setting changes before show(). The refusal
        // therefore has to come from the network's settings at the time of the show, not those at
        // the time of the load.
        engine::ads::SimulatedNetworkConfig off = base;
        off.enabled = false;
        configure(net, off);
        probe.show();
        h.step();
        EXPECT_FALSE(ads.viewer.viewing());
        EXPECT_TRUE(probe.take().empty());
        configure(net, base);
    }
}

TEST_F(SimulatedShow, OneAdOnScreenAtATime) {
    Probe first(ads, Net::A, AdFormat::Interstitial, "a");
    Probe second(ads, Net::B, AdFormat::Rewarded, "b");
    first.load();
    second.load();
    h.stepSeconds(1.0);
    first.take();
    second.take();
    first.show();
    // Refused because the first ad holds the screen, although this one is loaded. Its failure is
    // not heard until the hold ends.
    second.show();
    h.step();
    ASSERT_TRUE(ads.viewer.view().has_value());
    // Shows that the second call did not replace the ad already on screen.
    EXPECT_EQ(ads.viewer.view()->network, "network A");
    ads.viewer.tapClose();
    // One step delivers both what the first ad went through and the refusal of the second.
    h.step();
    EXPECT_EQ(first.take(), (Events{"impression", "closed", "destroyed"}));
    EXPECT_EQ(second.take(), Events{"failed to show: the ad could not be shown"});
}

// Network A has a click event for both formats. Network B says "leaving" for an interstitial and
// nothing for a rewarded ad, and no row expects a reward, since the ad is closed at once.
TEST_F(SimulatedShow, TappingTheAdReportsItWhereTheNetworkHasAWordForIt) {
    struct Case {
        Net net;
        AdFormat format;
        Events heard;
    };
    const std::vector<Case> cases = {
        {Net::A, AdFormat::Rewarded, {"impression", "clicked", "closed", "destroyed"}},
        {Net::A, AdFormat::Interstitial, {"impression", "clicked", "closed", "destroyed"}},
        {Net::B, AdFormat::Rewarded, {"opening", "closed"}},
        {Net::B, AdFormat::Interstitial, {"opening", "leaving", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(adtest::netName(c.net));
        Probe probe(ads, c.net, c.format, "id");
        loadAndSettle(probe);
        probe.show();
        // Both taps go straight to the viewer with no step between them, so the events wait in the
        // queue and reach the listener in the order they were raised.
        ads.viewer.tapAd();
        ads.viewer.tapClose();
        h.step();
        EXPECT_EQ(probe.take(), c.heard);
    }
}

TEST_F(SimulatedShow, AControllerCanReleaseItsAdFromTheClosedEvent) {
    // Network A's controllers dispose of the ad on close; the screen-destroyed event that
    // follows must then go nowhere rather than to a freed listener.
    struct Releasing final : engine::ads::NetworkAListener {
        // The listener owns the ad that reports to it, so the ad cannot outlive its listener.
        std::unique_ptr<engine::ads::NetworkAAd> ad;
        Events heard;
        void onClosed() override {
            heard.push_back("closed");
            // Destroys the ad while one of its own events is being delivered, so the delivery must
            // not touch the ad again afterwards.
            ad.reset();
        }
        void onScreenDestroyed() override { heard.push_back("destroyed"); }
    } listener;
    listener.ad = ads.networkA.createRewarded("id");
    listener.ad->setListener(&listener);
    listener.ad->load();
    h.stepSeconds(1.0);
    listener.ad->show();
    h.stepSeconds(base.viewLength + 0.1);
    // A rewarded ad seen to its end normally sends "destroyed" after "closed"; its absence shows
    // that the event was dropped. The other events go to callbacks this listener does not
    // override.
    EXPECT_EQ(listener.heard, Events{"closed"});
    EXPECT_EQ(listener.ad, nullptr);
}

// ---- The program's loop while an ad is on screen ---------------------------------------------

TEST_F(SimulatedShow, TheViewRunsOnRealTimeWhileTheLoopHoldsTheFrames) {
    // Drives the view by hand in place of the harness, to show that it needs time but no world
    // frames.
    Probe probe(ads, Net::B, AdFormat::Rewarded, "id");
    loadAndSettle(probe);
    probe.show();
    const std::uint64_t frames = h.world().frameCount();
    engine::ads::AdScreen& screen = *h.world().service<engine::ads::AdScreen>();
    // What the loop does: while an ad is up, no frames, and the turn's time goes to the view.
    int turns = 0;
    // The limit of 1000 turns keeps a view that never ended from hanging the test.
    while (screen.viewing() && turns < 1000) {
        screen.advance(1.0 / 60.0);
        ++turns;
    }
    // The 2.0 s view at 1/60 s a turn.
    EXPECT_EQ(turns, 120);
    EXPECT_EQ(h.world().frameCount(), frames);
    EXPECT_TRUE(probe.heard.events.empty()) << "nothing reaches the game while it is held";
    // The first frame after the view; its drain delivers everything that was queued while the loop
    // ran no frames.
    h.step();
    EXPECT_EQ(probe.take(), (Events{"opening", "earned 10 coins", "closed"}));
}

TEST_F(SimulatedShow, TheViewCountsDownAndCanBeClosed) {
    Probe probe(ads, Net::A, AdFormat::Rewarded, "id");
    loadAndSettle(probe);
    probe.show();
    ASSERT_TRUE(ads.viewer.view().has_value());
    // No step has run since show(), so the full 2.0 s must remain.
    EXPECT_DOUBLE_EQ(ads.viewer.view()->remaining(), base.viewLength);
    EXPECT_EQ(ads.viewer.view()->format, AdFormat::Rewarded);
    h.stepSeconds(0.5);
    ASSERT_TRUE(ads.viewer.view().has_value());
    // 1.5 s are left. The time went by in many small steps, so a tiny rounding error is allowed,
    // unlike above.
    EXPECT_NEAR(ads.viewer.view()->remaining(), base.viewLength - 0.5, 1e-9);
    ads.viewer.tapClose();
    // Closing takes effect within the call: the view is gone before any further step.
    EXPECT_FALSE(ads.viewer.viewing());
    EXPECT_FALSE(ads.viewer.view().has_value());
}

// ---- Initialisation ------------------------------------------------------------------------

TEST_F(AdsTest, NetworkBCompletesItsInitialisationAtTheDrainOnce) {
    // Both passes use the same network, so in the second it is already initialised. The callback
    // must still come, and just once, even with duplicated events turned on.
    for (bool duplicated : {false, true}) {
        SCOPED_TRACE(duplicated ? "duplicated" : "plain");
        engine::ads::SimulatedNetworkConfig config = base;
        config.duplicateEvents = duplicated;
        configure(Net::B, config);
        int completions = 0;
        bool atDrain = false;
        ads.networkB.initialise([&] {
            ++completions;
            // Noted inside the callback, as delivering() says something about the call only while
            // it is running.
            atDrain = ads.queue.delivering();
        });
        // The network counts as initialised as soon as the call returns; only the callback waits
        // for the drain.
        EXPECT_TRUE(ads.networkB.initialised());
        EXPECT_EQ(completions, 0);
        // More steps than one delivery needs, so that a second completion would have time to show
        // up in the count.
        h.step(3);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(atDrain);
    }
}

TEST_F(AdsTest, BothNetworksAreOfferedAsServices) {
    // Compares addresses: the world must offer the very objects the tests configure, not copies of
    // them.
    EXPECT_EQ(h.world().service<engine::ads::NetworkA>(), &ads.networkA);
    EXPECT_EQ(h.world().service<engine::ads::NetworkB>(), &ads.networkB);
    EXPECT_EQ(h.world().service<engine::ads::AdScreen>(), &ads.viewer);
    EXPECT_FALSE(ads.networkA.initialised());
    // Takes no callback here, and the state changes within the call, so no step is needed before
    // the check.
    ads.networkA.initialise();
    EXPECT_TRUE(ads.networkA.initialised());
}

}  // namespace
