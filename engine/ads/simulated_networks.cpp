#include "engine/ads/simulated_networks.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui_system.h"

namespace engine::ads {

namespace {

constexpr double kDueSlack = 1e-9;

double seconds(double value) {
    return (value >= 0.0 && !std::isinf(value)) ? value : 0.0;
}

enum class Phase { Idle, Loading, Loaded, Used };

// One ad object's state. The ad object owns it; scheduled work and queued events hold it weakly,
// so a released ad hears nothing more and nothing waits on it.
template <class Listener>
struct AdState {
    AdFormat format = AdFormat::Interstitial;
    std::string id;
    Listener* listener = nullptr;
    ObjectHandle owner;
    bool registered = false;
    Phase phase = Phase::Idle;
    std::uint64_t loadSerial = 0;
};

template <class Listener>
using StatePtr = std::shared_ptr<AdState<Listener>>;

// The event that reaches the listener at the drain, if the ad and its owner are still there.
// Only the frame's thread looks inside the state; a worker thread just carries the weak pointer.
template <class Listener, class Call>
void emit(detail::SimulatedNetworkCore& network, const StatePtr<Listener>& state, Call call) {
    network.report([weak = std::weak_ptr<AdState<Listener>>(state), call] {
        StatePtr<Listener> s = weak.lock();
        if (!s || !s->listener) return;
        if (s->registered && !s->owner.get()) return;
        call(*s->listener);
    });
}

const char* formatWord(AdFormat format) {
    return format == AdFormat::Rewarded ? "rewarded" : "interstitial";
}

// What the two stand-ins' ad objects share: the listener, the load and the loaded query.
template <class Interface, class Listener>
class SimulatedAd : public Interface {
public:
    // The id is moved into the state, whose type clang-tidy cannot see through the template.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    SimulatedAd(detail::SimulatedNetworkCore& network, AdFormat format, std::string id,
                const char* idWord)
        : network_(&network),
          alive_(network.lifeToken()),
          idWord_(idWord),
          state_(std::make_shared<AdState<Listener>>()) {
        state_->format = format;
        state_->id = std::move(id);
    }

    AdFormat format() const override { return state_->format; }
    void setListener(Listener* listener) override { state_->listener = listener; }
    void registerWith(ObjectHandle owner) override {
        state_->owner = owner;
        state_->registered = true;
    }
    bool isLoaded() const override { return state_->phase == Phase::Loaded; }

protected:
    detail::SimulatedNetworkCore* network() const { return alive_.expired() ? nullptr : network_; }

    void startLoad() {
        detail::SimulatedNetworkCore* net = network();
        if (!net || state_->phase == Phase::Loading) return;
        const std::uint64_t serial = ++state_->loadSerial;
        if (state_->id.empty()) {
            // Asking with no identifier is a settings mistake, so say so where it can be seen.
            net->world().log(engine::LogPriority::Warn,
                             net->name() + ": " + formatWord(state_->format) + " ad has no " +
                                 idWord_ + "; nothing is loaded");
            state_->phase = Phase::Idle;
            emit(*net, state_, [](Listener& l) { l.onFailedToLoad("no identifier"); });
            return;
        }
        const SimulatedNetworkConfig& config = net->config();
        // Drawn when asked, not when answered, so the draws follow the game's own order.
        const bool filled = config.enabled && net->chance(config.fill);
        const std::string why = config.enabled ? "no fill" : "ads are off";
        state_->phase = Phase::Loading;
        net->after(seconds(config.loadDelay),
                   [net, weak = std::weak_ptr<AdState<Listener>>(state_), serial, filled, why] {
                       StatePtr<Listener> s = weak.lock();
                       if (!s || s->loadSerial != serial || s->phase != Phase::Loading) return;
                       s->phase = filled ? Phase::Loaded : Phase::Idle;
                       if (filled)
                           emit(*net, s, [](Listener& l) { l.onLoaded(); });
                       else
                           emit(*net, s, [why](Listener& l) { l.onFailedToLoad(why); });
                   });
    }

