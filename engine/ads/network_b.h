// Ad network B: ads are named by ad-unit identifiers. Its library is initialised once with a
// completion, loads an ad object with a request, answers a loaded query on the object, shows
// it, and reports what happened through a listener.
//
// Every listener call and the initialisation's completion run on the frame's thread during the
// frame's input step (AdEventQueue), even though the library reports on a thread of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ads/ad_format.h"
#include "engine/core/handle.h"

namespace engine::ads {

// What network B says a watched rewarded ad earned. The game grants its own reward; these are
// for the log.
struct NetworkBReward {
    std::string type;
    double amount = 0.0;
};

// Options of a load; the game only ever sends the default one.
struct NetworkBRequest {};

// What network B reports about one ad object. Rewarded ads report loaded, failed to load,
// opening, failed to show, earned reward and closed; interstitials report loaded, failed to
// load, opening, closed and leaving the application.
class NetworkBListener {
public:
    virtual ~NetworkBListener() = default;
    virtual void onLoaded() {}
    virtual void onFailedToLoad(const std::string& message) { (void)message; }
    // The ad screen opened.
    virtual void onOpening() {}
    // Rewarded only.
    virtual void onFailedToShow(const std::string& message) { (void)message; }
    // Rewarded only: watched far enough to earn the reward.
    virtual void onEarnedReward(const NetworkBReward& reward) { (void)reward; }
    virtual void onClosed() {}
    // Interstitial only: the player followed the ad out of the game.
    virtual void onLeavingApplication() {}
};

class NetworkBAd {
public:
    virtual ~NetworkBAd() = default;  // destroys the ad: nothing more is reported for it
    virtual AdFormat format() const = 0;
    virtual const std::string& adUnitId() const = 0;

    // Not owned; must outlive the ad or be replaced first. Events of an ad without a listener
    // are dropped.
    virtual void setListener(NetworkBListener* listener) = 0;
    // Events reach the listener only while this object is alive (not removed).
    virtual void registerWith(ObjectHandle owner) = 0;

    // Answered with onLoaded or onFailedToLoad.
    virtual void load(const NetworkBRequest& request) = 0;
    // The ad object's own loaded query: a loaded ad that has not been shown yet.
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

class NetworkB {
public:
    virtual ~NetworkB() = default;
    // `completion` runs once per call, at a drain of the event queue.
    virtual void initialise(std::function<void()> completion) = 0;
    virtual bool initialised() const = 0;
    virtual std::unique_ptr<NetworkBAd> createRewarded(const std::string& adUnitId) = 0;
    virtual std::unique_ptr<NetworkBAd> createInterstitial(const std::string& adUnitId) = 0;
};

}  // namespace engine::ads
