// Ad networks that load and report only when a test says so, in any order, through the world's
// ad event queue: what the game's ad controllers hear, when and how often is up to the test.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/ad_event_queue.h"
#include "engine/ads/network_a.h"
#include "engine/ads/network_b.h"
#include "engine/core/world.h"

namespace adscript {

using engine::ads::AdFormat;

// What a queued event needs to know about an ad when it is finally delivered. It is kept apart
// from the ad so that the event can hold it weakly and notice that the ad has been destroyed.
template <class Listener>
struct Slot {
    Listener* listener = nullptr;
    engine::ObjectHandle owner;
    // Tells an ad that was never tied to an object from one whose object is gone; without it, the
    // empty handle of an unregistered ad would block its events.
    bool registered = false;
};

// One ad object of either network.
template <class Interface, class Listener>
class ScriptedAd : public Interface {
public:
    ScriptedAd(engine::ads::AdEventQueue& queue, AdFormat format, std::string id)
        : queue_(queue), format_(format), id_(std::move(id)) {}

    AdFormat format() const override { return format_; }
    void setListener(Listener* l) override { slot_->listener = l; }
    void registerWith(engine::ObjectHandle owner) override {
        slot_->owner = owner;
        slot_->registered = true;
    }
    // An ad serves one showing: once used it counts as not loaded, even though loaded stays true.
    bool isLoaded() const override { return loaded && !used; }
    void show() override {
        // A call before the fill, or a second call, changes nothing, so shows counts accepted
        // showings and does not go above 1.
        if (!isLoaded()) return;
        used = true;
        ++shows;
    }
    const std::string& id() const { return id_; }

    // The event reaches the listener at the next drain, unless the ad or its object is gone
    // by then, as a well-behaved library does.
    void report(std::function<void(Listener&)> event) {
        // The checks run at the drain, not at the post, so a listener cleared or an owner
        // destroyed in between silences the event, and a listener replaced in between is the one
        // that hears it.
        queue_.post([weak = std::weak_ptr<Slot<Listener>>(slot_), event] {
            auto s = weak.lock();
            if (!s || !s->listener) return;
            if (s->registered && !s->owner.get()) return;
            event(*s->listener);
        });
    }
    // As a careless library does: to the listener whatever became of the ad.
    void reportRegardless(std::function<void(Listener&)> event) {
        // The listener is read now and captured as a plain pointer, so clearing it or destroying
        // the ad later does not stop the event. A listener must be set when this is called and
        // must still exist at the drain.
        Listener* l = slot_->listener;
        queue_.post([l, event] { event(*l); });
    }

