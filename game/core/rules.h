// The game's deliberate rules that read as oddities, each with the reason it holds.
#pragma once

#include <cstdint>

#include "engine/core/clock.h"
#include "engine/core/saturate.h"
#include "game/core/weapon.h"

namespace game::rules {

// The timers' own rules (stamps on the monotonic clock, nothing fires while scaled time is
// frozen) are with the timers in game/core/timer.h.

// Timers read the clock face, not the whole interval: a gun's cadence, a bomb's fuse, a rocket's
// steering step and the objective's blast have passed when the millisecond field of the time
// since their stamp is past them. The field wraps every second, so 1.2 s after a shot reads as
// 200 ms and the gun waits again, and a bomb whose frames step over the fuse's window (a field
// of 951 to 999) waits another second. Every level's pace, and its state hash, rests on this.
inline bool millisecondFieldPast(engine::Interval since, int ms) {
    return since.millisecondField() > ms;
}

// The slower timers (the defeat panel, a bot's walk) read the seconds field, which wraps every
// minute, for the same reason.
inline bool secondFieldReached(engine::Interval since, int seconds) {
    return since.secondField() >= seconds;
}

// Gold collected in a level run is banked into "Gem" once per run, whoever asks first (the
// defeat, Home, Next), and only its whole part: the same run must not pay twice when the player
// leaves by two doors. The once-ness is `PlayerMainController::bankGold()`'s.
inline std::int32_t bankedGold(float collected) {
    return engine::sat::truncToInt32(collected);
}

// The doubling ad adds twice the collected gold once more, on top of what was banked (three times
// in all, not twice): the banked gold is never taken back, and the ad pays its own reward.
// Also once per run, by `PlayerMainController::bankDoubledGold()`.
inline std::int32_t doubledGold(float collected) {
    return engine::sat::truncToInt32(2.0 * static_cast<double>(collected));
}

// A shot's damage is read from the soldier when it lands, not when it left: twice the rifle's
// damage while the pistol is held, so a rifle shot still in flight when the soldier switches to
// the pistol hurts twice too: shots carry no damage of their own.
inline std::int32_t shotDamage(Weapon held, std::int32_t rifleDamage) {
    return held == Weapon::Pistol ? engine::sat::twice(rifleDamage) : rifleDamage;
}

// Small deflections of the move stick are boosted, not cut: inside the band an axis is multiplied
// by five, so a light touch already walks; past the band it is taken as it is.
inline float shapeMoveAxis(float axis, float band) {
    if (axis >= band || axis <= -band) return axis;
    return 5.0f * axis;
}

}  // namespace game::rules
