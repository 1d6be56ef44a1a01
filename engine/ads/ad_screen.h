// The ad on screen: a full-screen view with a countdown and a close button, shown by the
// simulated networks and drawn by the game. It knows nothing of how it is drawn.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/ads/ad_format.h"
#include "engine/core/system.h"
#include "engine/input/events.h"
#include "engine/platform/platform.h"

namespace engine::ads {

// What is on screen, for drawing.
struct AdView {
    std::string network;  // "network A" or "network B"
    AdFormat format = AdFormat::Interstitial;
    double length = 0.0;   // seconds of real time
    double elapsed = 0.0;  // seconds of real time so far

    double remaining() const { return length > elapsed ? length - elapsed : 0.0; }
};

// Where the view's close button sits, in pixels from the top left: a square in the top-right
// corner of the screen's safe area (clear of a notch and rounded corners), big enough for a
// thumb.
struct AdCloseButton {
    float x = 0, y = 0, size = 0;
    bool contains(float px, float py) const {
        return px >= x && px <= x + size && py >= y && py <= y + size;
    }
};
AdCloseButton adCloseButton(const ScreenRect& safeArea);

// How a view ended.
enum class AdViewEnd {
    WatchedToEnd,  // the countdown ran out
    ClosedEarly,   // the close button before the end: nothing is earned
};

// What the program's loop reads each turn. On a phone an ad covers the game and holds it: while
// viewing() the loop runs no world frames, holds every sound (Platform::pauseSounds) and hands
// the turn's real time to advance() instead, so the countdown goes on while the game stands.
class AdScreen {
public:
    virtual ~AdScreen() = default;
    virtual bool viewing() const = 0;
    // Empty when no ad is on screen.
    virtual std::optional<AdView> view() const = 0;
    virtual void advance(double realDt) = 0;
    // The player's taps on the view.
    virtual void tapClose() = 0;
    virtual void tapAd() = 0;
};

// The one ad view of the program; both networks show through it, one ad at a time.
//
// As a system it holds the world's frames while an ad is on screen (the game behind stands
// still and its sounds are held, as on a phone) and advances the view by each held frame's
// real step. A loop that holds frames itself calls advance() instead, never both, so the
// countdown counts each real second once.
class AdViewer final : public System, public AdScreen {
public:
    struct Callbacks {
        std::function<void(AdViewEnd)> ended;
        std::function<void()> tapped;
    };

    // False (and nothing changes) while another ad is on screen.
    bool open(AdView view, Callbacks callbacks);

    bool viewing() const override { return current_.has_value(); }
    std::optional<AdView> view() const override { return current_; }
    void advance(double realDt) override;
    void tapClose() override;
    void tapAd() override;

    bool holdsFrames(const World& world) const override {
        (void)world;
        return viewing();
    }
    void heldInput(World& world) override;
    // A tap (pointer up) on the close button closes, anywhere else taps the ad; Escape or the
    // phone's back key closes.
    void onHeldEvent(const input::Event& event, const ScreenRect& safeArea);

private:
    void end(AdViewEnd how);

    std::optional<AdView> current_;
    Callbacks callbacks_;
};

}  // namespace engine::ads