    // The network when a loaded ad may be shown now; the ad is spent either way.
    detail::SimulatedNetworkCore* beginShow() {
        detail::SimulatedNetworkCore* net = network();
        if (!net || state_->phase != Phase::Loaded) return nullptr;
        state_->phase = Phase::Used;
        if (!net->config().enabled) return nullptr;
        return net;
    }

    // Opens the view unless the show fails; false when it did.
    bool openView(detail::SimulatedNetworkCore& net, AdViewer::Callbacks callbacks) {
        if (net.chance(net.config().failToShow)) return false;
        AdView view;
        view.network = net.name();
        view.format = state_->format;
        view.length = seconds(net.config().viewLength);
        return net.viewer().open(std::move(view), std::move(callbacks));
    }

    detail::SimulatedNetworkCore* network_;  // not owned; checked through alive_
    std::weak_ptr<const int> alive_;
    const char* idWord_;
    StatePtr<Listener> state_;
};

class SimulatedAdA final : public SimulatedAd<NetworkAAd, NetworkAListener> {
public:
    SimulatedAdA(detail::SimulatedNetworkCore& network, AdFormat format, std::string id)
        : SimulatedAd(network, format, std::move(id), "placement identifier") {}

    const std::string& placementId() const override { return state_->id; }
    void load() override { startLoad(); }

    void show() override {
        detail::SimulatedNetworkCore* net = beginShow();
        if (!net) return;
        using L = NetworkAListener;
        auto weak = std::weak_ptr<AdState<L>>(state_);
        auto alive = alive_;
        AdViewer::Callbacks callbacks;
        callbacks.tapped = [net, weak, alive] {
            StatePtr<L> s = weak.lock();
            if (alive.expired() || !s) return;
            emit(*net, s, [](L& l) { l.onClicked(); });
        };
        callbacks.ended = [net, weak, alive](AdViewEnd how) {
            StatePtr<L> s = weak.lock();
            if (alive.expired() || !s) return;
            if (s->format == AdFormat::Rewarded && how == AdViewEnd::WatchedToEnd) {
                emit(*net, s, [](L& l) { l.onCompleted(); });
                emit(*net, s, [](L& l) { l.onRewardValidated(); });
            }
            if (!net->config().closeNeverComes) emit(*net, s, [](L& l) { l.onClosed(); });
            emit(*net, s, [](L& l) { l.onScreenDestroyed(); });
        };
        // Network A has no event for an ad that would not show: the ad is spent, and silence
        // is all the game hears.
        if (!openView(*net, std::move(callbacks))) return;
        emit(*net, state_, [](L& l) { l.onImpressionLogged(); });
    }
};

class SimulatedAdB final : public SimulatedAd<NetworkBAd, NetworkBListener> {
public:
    SimulatedAdB(SimulatedNetworkB& network, AdFormat format, std::string id)
        : SimulatedAd(network, format, std::move(id), "ad-unit identifier"), b_(&network) {}

    const std::string& adUnitId() const override { return state_->id; }
    void load(const NetworkBRequest& request) override {
        (void)request;
        startLoad();
    }

