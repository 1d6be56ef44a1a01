// What every controller of a network-B ad does alike: one ad object at a time, its events
// logged and acted on at most once, and a shown ad never offered again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/network_b.h"
#include "engine/core/world.h"
#include "game/ads/ad_session.h"

namespace game {

class NetworkBController : public engine::Behaviour {
protected:
    explicit NetworkBController(engine::ads::AdFormat format);
    ~NetworkBController() override;

    virtual std::unique_ptr<engine::ads::NetworkBAd>& adObject() = 0;

    // A new ad for the ad unit, its events heard here, loading with the default request. The
    // ad it replaces is destroyed.
    void createAndLoad(const std::string& adUnitId);
    // The ad's own loaded query, and false once this ad was shown: a used ad is not ready.
    bool adLoaded();
    // Shows the ad when adLoaded(); false when there was nothing to show.
    bool showIfLoaded();
    void destroyAd();

    // Each runs at most once per ad object.
    virtual void loaded() {}
    virtual void earned(const engine::ads::NetworkBReward& reward) { (void)reward; }
    virtual void closed() {}
    // The reward arrived after the close: the close's handling, left for it, runs now.
    virtual void closeAfterReward() {}

public:
    void onDestroy() override { destroyAd(); }

private:
    class Listener;
    friend class Listener;

    engine::ads::AdFormat format_;
    std::unique_ptr<Listener> listener_;
    std::vector<std::unique_ptr<Listener>> retired_;
};

}  // namespace game
