// Events reach the game at one point of the frame, on the frame's thread, whatever thread
// reported them.
#include <string>
#include <thread>
#include <vector>

#include "ad_probe.h"
#include "engine/ads/ad_event_queue.h"

namespace {

using adtest::AdsTest;
using adtest::Events;
using adtest::Net;
using adtest::Probe;
using engine::ads::AdEventQueue;
using engine::ads::AdFormat;

TEST(AdEventQueue, DeliversOnlyAtTheDrainInTheOrderPosted) {
    AdEventQueue queue;
    Events heard;
    queue.post([&] { heard.push_back("first"); });
    queue.post([&] { heard.push_back("second"); });
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(queue.pending(), 2u);
    queue.drain();
    EXPECT_EQ(heard, (Events{"first", "second"}));
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(AdEventQueue, WhatAListenerPostsWaitsForTheNextDrain) {
    AdEventQueue queue;
    Events heard;
    queue.post([&] {
        heard.push_back("closed");
        queue.post([&] { heard.push_back("loaded again"); });
    });
    queue.drain();
    EXPECT_EQ(heard, Events{"closed"});
    queue.drain();
    EXPECT_EQ(heard, (Events{"closed", "loaded again"}));
}

TEST(AdEventQueue, SaysWhenItIsDelivering) {
    AdEventQueue queue;
    bool during = false;
    queue.post([&] { during = queue.delivering(); });
    EXPECT_FALSE(queue.delivering());
    queue.drain();
    EXPECT_TRUE(during);
    EXPECT_FALSE(queue.delivering());
}

TEST(AdEventQueue, DrainsInTheInputStepBeforeBoundOperationsAndTicks) {
    Events log;
    struct Ticker : engine::Behaviour {
        Events* log = nullptr;
        void tick() override { log->push_back("tick"); }
    };
    dftest::Harness h;
    h.registerScene(1, [&](engine::World& w) { w.create("ticker").add<Ticker>().log = &log; });
    h.load(1);
    AdEventQueue& queue = h.world().addSystem(std::make_unique<AdEventQueue>());
    h.step();
    log.clear();

    queue.post([&] { log.push_back("ad event"); });
    h.world().post([&] { log.push_back("button"); });
    h.world().setTimeScale(0.0);  // the drain does not wait for the game to run
    h.step();
    EXPECT_EQ(log, (Events{"ad event", "button", "tick"}));
}

TEST(AdEventQueue, EventsPostedFromAnotherThreadRunOnTheDrainingThread) {
    dftest::Harness h;
    AdEventQueue& queue = h.world().addSystem(std::make_unique<AdEventQueue>());
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread reporter([inbox = queue.inbox(), &ranOn] {
        for (int i = 0; i < 100; ++i)
            inbox->post([&ranOn] { ranOn.push_back(std::this_thread::get_id()); });
    });
    reporter.join();
    EXPECT_TRUE(ranOn.empty());
    h.step();
    ASSERT_EQ(ranOn.size(), 100u);
    for (std::thread::id id : ranOn)
        EXPECT_EQ(id, main);
    EXPECT_EQ(queue.drainThread(), main);
}

TEST(AdEventQueue, AReporterThreadMayOutliveTheQueue) {
    // A network's thread can still hold the inbox while the world is torn down.
    std::shared_ptr<engine::ads::AdEventInbox> inbox;
    {
        AdEventQueue queue;
        inbox = queue.inbox();
    }
    inbox->post([] {});
    EXPECT_EQ(inbox->pending(), 1u);
}

// ---- Network B's worker thread ---------------------------------------------------------------

class WorkerThread : public AdsTest {};

TEST_F(WorkerThread, EventsFromTheWorkerArriveOnlyAtTheDrainOnTheFrameThread) {
    // Every report below is handed to the worker between frames, so that the test knows it has
    // been posted before the next drain: inside a frame the worker may or may not beat the
    // drain of that same frame, and either is right.
    for (bool duplicated : {false, true}) {
        SCOPED_TRACE(duplicated ? "duplicated" : "plain");
        engine::ads::SimulatedNetworkConfig config = base;
        config.duplicateEvents = duplicated;
        config.loadDelay = 0.0;
        configure(Net::B, config, /*onWorker=*/true);
        const auto twice = [&](const Events& events) {
            Events out;
            for (const std::string& e : events) {
                out.push_back(e);
                if (duplicated) out.push_back(e);
            }
            return out;
        };
        const auto handedOverThenDrained = [&](Probe& probe, const Events& expected) {
            ads.networkB.waitForWorker();
            EXPECT_EQ(ads.queue.pending(), expected.size());
            EXPECT_TRUE(probe.heard.events.empty()) << "heard before the drain";
            h.step();
            EXPECT_EQ(probe.take(), expected);
        };

        Probe probe(ads, Net::B, AdFormat::Rewarded, "unit");
        probe.load();
        ads.networkB.input(h.world());  // the load comes due and is reported
        EXPECT_TRUE(probe.loaded());
        handedOverThenDrained(probe, twice({"loaded"}));
        EXPECT_NE(ads.networkB.workerThread(), std::thread::id{});
        EXPECT_NE(ads.networkB.workerThread(), std::this_thread::get_id());

        probe.show();
        ads.networkB.waitForWorker();
        h.step();
        EXPECT_TRUE(h.world().held());
        EXPECT_TRUE(probe.heard.events.empty()) << "heard while the ad holds the game";
        ads.viewer.advance(base.viewLength);  // the program's loop, with the frames held
        handedOverThenDrained(probe, twice({"opening", "earned 10 coins", "closed"}));

        EXPECT_FALSE(probe.heard.offThread) << "a listener ran on the worker thread";
        EXPECT_FALSE(probe.heard.outsideDrain);
    }
}

TEST_F(WorkerThread, EventsReportedInsideFramesAllArriveInOrder) {
    configure(Net::B, base, /*onWorker=*/true);
    Probe probe(ads, Net::B, AdFormat::Interstitial, "unit");
    probe.load();
    h.stepSeconds(base.loadDelay);
    probe.show();
    h.stepSeconds(base.viewLength + 0.1);
    ads.networkB.waitForWorker();
    h.step();
    EXPECT_EQ(probe.take(), (Events{"loaded", "opening", "closed"}));
    EXPECT_FALSE(probe.heard.offThread);
    EXPECT_FALSE(probe.heard.outsideDrain);
}

TEST_F(WorkerThread, InitialisationCompletesOnTheFrameThread) {
    configure(Net::B, base, /*onWorker=*/true);
    std::thread::id ranOn;
    ads.networkB.initialise([&] { ranOn = std::this_thread::get_id(); });
    ads.networkB.waitForWorker();
    EXPECT_EQ(ranOn, std::thread::id{});
    EXPECT_EQ(ads.queue.pending(), 1u);
    h.step();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(WorkerThread, TheWorldCanGoWhileTheWorkerHoldsEvents) {
    // Torn down with reports in flight: nothing may run on a freed listener or queue.
    auto run = std::make_unique<dftest::Harness>();
    engine::ads::SimulatedNetworkBConfig config;
    config.loadDelay = 0.0;
    config.reportOnWorkerThread = true;
    auto sim = engine::ads::addSimulatedAds(run->world(), {}, config);
    Probe probe(sim, Net::B, AdFormat::Interstitial, "unit");
    for (int i = 0; i < 20; ++i) {
        probe.load();
        run->step();
    }
    run.reset();
    EXPECT_FALSE(probe.heard.offThread);
}

}  // namespace
