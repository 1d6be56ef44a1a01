// One ad of either simulated network with a listener that writes down what it heard, and
// whether each event came on the frame's thread at the queue's drain.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ads/simulated_networks.h"
#include "harness.h"

namespace adtest {

using engine::ads::AdFormat;
using Events = std::vector<std::string>;

enum class Net { A, B };

// The text names the network in a failed test's trace. Any value but Net::A gives "B".
inline const char* netName(Net net) {
    return net == Net::A ? "A" : "B";
}

// The record that both listeners of a Probe write to. The two flags are only ever raised: take()
// empties the events but leaves the flags, so one check at the end covers everything the probe has
// heard.
struct Heard {
    Events events;
    // Set to the thread that builds the record, so a Probe has to be made on the thread its events
    // should arrive on.
    std::thread::id expectedThread = std::this_thread::get_id();
    // While this is null every event counts as outside the drain; Probe sets it before it creates
    // an ad.
    const engine::ads::AdEventQueue* queue = nullptr;
    bool offThread = false;
    bool outsideDrain = false;

    // An event on the wrong thread or at the wrong time is still recorded. The flags let a test
    // check order and timing separately.
    void note(std::string event) {
        if (std::this_thread::get_id() != expectedThread) offThread = true;
        if (!queue || !queue->delivering()) outsideDrain = true;
        events.push_back(std::move(event));
    }
};

// Turns each callback into a short text, so a test can compare a whole sequence with one list.
// Holds only a reference, so the Heard must outlive it.
class ListenerA final : public engine::ads::NetworkAListener {
public:
    explicit ListenerA(Heard& heard) : heard_(heard) {}
    void onLoaded() override { heard_.note("loaded"); }
    void onFailedToLoad(const std::string& error) override { heard_.note("failed: " + error); }
    void onImpressionLogged() override { heard_.note("impression"); }
    void onClicked() override { heard_.note("clicked"); }
    void onCompleted() override { heard_.note("completed"); }
    void onRewardValidated() override { heard_.note("validated"); }
    void onRewardNotValidated() override { heard_.note("not validated"); }
    void onClosed() override { heard_.note("closed"); }
    void onScreenDestroyed() override { heard_.note("destroyed"); }

private:
    Heard& heard_;
};

class ListenerB final : public engine::ads::NetworkBListener {
public:
    explicit ListenerB(Heard& heard) : heard_(heard) {}
    void onLoaded() override { heard_.note("loaded"); }
    void onFailedToLoad(const std::string& message) override { heard_.note("failed: " + message); }
    void onOpening() override { heard_.note("opening"); }
    // Worded apart from a failed load, which starts with "failed: ", so the two cannot be confused
    // in a list.
    void onFailedToShow(const std::string& message) override {
        heard_.note("failed to show: " + message);
    }
    // Puts amount and type into the text: 10 and "coins" give "earned 10 coins", so a wrong reward
    // fails the comparison.
    void onEarnedReward(const engine::ads::NetworkBReward& reward) override {
        std::ostringstream text;
        text << "earned " << reward.amount << ' ' << reward.type;
        heard_.note(text.str());
    }
    void onClosed() override { heard_.note("closed"); }
    void onLeavingApplication() override { heard_.note("leaving"); }

private:
    Heard& heard_;
};

// The same few operations on an ad of either network.
class Probe {
public:
    // Fills just one of a_ and b_; the other stays null, and the methods below use that to pick
    // the network. The listeners refer to heard and the ad is given a listener's address, so a
    // Probe must stay where it was built.
    Probe(engine::ads::SimulatedAds& ads, Net net, AdFormat format, const std::string& id)
        : listenerA_(heard), listenerB_(heard) {
        heard.queue = &ads.queue;
        if (net == Net::A) {
            a_ = format == AdFormat::Rewarded ? ads.networkA.createRewarded(id)
                                              : ads.networkA.createInterstitial(id);
            a_->setListener(&listenerA_);
        } else {
            b_ = format == AdFormat::Rewarded ? ads.networkB.createRewarded(id)
                                              : ads.networkB.createInterstitial(id);
            b_->setListener(&listenerB_);
        }
    }

    void load() {
        if (a_) a_->load();
        if (b_) b_->load(engine::ads::NetworkBRequest{});
    }
    void show() {
        if (a_) a_->show();
        if (b_) b_->show();
    }
    // After release() both pointers are null and the answer is false.
    bool loaded() const { return a_ ? a_->isLoaded() : b_ && b_->isLoaded(); }
    void registerWith(engine::ObjectHandle owner) {
        if (a_) a_->registerWith(owner);
        if (b_) b_->registerWith(owner);
    }
    // Releases the ad object, as a controller does on close.
    void release() {
        // Only the ad goes. The listeners and the record stay, so an event that still came would
        // be seen.
        a_.reset();
        b_.reset();
    }
    // Leaves an empty list behind, so each call returns what was heard since the last one.
    Events take() { return std::exchange(heard.events, {}); }

    // Declared ahead of the listeners because they bind to it. Members are destroyed in reverse
    // order, so the ads go first, then the listeners, then this record.
    Heard heard;

private:
    ListenerA listenerA_;
    ListenerB listenerB_;
    std::unique_ptr<engine::ads::NetworkAAd> a_;
    std::unique_ptr<engine::ads::NetworkBAd> b_;
};

// A headless world with both simulated networks, loads of half a second and views of 2 s.
class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        base.loadDelay = 0.5;
        base.viewLength = 2.0;
        configure(Net::A, base);
        configure(Net::B, base);
    }

    // onWorker matters for Net::B only and is ignored for Net::A.
    void configure(Net net, const engine::ads::SimulatedNetworkConfig& config,
                   bool onWorker = false) {
        if (net == Net::A) {
            ads.networkA.setConfig(config);
        } else {
            engine::ads::SimulatedNetworkBConfig b;
            // Assigning through the base type copies the shared settings and leaves the fields
            // that only this network has at their defaults.
            static_cast<engine::ads::SimulatedNetworkConfig&>(b) = config;
            b.reportOnWorkerThread = onWorker;
            ads.networkB.setConfig(b);
        }
    }

    // Loads and waits for the answer, which is dropped.
    void loadAndSettle(Probe& probe) {
        probe.load();
        // With the fixture's 0.5 s delay this runs 0.6 s; the extra 0.1 s leaves room for the
        // answer to be delivered.
        h.stepSeconds(base.loadDelay + 0.1);
        // A failed ASSERT leaves this function only; the calling test goes on, with the events not
        // yet taken.
        ASSERT_TRUE(probe.loaded());
        probe.take();
    }

    // Must stay above ads, whose initialiser uses this world; it is also destroyed after it.
    dftest::Harness h;
    engine::ads::SimulatedAds ads = engine::ads::addSimulatedAds(h.world(), {}, {});
    engine::ads::SimulatedNetworkConfig base;
};

}  // namespace adtest
