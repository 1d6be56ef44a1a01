// Ad network A: ads are named by placement identifiers. Its library loads an ad object, says
// whether it is loaded, shows it, and reports what happened through a listener.
//
// Every listener call runs on the frame's thread during the frame's input step (AdEventQueue),
// never inside load() or show() and never on the library's own thread.
#pragma once

#include <memory>
#include <string>

#include "engine/ads/ad_format.h"
#include "engine/core/handle.h"

namespace engine::ads {

// What network A reports about one ad object. Rewarded ads report every event; interstitials
// report all but completed and the two validation answers.
class NetworkAListener {
public:
    virtual ~NetworkAListener() = default;
    virtual void onLoaded() {}
    virtual void onFailedToLoad(const std::string& error) { (void)error; }
    // The ad came on screen.
    virtual void onImpressionLogged() {}
    virtual void onClicked() {}
    // Rewarded only: watched to the end; the reward is due.
    virtual void onCompleted() {}
    // Rewarded only: the network's server confirmed the reward, or did not answer in time.
    virtual void onRewardValidated() {}
    virtual void onRewardNotValidated() {}
    // The player closed the ad screen normally.
    virtual void onClosed() {}
    // The ad screen went away; after onClosed, or alone when the screen died without a close.
    virtual void onScreenDestroyed() {}
};

class NetworkAAd {
public:
    virtual ~NetworkAAd() = default;  // releases the ad: nothing more is reported for it
    virtual AdFormat format() const = 0;
    virtual const std::string& placementId() const = 0;

    // Not owned; must outlive the ad or be replaced first. Events of an ad without a listener
    // are dropped.
    virtual void setListener(NetworkAListener* listener) = 0;
    // Events reach the listener only while this object is alive (not removed): a controller's
    // events stop with its scene object even when the ad object lingers.
    virtual void registerWith(ObjectHandle owner) = 0;

    // Asks for an ad; answered with onLoaded or onFailedToLoad.
    virtual void load() = 0;
    // A loaded ad that has not been shown yet.
    virtual bool isLoaded() const = 0;
    // Shows a loaded ad (and uses it up); does nothing for one that is not loaded.
    virtual void show() = 0;
};

class NetworkA {
public:
    virtual ~NetworkA() = default;
    // Safe to ask more than once; network A answers nothing.
    virtual void initialise() = 0;
    virtual bool initialised() const = 0;
    virtual std::unique_ptr<NetworkAAd> createRewarded(const std::string& placementId) = 0;
    virtual std::unique_ptr<NetworkAAd> createInterstitial(const std::string& placementId) = 0;
};

}  // namespace engine::ads
