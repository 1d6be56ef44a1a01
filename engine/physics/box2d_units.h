// Conversions between world units and degrees and Box2D's metres and radians.
#pragma once

#include <box2d/box2d.h>

#include <numbers>

#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {

inline b2Vec2 toB2(Vec2 v) {
    return {v.x / kUnitsPerMeter, v.y / kUnitsPerMeter};
}
inline Vec2 fromB2(b2Vec2 v) {
    return {v.x * kUnitsPerMeter, v.y * kUnitsPerMeter};
}
inline float toMeters(float units) {
    return units / kUnitsPerMeter;
}
inline float toRadians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}
inline float toDegrees(float radians) {
    return radians * 180.0f / std::numbers::pi_v<float>;
}

}  // namespace engine::physics