    void show() override {
        using L = NetworkBListener;
        detail::SimulatedNetworkCore* live = network();
        const bool wasLoaded = state_->phase == Phase::Loaded;
        detail::SimulatedNetworkCore* net = beginShow();
        if (!net) {
            // Rewarded ads say why they did not show; interstitials have no word for it.
            if (live && state_->format == AdFormat::Rewarded)
                emit(*live, state_, [wasLoaded](L& l) {
                    l.onFailedToShow(wasLoaded ? "ads are off" : "the ad is not ready");
                });
            return;
        }
        auto weak = std::weak_ptr<AdState<L>>(state_);
        auto alive = alive_;
        SimulatedNetworkB* b = b_;
        AdViewer::Callbacks callbacks;
        callbacks.tapped = [net, weak, alive] {
            StatePtr<L> s = weak.lock();
            if (alive.expired() || !s || s->format != AdFormat::Interstitial) return;
            emit(*net, s, [](L& l) { l.onLeavingApplication(); });
        };
        callbacks.ended = [net, b, weak, alive](AdViewEnd how) {
            StatePtr<L> s = weak.lock();
            if (alive.expired() || !s) return;
            if (s->format == AdFormat::Rewarded && how == AdViewEnd::WatchedToEnd)
                emit(*net, s, [reward = b->reward()](L& l) { l.onEarnedReward(reward); });
            if (!net->config().closeNeverComes) emit(*net, s, [](L& l) { l.onClosed(); });
        };
        if (!openView(*net, std::move(callbacks))) {
            if (state_->format == AdFormat::Rewarded)
                emit(*net, state_, [](L& l) { l.onFailedToShow("the ad could not be shown"); });
            return;
        }
        emit(*net, state_, [](L& l) { l.onOpening(); });
    }

private:
    SimulatedNetworkB* b_;  // not owned; the same object as network(), checked through it
};

}  // namespace

// ---- The shared core ---------------------------------------------------------------------------

namespace detail {

SimulatedNetworkCore::SimulatedNetworkCore(World& world, std::shared_ptr<AdEventInbox> inbox,
                                           AdViewer& viewer, SimulatedNetworkConfig config,
                                           std::string name, std::uint64_t salt)
    : world_(world),
      inbox_(std::move(inbox)),
      viewer_(viewer),
      config_(config),
      name_(std::move(name)),
      // A chance of its own: ads never shift the draws the game makes from the world's.
      random_(world.seed() ^ salt),
      lifeToken_(std::make_shared<const int>(0)) {}

// The worker joins here, after posting what it still held into the inbox it shares.
SimulatedNetworkCore::~SimulatedNetworkCore() = default;

void SimulatedNetworkCore::input(World& world) {
    const double now = world.realTime();
    // What comes due may schedule more that is due at once (a load answered with no delay).
    for (;;) {
        std::vector<Due> due;
        for (auto it = schedule_.begin(); it != schedule_.end();) {
            if (it->at <= now + kDueSlack) {
                due.push_back(std::move(*it));
                it = schedule_.erase(it);
            } else {
                ++it;
            }
        }
        if (due.empty()) return;
        std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
            return a.at < b.at || (a.at == b.at && a.order < b.order);
        });
        for (Due& d : due)
            d.action();
    }
}

void SimulatedNetworkCore::after(double delay, std::function<void()> action) {
    schedule_.push_back(Due{world_.realTime() + seconds(delay), nextOrder_++, std::move(action)});
}

void SimulatedNetworkCore::report(AdEventInbox::Event event, bool repeatable) {
    const double late = seconds(config_.lateBy);
    if (late > 0.0) {
        after(late, [this, event = std::move(event), repeatable] { post(event, repeatable); });
        return;
    }
    post(std::move(event), repeatable);
}

void SimulatedNetworkCore::post(AdEventInbox::Event event, bool repeatable) {
    const int times = repeatable && config_.duplicateEvents ? 2 : 1;
    // Numbered here, on the frame's thread, whichever thread posts them.
    const std::uint64_t first = nextSequence_;
    nextSequence_ += static_cast<std::uint64_t>(times);
    if (reportOnWorker_) {
        if (!worker_) worker_ = std::make_unique<ReportWorker>();
        worker_->hand([inbox = inbox_, source = name_, event = std::move(event), first, times] {
            for (int i = 0; i < times; ++i)
                inbox->post(AdEventTag{source, first + static_cast<std::uint64_t>(i)}, event);
        });
        return;
    }
    for (int i = 0; i < times; ++i)
        inbox_->post(AdEventTag{name_, first + static_cast<std::uint64_t>(i)}, event);
}

