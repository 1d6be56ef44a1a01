// What every controller of a network-A ad does alike: one ad object at a time, its events
// logged in the controller's words and acted on at most once, the ad released with the scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/network_a.h"
#include "engine/core/world.h"
#include "game/ads/ad_session.h"

namespace game {

// The log lines of one kind of network-A controller.
struct NetworkATexts {
    const char* loaded;
    const char* failedToLoad;  // followed by the error
    const char* impression;
    const char* clicked;
    const char* closed;
    const char* destroyedWithoutClose;
    const char* destroyedWithoutClose2;
    const char* controllerDestroyed;
};

class NetworkAController : public engine::Behaviour {
public:
    // An ad is ready to show.
    bool isLoaded = false;

    void onDestroy() override;

protected:
    NetworkAController(engine::ads::AdFormat format, const NetworkATexts& texts);
    ~NetworkAController() override;

    // The controller's own field that holds the ad object.
    virtual std::unique_ptr<engine::ads::NetworkAAd>& adObject() = 0;

    // Asks network A to initialise itself (when the controller's object is made).
    void initialiseNetwork();
    // A new ad for the placement, its events heard here, and a load asked for.
    void createAndLoad(const std::string& placementId);
    // When isLoaded: shows the ad and clears isLoaded. False when there was nothing to show.
    bool showIfLoaded();
    // Disposes of the ad object; its late events are ignored.
    void release();
    bool didClose() const { return didClose_; }

    // What a kind of controller adds to the events (run once per ad object each).
    virtual void completed() {}
    // Before the closed event's own steps; for a rewarded ad not rewarded yet, left to the reward.
    virtual void closedFirst() {}
    virtual void closedLast() {}  // after them, the ad already released
    virtual void destroyedWithoutClose() {}
    // The reward arrived after the close: the close's handling, left for it, runs now.
    virtual void closeAfterReward() {}

private:
    class Listener;
    friend class Listener;

    engine::ads::AdFormat format_;
    const NetworkATexts& texts_;
    bool didClose_ = false;
    std::unique_ptr<Listener> listener_;
    // Listeners of released ads stay until the controller goes, in case their library still
    // reports something for them.
    std::vector<std::unique_ptr<Listener>> retired_;
};

}  // namespace game
