// Timers of the game's cadences: stamp a moment, later read a field of the elapsed interval.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/world.h"

namespace game::timer {

// Stamps are taken on the monotonic clock, not the wall clock: a clock set back (daylight saving,
// the player) would otherwise make every interval negative and stall each cadence until the wall
// clock caught up again.
inline engine::Instant stamp(const engine::World& world) {
    return world.clock().monotonicNow();
}
inline engine::Interval since(const engine::World& world, engine::Instant stamped) {
    return world.clock().monotonicNow() - stamped;
}
// The millisecond field (0..999) of the time since `stamped`; it wraps every second.
inline int millisecondField(const engine::World& world, engine::Instant stamped) {
    return since(world, stamped).millisecondField();
}
// The seconds field (0..59) of the time since `stamped`; it wraps every minute.
inline int secondField(const engine::World& world, engine::Instant stamped) {
    return since(world, stamped).secondField();
}

// While a panel holds scaled time at 0 the frame ticks still run, but nothing may fire, throw
// or launch: what left would wait frozen at the gun and land all at once on Continue.
inline bool scaledTimeFrozen(const engine::World& world) {
    return world.timeScale() == 0.0;
}

}  // namespace game::timer
