// Our layer's view of Box2D's fixtures: the collider behind each, their filters, a query.
#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "engine/physics/body.h"

namespace engine::physics {

inline Collider* colliderOf(const b2Fixture* f) {
    // Box2D keeps a fixture's user data as an integer, reached only through a mutable fixture;
    // the pointer it holds was ours.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

inline bool filtersMeet(const b2Fixture* a, const b2Fixture* b) {
    const b2Filter& fa = a->GetFilterData();
    const b2Filter& fb = b->GetFilterData();
    return (fa.maskBits & fb.categoryBits) != 0 && (fb.maskBits & fa.categoryBits) != 0;
}

// Collects every fixture whose box overlaps the query's.
class FixtureList final : public b2QueryCallback {
public:
    explicit FixtureList(std::vector<b2Fixture*>& found) : found_(found) {}
    bool ReportFixture(b2Fixture* fixture) override {
        found_.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& found_;
};

}  // namespace engine::physics