bool SimulatedNetworkCore::chance(double p) {
    if (!(p > 0.0)) return false;
    if (p >= 1.0) return true;
    return random_.range(0.0f, 1.0f) < static_cast<float>(p);
}

void SimulatedNetworkCore::waitForWorker() {
    if (worker_) worker_->waitIdle();
}

std::thread::id SimulatedNetworkCore::workerThread() const {
    return worker_ ? worker_->threadId() : std::thread::id{};
}

}  // namespace detail

// ---- Network A ---------------------------------------------------------------------------------

SimulatedNetworkA::SimulatedNetworkA(World& world, std::shared_ptr<AdEventInbox> inbox,
                                     AdViewer& viewer, SimulatedNetworkConfig config)
    : SimulatedNetworkCore(world, std::move(inbox), viewer, config, "network A",
                           0x6e6574776f726b41ull) {}

std::unique_ptr<NetworkAAd> SimulatedNetworkA::createRewarded(const std::string& placementId) {
    return std::make_unique<SimulatedAdA>(*this, AdFormat::Rewarded, placementId);
}

std::unique_ptr<NetworkAAd> SimulatedNetworkA::createInterstitial(const std::string& placementId) {
    return std::make_unique<SimulatedAdA>(*this, AdFormat::Interstitial, placementId);
}

// ---- Network B ---------------------------------------------------------------------------------

SimulatedNetworkB::SimulatedNetworkB(World& world, std::shared_ptr<AdEventInbox> inbox,
                                     AdViewer& viewer, const SimulatedNetworkBConfig& config)
    : SimulatedNetworkCore(world, std::move(inbox), viewer, config, "network B",
                           0x6e6574776f726b42ull),
      reward_(config.reward) {
    setReportOnWorker(config.reportOnWorkerThread);
}

void SimulatedNetworkB::setConfig(const SimulatedNetworkBConfig& config) {
    SimulatedNetworkCore::setConfig(config);
    reward_ = config.reward;
    setReportOnWorker(config.reportOnWorkerThread);
}

void SimulatedNetworkB::initialise(std::function<void()> completion) {
    initialised_ = true;
    // The completion is an answer, not an event: it comes once however the events are doubled.
    report(
        [done = std::move(completion)] {
            if (done) done();
        },
        false);
}

std::unique_ptr<NetworkBAd> SimulatedNetworkB::createRewarded(const std::string& adUnitId) {
    return std::make_unique<SimulatedAdB>(*this, AdFormat::Rewarded, adUnitId);
}

std::unique_ptr<NetworkBAd> SimulatedNetworkB::createInterstitial(const std::string& adUnitId) {
    return std::make_unique<SimulatedAdB>(*this, AdFormat::Interstitial, adUnitId);
}

// ---- Setup -------------------------------------------------------------------------------------

SimulatedAds addSimulatedAds(World& world, const SimulatedNetworkConfig& networkA,
                             const SimulatedNetworkBConfig& networkB) {
    auto queue = std::make_unique<AdEventQueue>();
    std::shared_ptr<AdEventInbox> inbox = queue->inbox();
    AdViewer& viewer = world.addSystem(std::make_unique<AdViewer>());
    SimulatedNetworkA& a =
        world.addSystem(std::make_unique<SimulatedNetworkA>(world, inbox, viewer, networkA));
    SimulatedNetworkB& b =
        world.addSystem(std::make_unique<SimulatedNetworkB>(world, inbox, viewer, networkB));
    AdEventQueue& q = world.addSystem(std::move(queue));
    world.setService<NetworkA>(&a);
    world.setService<NetworkB>(&b);
    world.setService<AdScreen>(&viewer);
    // Taps and the back key reach the view while it holds the game, never the game beneath.
    ui::UiSystem::of(world).heldEvents = [&viewer](World& w, const input::Event& e) {
        viewer.onHeldEvent(e, w.platform().safeRect());
    };
    return SimulatedAds{viewer, a, b, q};
}

}  // namespace engine::ads