    bool loadAsked = false;
    bool loaded = false;
    bool used = false;
    int shows = 0;

protected:
    // Held by reference: the queue must outlive the ad.
    engine::ads::AdEventQueue& queue_;
    AdFormat format_;
    std::string id_;
    // The ad holds the only lasting reference, so the weak pointers in queued events expire when
    // the ad is destroyed.
    std::shared_ptr<Slot<Listener>> slot_ = std::make_shared<Slot<Listener>>();
};

class AdA final : public ScriptedAd<engine::ads::NetworkAAd, engine::ads::NetworkAListener> {
public:
    // The network may go before the world that holds its ads.
    AdA(const std::shared_ptr<std::vector<AdA*>>& live, engine::ads::AdEventQueue& queue,
        AdFormat format, std::string id)
        : ScriptedAd(queue, format, std::move(id)), live_(live) {
        // The list holds plain pointers and owns nothing. An ad is in it from its constructor to
        // its destructor, so a test sees only ads that still exist.
        live->push_back(this);
    }
    ~AdA() override {
        // If the network went first, its list is gone and there is nothing to leave. Otherwise the
        // constructor has put this ad in the list, so the search finds it.
        if (auto live = live_.lock()) live->erase(std::find(live->begin(), live->end(), this));
    }
    const std::string& placementId() const override { return id_; }
    // Only notes the request. Nothing loads until the test calls fill(), which lets it choose
    // when, or whether, the ad arrives.
    void load() override { loadAsked = true; }
    void fill() {
        // isLoaded() turns true at once, while the listener hears onLoaded only at the next drain.
        loaded = true;
        report([](auto& l) { l.onLoaded(); });
    }

private:
    std::weak_ptr<std::vector<AdA*>> live_;
};

class AdB final : public ScriptedAd<engine::ads::NetworkBAd, engine::ads::NetworkBListener> {
public:
    // The network may go before the world that holds its ads.
    AdB(const std::shared_ptr<std::vector<AdB*>>& live, engine::ads::AdEventQueue& queue,
        AdFormat format, std::string id)
        : ScriptedAd(queue, format, std::move(id)), live_(live) {
        // Keeps the same kind of list as the other network's ads, with the same weak link back to
        // it.
        live->push_back(this);
    }
    ~AdB() override {
        if (auto live = live_.lock()) live->erase(std::find(live->begin(), live->end(), this));
    }
    const std::string& adUnitId() const override { return id_; }
    // The request's contents are ignored; a test can see only that a load was asked for.
    void load(const engine::ads::NetworkBRequest&) override { loadAsked = true; }
    void fill() {
        loaded = true;
        report([](auto& l) { l.onLoaded(); });
    }

private:
    std::weak_ptr<std::vector<AdB*>> live_;
};

template <class Ad>
struct Ads {
    std::shared_ptr<std::vector<Ad*>> list = std::make_shared<std::vector<Ad*>>();
    // Another name for *list, so it must stay declared after list, which has to be initialised
    // first.
    std::vector<Ad*>& live = *list;
    // Counts every ad ever made, including those already destroyed, so it can be larger than
    // live.size().
    int created = 0;
    // The newest live ad of that format, or nullptr.
    Ad* latest(AdFormat format) const {
        // New ads are added at the back and removals keep the order, so searching from the back
        // finds the newest first.
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            if ((*it)->format() == format) return *it;
        return nullptr;
    }
};

class NetworkA final : public engine::ads::NetworkA {
public:
    explicit NetworkA(engine::ads::AdEventQueue& queue) : queue_(queue) {}
    // Counted rather than flagged, so a test can tell a repeated initialisation from a single one.
    void initialise() override { ++initialisations; }
    bool initialised() const override { return initialisations > 0; }
    std::unique_ptr<engine::ads::NetworkAAd> createRewarded(const std::string& id) override {
        return make(AdFormat::Rewarded, id);
    }
    std::unique_ptr<engine::ads::NetworkAAd> createInterstitial(const std::string& id) override {
        return make(AdFormat::Interstitial, id);
    }
    AdA* rewarded() const { return ads.latest(AdFormat::Rewarded); }
    AdA* interstitial() const { return ads.latest(AdFormat::Interstitial); }

    Ads<AdA> ads;
    int initialisations = 0;

private:
    // The caller owns the returned ad; the test reaches it through the list, so a pointer from
    // rewarded() or interstitial() is good only while the game keeps that ad.
    std::unique_ptr<engine::ads::NetworkAAd> make(AdFormat format, const std::string& id) {
        ++ads.created;
        return std::make_unique<AdA>(ads.list, queue_, format, id);
    }
    engine::ads::AdEventQueue& queue_;
};

class NetworkB final : public engine::ads::NetworkB {
public:
    explicit NetworkB(engine::ads::AdEventQueue& queue) : queue_(queue) {}
    void initialise(std::function<void()> completion) override {
        ++initialisations;
        // The completion waits for the next drain, although initialised() already returns true.
        // Code that waits for the completion and code that asks initialised() therefore see the
        // network ready at different moments.
        queue_.post([completion] {
            if (completion) completion();
        });
    }
    bool initialised() const override { return initialisations > 0; }
    std::unique_ptr<engine::ads::NetworkBAd> createRewarded(const std::string& id) override {
        return make(AdFormat::Rewarded, id);
    }
    std::unique_ptr<engine::ads::NetworkBAd> createInterstitial(const std::string& id) override {
        return make(AdFormat::Interstitial, id);
    }
    AdB* rewarded() const { return ads.latest(AdFormat::Rewarded); }
    AdB* interstitial() const { return ads.latest(AdFormat::Interstitial); }

    Ads<AdB> ads;
    int initialisations = 0;

private:
    std::unique_ptr<engine::ads::NetworkBAd> make(AdFormat format, const std::string& id) {
        ++ads.created;
        return std::make_unique<AdB>(ads.list, queue_, format, id);
    }
    engine::ads::AdEventQueue& queue_;
};

// Both scripted networks and the queue, as a world's services.
struct ScriptedNetworks {
    // The world owns the queue, while the two networks live in this object and the world is given
    // only their addresses. The queue is declared first because both networks are built from it.
    explicit ScriptedNetworks(engine::World& world)
        : queue(world.addSystem(std::make_unique<engine::ads::AdEventQueue>())),
          a(queue),
          b(queue) {
        // The interface is named as the template argument so that the scripted network is
        // registered under the type the game asks for, not under its own.
        world.setService<engine::ads::NetworkA>(&a);
        world.setService<engine::ads::NetworkB>(&b);
    }
    engine::ads::AdEventQueue& queue;
    NetworkA a;
    NetworkB b;
};

}  // namespace adscript
