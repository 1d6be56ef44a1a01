// Room made ahead of play in Box2D's own pools, so that a step, however busy, allocates nothing.
//
// Box2D grows its pools as play needs them: the broad phase's tree of proxies (one a fixture),
// its buffers of the proxies moved in a step and of the pairs they overlap, and the blocks its
// contacts are made of. Each growth is an allocation in the middle of a step. Grown here while
// the level loads, they are large enough from the start for every shipped level several times
// over; a larger level grows them in play as before.
#pragma once

#include <cstddef>

class b2World;

namespace engine::physics {

// Proxies, pairs found in one step, and contacts at once, that a new world has room for.
inline constexpr int kRoomForProxies = 256;
inline constexpr int kRoomForPairs = 1024;
inline constexpr std::size_t kRoomForContacts = 256;

// Grows the broad phase of `world` to hold `proxies` proxies at once and to find `pairs` pairs
// in one step, by filling it and emptying it again. The broad phase must be empty (a new world,
// or one whose every fixture is gone): Box2D's results depend on the ids of the proxies made
// later and on the shape of its tree, and only from an empty tree does this give back both as
// they were. Returns false, and changes nothing, when the broad phase holds a proxy.
bool growBroadPhase(b2World& world, int proxies, int pairs);

// Keeps room in a world's pool of contacts for `spare` more than it holds. The pool only ever
// grows, and where in it a contact lies changes nothing in Box2D's results.
class ContactRoom {
public:
    void keep(b2World& world, std::size_t spare);
    // Contacts the pool is known to hold, made or free.
    std::size_t blocks() const { return blocks_; }

private:
    std::size_t blocks_ = 0;
};

}  // namespace engine::physics
