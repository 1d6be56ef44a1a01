// Box2D's phase timer, reading no clock.
//
// Box2D times every phase of every step for b2World::GetProfile, which the engine never reads,
// and it has no switch for it: each island it solves reads the clock six times, and every bot
// and every shot in flight is an island of its own, so the reads were a fifth of a busy step.
// These definitions stand in for the library's (the program's own definitions of a library's
// functions come first when the library is loaded), so every step, ours or one made with raw
// Box2D calls in the same program, leaves the profile at zero. The file is compiled into each
// program that links the engine rather than into the engine's archive, whose members are only
// taken for symbols the program itself asks for.
//
// Where it takes effect: a shared Box2D whose calls to its own functions go through the symbol
// table (Debian's), and a static one (the web build's): the program defines every symbol of the
// library's timer file, so the linker never takes that file from the archive. Where it does not:
// a shared Box2D linked with -Bsymbolic or built with -fno-semantic-interposition or hidden
// symbols binds its own calls inside the library, and one built with LTO may inline its timer
// into the step; the steps then read the clock again, silently. Box2DClock.StepsReadNoClock
// (tests/physics, run natively and as WebAssembly) notices: the profile of a busy step is no
// longer zero.
//
// The timer's fields differ by platform and by Box2D version (2.4.1's header gives __linux__
// and __APPLE__ their fields and the web none; later ones add __EMSCRIPTEN__; Android's compiler
// defines __linux__), so nothing here names them: the constructor leaves them as they are, and
// nothing reads them. The file compiles the same for Linux, the web and Android.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
