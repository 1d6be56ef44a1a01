// Built-in stand-ins for ad networks A and B: they load, fill, fail and report like the real
// libraries do, on the world's real time and its seed, so the game's ad controllers can be run
// and tested without a phone or an ad account. The game fills the configs from its settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/ad_event_queue.h"
#include "engine/ads/ad_screen.h"
#include "engine/ads/network_a.h"
#include "engine/ads/network_b.h"
#include "engine/ads/report_worker.h"
#include "engine/core/random.h"
#include "engine/core/system.h"

namespace engine::ads {

struct SimulatedNetworkConfig {
    // Off: every load fails for want of fill and nothing is ever shown.
    bool enabled = true;
    // Share of loads that succeed, 0..1, drawn from the network's seeded chance.
    double fill = 1.0;
    // Seconds of the world's real time a load takes (time scale 0 does not hold it).
    double loadDelay = 1.0;
    // Seconds of real time an ad runs before it has been watched to the end.
    double viewLength = 5.0;
    // Probability, 0..1, that showing a loaded ad fails.
    double failToShow = 0.0;
    // The screen goes away without its closed event (network A still reports the screen
    // destroyed; network B reports nothing).
    bool closeNeverComes = false;
    // Every event is reported twice in a row.
    bool duplicateEvents = false;
    // Seconds of real time every event arrives after what it reports.
    double lateBy = 0.0;
};

struct SimulatedNetworkBConfig : SimulatedNetworkConfig {
    // Events are reported from a thread of the network's own, as network B's library does.
    bool reportOnWorkerThread = false;
    // What a watched rewarded ad says it earned.
    NetworkBReward reward{"coins", 10.0};
};

namespace detail {

// What both stand-ins share: the schedule of what happens when, on the world's real time, and
// the hand-over of reports to the event queue.
class SimulatedNetworkCore : public System {
public:
    SimulatedNetworkCore(World& world, std::shared_ptr<AdEventInbox> inbox, AdViewer& viewer,
                         SimulatedNetworkConfig config, std::string name, std::uint64_t salt);
    ~SimulatedNetworkCore() override;
    SimulatedNetworkCore(const SimulatedNetworkCore&) = delete;
    SimulatedNetworkCore& operator=(const SimulatedNetworkCore&) = delete;

    // Frame step 1: runs what has come due by the world's real time; held frames too, since
    // the networks go on while an ad holds the game.
    void input(World& world) override;
    void heldInput(World& world) override { input(world); }

    const std::string& name() const { return name_; }
    World& world() const { return world_; }
    AdViewer& viewer() const { return viewer_; }
    const SimulatedNetworkConfig& config() const { return config_; }
    void setConfig(const SimulatedNetworkConfig& config) { config_ = config; }

    // Runs `action` on the frame's thread once `delay` seconds of real time have passed.
    void after(double delay, std::function<void()> action);
    // Reports `event` to the queue, late and (when repeatable) twice over when so configured.
    // Each event posted is tagged with the network's name and its place among the network's.
    void report(AdEventInbox::Event event, bool repeatable = true);
    // True with probability p from the network's own chance.
    bool chance(double p);
    // Events that are scheduled but not reported yet.
    std::size_t scheduled() const { return schedule_.size(); }

    // Reports from the worker thread from now on (stops doing so when false; what it holds
    // still goes out).
    void setReportOnWorker(bool on) { reportOnWorker_ = on; }
    // Blocks until the worker thread has posted everything handed to it.
    void waitForWorker();
    std::thread::id workerThread() const;
    // Lets the stand-in's ads find out whether it still exists.
    std::weak_ptr<const int> lifeToken() const { return lifeToken_; }

private:
    struct Due {
        double at;
        std::uint64_t order;
        std::function<void()> action;
    };
    void post(AdEventInbox::Event event, bool repeatable);

    World& world_;
    std::shared_ptr<AdEventInbox> inbox_;
    AdViewer& viewer_;
    SimulatedNetworkConfig config_;
    std::string name_;
    Random random_;
    std::vector<Due> schedule_;
    std::uint64_t nextOrder_ = 0;
    // The tag of the next event this network posts.
    std::uint64_t nextSequence_ = 0;
    bool reportOnWorker_ = false;
    std::unique_ptr<ReportWorker> worker_;
    std::shared_ptr<const int> lifeToken_;
};

}  // namespace detail

class SimulatedNetworkA final : public detail::SimulatedNetworkCore, public NetworkA {
public:
    SimulatedNetworkA(World& world, std::shared_ptr<AdEventInbox> inbox, AdViewer& viewer,
                      SimulatedNetworkConfig config);

    void initialise() override { initialised_ = true; }
    bool initialised() const override { return initialised_; }
    std::unique_ptr<NetworkAAd> createRewarded(const std::string& placementId) override;
    std::unique_ptr<NetworkAAd> createInterstitial(const std::string& placementId) override;

private:
    bool initialised_ = false;
};

class SimulatedNetworkB final : public detail::SimulatedNetworkCore, public NetworkB {
public:
    SimulatedNetworkB(World& world, std::shared_ptr<AdEventInbox> inbox, AdViewer& viewer,
                      const SimulatedNetworkBConfig& config);

    void initialise(std::function<void()> completion) override;
    bool initialised() const override { return initialised_; }
    std::unique_ptr<NetworkBAd> createRewarded(const std::string& adUnitId) override;
    std::unique_ptr<NetworkBAd> createInterstitial(const std::string& adUnitId) override;

    const NetworkBReward& reward() const { return reward_; }
    void setConfig(const SimulatedNetworkBConfig& config);

private:
    NetworkBReward reward_;
    bool initialised_ = false;
};

// The ad layer of a world, as the program sets it up.
struct SimulatedAds {
    AdViewer& viewer;
    SimulatedNetworkA& networkA;
    SimulatedNetworkB& networkB;
    AdEventQueue& queue;
};

// Adds the view, both stand-ins and the event queue to the world's systems in that order (so a
// view that ends and a load that comes due in a frame are heard of in that frame's input step),
// and offers them as the world's NetworkA, NetworkB and AdScreen services. While the view is on
// screen, the UI system hands it the taps and keys.
SimulatedAds addSimulatedAds(World& world, const SimulatedNetworkConfig& networkA,
                             const SimulatedNetworkBConfig& networkB);

}  // namespace engine::ads
