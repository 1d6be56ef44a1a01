// What has happened to one ad object, so that each of its events is acted on at most once.
#pragma once

#include <string>

#include "engine/core/world.h"

namespace game {

// Networks repeat events, deliver them late, or out of order. Per ad object the reward runs at
// most once and the close handling at most once; a close that comes before the reward leaves
// its handling to the reward.
struct AdSession {
    bool shown = false;
    bool rewarded = false;
    bool closed = false;
    bool closePending = false;  // closed before its reward; the reward runs the close handling
    bool released = false;      // the controller let the ad go: nothing more is acted on

    // Logs why an event is not acted on; the controller then does nothing with it. Contract: the
    // ad tests count these "ad event ... ignored: ..." lines in the trace.
    static void ignore(engine::World& world, const std::string& event, const char* why) {
        world.log(engine::LogPriority::Debug, "ad event \"" + event + "\" ignored: " + why);
    }

    // True (and logged) for an event of an ad the controller has let go, or of a controller
    // whose scene has ended: nothing is done with it.
    bool skip(const engine::Behaviour& controller, const char* event) const {
        if (!controller.object().handle().get()) {
            ignore(controller.world(), event, "its scene has ended");
            return true;
        }
        if (released) {
            ignore(controller.world(), event, "the ad was released");
            return true;
        }
        return false;
    }
};

}  // namespace game
