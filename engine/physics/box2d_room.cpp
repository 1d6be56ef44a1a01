#include "engine/physics/box2d_room.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

namespace engine::physics {

namespace {

// The pairs found while growing are nobody's contacts.
struct NoContacts {
    void AddPair(void*, void*) {}
};

b2AABB boxAt(float x) {
    b2AABB box;
    box.lowerBound.Set(x, 0.0f);
    box.upperBound.Set(x + 1.0f, 1.0f);
    return box;
}

}  // namespace

bool growBroadPhase(b2World& world, int proxies, int pairs) {
    // The world hands out its contact manager read-only; the broad phase's own public calls are
    // what grow it, on a world that is not const.
    auto& broadPhase = const_cast<b2BroadPhase&>(world.GetContactManager().m_broadPhase);
    if (broadPhase.GetProxyCount() != 0) return false;

    // A cluster of n proxies on one spot overlap in n(n-1)/2 pairs; the rest stand apart, each
    // clear of every other, so the step below finds no more pairs than asked for.
    int cluster = 1;
    while (cluster * (cluster - 1) / 2 < pairs)
        ++cluster;
    const int count = std::max(proxies, cluster);
    std::vector<int32> made;
    made.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        made.push_back(broadPhase.CreateProxy(
            boxAt(i < cluster ? 0.0f : 10.0f * static_cast<float>(i)), nullptr));
    // Every proxy just made is in the move buffer; pairing them fills the pair buffer, and
    // leaves both buffers empty, as a step does.
    NoContacts none;
    broadPhase.UpdatePairs(&none);

    // Proxies made in an empty tree take a leaf node each and, past the first, an inner node.
    // Taken out last first, they give the nodes back so that the free list holds the same leaf
    // nodes in the same places as before, the inner ones only changed places among themselves.
    // Later proxies then get the ids they would have got, and trees that differ only in which
    // inner node is which have the same shape: queries meet the proxies in the same order.
    for (auto id = made.rbegin(); id != made.rend(); ++id)
        broadPhase.DestroyProxy(*id);
    return true;
}

void ContactRoom::keep(b2World& world, std::size_t spare) {
    const auto inUse = static_cast<std::size_t>(std::max(world.GetContactCount(), 0));
    if (inUse + spare <= blocks_) return;
    // The world's block allocator gives every contact its block; blocks freed stay in its pool
    // for the contacts to come.
    b2BlockAllocator& blocks = *world.GetContactManager().m_allocator;
    constexpr auto kContactSize = static_cast<int32>(sizeof(b2Contact));
    std::vector<void*> taken(spare);
    for (void*& block : taken)
        block = blocks.Allocate(kContactSize);
    for (auto block = taken.rbegin(); block != taken.rend(); ++block)
        blocks.Free(*block, kContactSize);
    blocks_ = inUse + spare;
}

}  // namespace engine::physics
