// Box2D's phase timer, reading no clock.
//
// Box2D times every phase of every step for b2World::GetProfile, which the engine never reads,
// and it has no switch for it: each island it solves reads the clock six times, and every bot
// and every shot in flight is an island of its own, so the reads were a fifth of a busy step.
// These definitions stand in for the shared library's (the program's own definitions of a
// library's functions come first when the library is loaded), so every step, ours or one made
// with raw Box2D calls in the same program, leaves the profile at zero. The file is compiled into
// each program that links the engine rather than into the engine's archive, whose members are only
// taken for symbols the program itself asks for.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
