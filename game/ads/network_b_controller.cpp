/*
 * Runs one network-B ad from creation to release on behalf of a derived controller. createAndLoad
 * drops the previous ad, puts a new one in the derived class's own field and attaches a fresh
 * Listener; the library's events go through that Listener, whose AdSession can have them skipped,
 * and from there to the controller's hooks. showIfLoaded marks the session as shown, so another ad
 * has to be loaded before anything can be shown again. Listeners of released ads are kept until
 * the controller goes.
 */
#include "game/ads/network_b_controller.h"

namespace game {

namespace {

bool rewarded(engine::ads::AdFormat format) {
    return format == engine::ads::AdFormat::Rewarded;
}

}  // namespace

// The log lines of network B differ between rewarded ads and interstitials. Contract: tests look
// for them in the trace (tests/game/ads_test.cpp), and so do the rewarded ones in rewarded_b.cpp.
class NetworkBController::Listener final : public engine::ads::NetworkBListener {
public:
    explicit Listener(NetworkBController& owner) : owner_(owner) {}

    AdSession session;

    void onLoaded() override {
        if (skip("loaded")) return;
        // A loaded event after the show would announce a used ad to the controller as ready.
        if (session.shown) return AdSession::ignore(world(), "loaded", "the ad was already shown");
        world().log(engine::LogPriority::Debug, rewardedAd()
                                                    ? "HandleRewardedAdLoaded event received"
                                                    : "HandleAdLoaded event received");
        owner_.loaded();
    }
    void onFailedToLoad(const std::string& message) override {
        if (skip("failed to load")) return;
        world().log(engine::LogPriority::Debug,
                    (rewardedAd() ? "HandleRewardedAdFailedToLoad event received with message: "
                                  : "HandleFailedToReceiveAd event received with message: ") +
                        message);
    }
    void onOpening() override {
        if (skip("opening")) return;
        world().log(engine::LogPriority::Debug, rewardedAd()
                                                    ? "HandleRewardedAdOpening event received"
                                                    : "HandleAdOpened event received");
    }
    void onFailedToShow(const std::string& message) override {
        if (skip("failed to show")) return;
        world().log(engine::LogPriority::Debug,
                    "HandleRewardedAdFailedToShow event received with message: " + message);
    }
    void onEarnedReward(const engine::ads::NetworkBReward& reward) override {
        if (skip("earned reward")) return;
        if (session.rewarded)
            return AdSession::ignore(world(), "earned reward", "already rewarded");
        session.rewarded = true;
        owner_.earned(reward);
        // The close came first, so its handling waited: closed sets closePending, and this later
        // reward pays out, then runs closeAfterReward. Clearing the flag beforehand keeps that to
        // one run.
        if (session.closePending) {
            session.closePending = false;
            owner_.closeAfterReward();
        }
    }
    void onClosed() override {
        if (skip("closed")) return;
        if (session.closed) return AdSession::ignore(world(), "closed", "already closed");
        // The session is updated before the hook, because closed() may start the next load, which
        // retires this listener while the call is still running.
        session.closed = true;
        if (rewardedAd() && !session.rewarded) session.closePending = true;
        owner_.closed();
    }
    void onLeavingApplication() override {
        if (skip("leaving the application")) return;
        world().log(engine::LogPriority::Debug, "HandleAdLeavingApplication event received");
    }

private:
    engine::World& world() const { return owner_.world(); }
    bool rewardedAd() const { return rewarded(owner_.format_); }
    bool skip(const char* event) const { return session.skip(owner_, event); }

    NetworkBController& owner_;
};

NetworkBController::NetworkBController(engine::ads::AdFormat format) : format_(format) {}

// Defined here because destroying the listener pointers needs the complete Listener type, which
// the header only declares.
NetworkBController::~NetworkBController() = default;

void NetworkBController::createAndLoad(const std::string& adUnitId) {
    auto* network = world().service<engine::ads::NetworkB>();
    if (!network) return;
    // Without the network service the current ad stays as it was; from here on it is gone, even if
    // creation yields null.
    destroyAd();
    std::unique_ptr<engine::ads::NetworkBAd>& ad = adObject();
    ad = rewarded(format_) ? network->createRewarded(adUnitId)
                           : network->createInterstitial(adUnitId);
    if (!ad) return;
    listener_ = std::make_unique<Listener>(*this);
    ad->registerWith(object().handle());
    // The listener is attached before load, so that events raised during the load have somewhere
    // to go.
    ad->setListener(listener_.get());
    ad->load(engine::ads::NetworkBRequest{});
}

bool NetworkBController::adLoaded() {
    std::unique_ptr<engine::ads::NetworkBAd>& ad = adObject();
    return ad && listener_ && !listener_->session.shown && ad->isLoaded();
}

bool NetworkBController::showIfLoaded() {
    if (!adLoaded()) return false;
    // Marked before show(), so an event raised from inside it already finds the ad used.
    listener_->session.shown = true;
    adObject()->show();
    return true;
}

void NetworkBController::destroyAd() {
    // The ad goes while the listener it points to is still alive. The listener is then moved, not
    // freed, since this call can come from one of its own events. A second call finds both
    // pointers empty and changes nothing.
    adObject().reset();
    if (listener_) {
        listener_->session.released = true;
        retired_.push_back(std::move(listener_));
    }
}

}  // namespace game
