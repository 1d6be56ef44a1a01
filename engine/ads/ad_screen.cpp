/*
 * Keeps at most one view and carries it from opening to a single ended callback, reached by the
 * countdown or by a close. Taps elsewhere only call the tapped callback and leave the countdown
 * running.
 */
#include "engine/ads/ad_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/world.h"

namespace engine::ads {

bool AdViewer::open(AdView view, Callbacks callbacks) {
    if (current_) return false;
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0 along
    // with negative and infinite lengths.
    if (!(view.length >= 0.0) || std::isinf(view.length)) view.length = 0.0;
    view.elapsed = 0.0;
    current_ = std::move(view);
    callbacks_ = std::move(callbacks);
    return true;
}

void AdViewer::advance(double realDt) {
    if (!current_) return;
    // A negative, NaN or infinite step adds no time, but the end check below still runs.
    if (realDt > 0.0 && !std::isinf(realDt)) current_->elapsed += realDt;
    // A view of no length ends at its first advance, not at open(): the show never reports its
    // end before it returns.
    if (current_->elapsed + 1e-9 >= current_->length) end(AdViewEnd::WatchedToEnd);
}

void AdViewer::tapClose() {
    if (current_) end(AdViewEnd::ClosedEarly);
}

void AdViewer::tapAd() {
    if (current_ && callbacks_.tapped) callbacks_.tapped();
}

void AdViewer::heldInput(World& world) {
    advance(world.unscaledDeltaTime());
}

void AdViewer::onHeldEvent(const input::Event& event, const ScreenRect& safeArea) {
    if (!current_) return;
    if (const auto* p = std::get_if<input::PointerEvent>(&event)) {
        // Acting on the release alone makes a press and its release one tap.
        if (p->phase != input::PointerPhase::Up) return;
        if (adCloseButton(safeArea).contains(p->x, p->y))
            tapClose();
        else
            tapAd();
    } else if (const auto* k = std::get_if<input::KeyEvent>(&event)) {
        if (k->down && (k->key == "Escape" || k->key == "AC Back")) tapClose();
    }
}

AdCloseButton adCloseButton(const ScreenRect& safeArea) {
    const float shorter = static_cast<float>(std::min(safeArea.w, safeArea.h));
    AdCloseButton b;
    // A 1080 by 1920 area at the origin gives size 129.6 and margin 32.4, so x is 918 and y 32.4.
    // Below 400 pixels on the shorter side the 48 pixel minimum applies.
    b.size = std::max(48.0f, 0.12f * shorter);
    const float margin = 0.03f * shorter;
    b.x = static_cast<float>(safeArea.x + safeArea.w) - margin - b.size;
    b.y = static_cast<float>(safeArea.y) + margin;
    return b;
}

void AdViewer::end(AdViewEnd how) {
    // Cleared first: the network may open the next view from the ended callback.
    current_.reset();
    // Moved to a local so that opening another view from the callback cannot replace the function
    // while it runs.
    Callbacks done = std::exchange(callbacks_, {});
    if (done.ended) done.ended(how);
}

}  // namespace engine::ads
