/*
 * Runs the life of one network A ad at a time for the controllers built on it: create, load, show,
 * let go. The ad's events arrive at a Listener made for that ad, which filters out late and
 * repeated ones through its AdSession before changing the controller or calling its hooks. Letting
 * an ad go marks its session as released and keeps the listener, so that an event still on its way
 * finds a live object and is ignored.
 */
#include "game/ads/network_a_controller.h"

namespace game {

// One per ad, so a late event of an old ad meets that ad's own session and can't change the state
// of the ad that replaced it.
class NetworkAController::Listener final : public engine::ads::NetworkAListener {
public:
    explicit Listener(NetworkAController& owner) : owner_(owner) {}

    AdSession session;

    void onLoaded() override {
        if (skip("loaded")) return;
        // A loaded event after the show would otherwise raise isLoaded again for an ad already
        // used up.
        if (session.shown) return AdSession::ignore(world(), "loaded", "the ad was already shown");
        owner_.isLoaded = true;
        owner_.didClose_ = false;
        world().log(engine::LogPriority::Debug, owner_.texts_.loaded);
    }
    // Only logged: isLoaded is already false from the release before the load, so a show is simply
    // refused.
    void onFailedToLoad(const std::string& error) override {
        if (skip("failed to load")) return;
        world().log(engine::LogPriority::Debug, owner_.texts_.failedToLoad + error);
    }
    void onImpressionLogged() override {
        if (skip("impression")) return;
        world().log(engine::LogPriority::Debug, owner_.texts_.impression);
    }
    void onClicked() override {
        if (skip("clicked")) return;
        world().log(engine::LogPriority::Debug, owner_.texts_.clicked);
    }
    void onCompleted() override {
        if (skip("completed")) return;
        if (session.rewarded) return AdSession::ignore(world(), "completed", "already rewarded");
        // Set before the hook runs, so a repeat arriving during completed() can't pay twice.
        session.rewarded = true;
        owner_.completed();
        if (session.closePending) {
            session.closePending = false;
            owner_.closeAfterReward();
        }
    }
    // The server's verdict is only logged, here and in the next handler; the reward hangs on
    // onCompleted alone.
    void onRewardValidated() override {
        if (skip("validated")) return;
        world().log(engine::LogPriority::Debug, "Rewarded video ad validated by server");
    }
    void onRewardNotValidated() override {
        if (skip("not validated")) return;
        world().log(engine::LogPriority::Debug,
                    "Rewarded video ad not validated, or no response from server");
    }
    void onClosed() override {
        if (skip("closed")) return;
        if (session.closed) return AdSession::ignore(world(), "closed", "already closed");
        session.closed = true;
        if (owner_.format_ == engine::ads::AdFormat::Rewarded && !session.rewarded)
            session.closePending = true;
        if (!session.closePending) owner_.closedFirst();
        world().log(engine::LogPriority::Debug, owner_.texts_.closed);
        owner_.didClose_ = true;
        NetworkAController& owner = owner_;
        owner.release();  // retires this listener; it stays alive until the controller goes
        // By now the ad object is gone and isLoaded is false, so this hook must not use the ad.
        owner.closedLast();
    }
    void onScreenDestroyed() override {
        if (skip("screen destroyed")) return;
        if (owner_.didClose_) return;
        world().log(engine::LogPriority::Debug, owner_.texts_.destroyedWithoutClose);
        world().log(engine::LogPriority::Debug, owner_.texts_.destroyedWithoutClose2);
        owner_.destroyedWithoutClose();
    }

private:
    engine::World& world() const { return owner_.world(); }
    bool skip(const char* event) const { return session.skip(owner_, event); }

    NetworkAController& owner_;
};

NetworkAController::NetworkAController(engine::ads::AdFormat format, const NetworkATexts& texts)
    : format_(format), texts_(texts) {}

// Defined here because destroying the listener pointer needs the full Listener type, which exists
// only in this file.
NetworkAController::~NetworkAController() = default;

void NetworkAController::initialiseNetwork() {
    if (auto* network = world().service<engine::ads::NetworkA>()) network->initialise();
}

// Without the network service the current ad stays as it is. With it, the old ad is let go first,
// so if the network then returns no ad, nothing is left to show.
void NetworkAController::createAndLoad(const std::string& placementId) {
    auto* network = world().service<engine::ads::NetworkA>();
    if (!network) return;
    release();
    std::unique_ptr<engine::ads::NetworkAAd>& ad = adObject();
    ad = format_ == engine::ads::AdFormat::Rewarded ? network->createRewarded(placementId)
                                                    : network->createInterstitial(placementId);
    if (!ad) return;
    listener_ = std::make_unique<Listener>(*this);
    ad->registerWith(object().handle());
    // The listener has to be in place before load, or an event raised during the load would be
    // lost.
    ad->setListener(listener_.get());
    ad->load();
}

bool NetworkAController::showIfLoaded() {
    std::unique_ptr<engine::ads::NetworkAAd>& ad = adObject();
    if (!isLoaded || !ad || !listener_) return false;
    // Both flags change before show, so an event or a second call arriving while it runs already
    // sees the ad as used.
    isLoaded = false;
    listener_->session.shown = true;
    ad->show();
    return true;
}

// May be called with no ad or listener held. The ad goes first; its listener is then moved to
// retired_ rather than destroyed, because the network may still call it.
void NetworkAController::release() {
    adObject().reset();
    if (listener_) {
        listener_->session.released = true;
        retired_.push_back(std::move(listener_));
    }
    isLoaded = false;
}

void NetworkAController::onDestroy() {
    release();
    world().log(engine::LogPriority::Debug, texts_.controllerDestroyed);
}

}  // namespace game
