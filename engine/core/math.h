// 2D vectors and rotations about the screen's normal axis, in degrees.
#pragma once

#include <cmath>

namespace engine {

// Below this squared length a vector counts as zero and two positions as equal.
inline constexpr double kZeroSquaredLength = 1e-10;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xIn, float yIn) : x(xIn), y(yIn) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    friend constexpr bool operator==(Vec2, Vec2) = default;

    // Computed in double so that tiny vectors square without underflowing to a false zero.
    double squaredLength() const { return double(x) * x + double(y) * y; }
    double length() const { return std::sqrt(squaredLength()); }
    // The unit vector in the same direction; the zero vector for anything shorter than the
    // zero threshold, so no NaN ever comes out.
    Vec2 normalized() const;
};

inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}
double dot(Vec2 a, Vec2 b);
double distance(Vec2 a, Vec2 b);
// Two positions are the same place when their squared distance is below the zero threshold.
bool samePosition(Vec2 a, Vec2 b);
// Moves from `from` towards `to` by at most maxStep, never overshooting.
Vec2 moveTowards(Vec2 from, Vec2 to, double maxStep);

// Angle of a direction in degrees, counter-clockwise from +x, in (-180, 180]; 0 for the zero
// vector.
double angleOf(Vec2 direction);
// The unit vector at `degrees`.
Vec2 directionOf(double degrees);
// `v` turned counter-clockwise by `degrees`.
Vec2 rotated(Vec2 v, double degrees);
// `degrees` brought into [0, 360).
double normalizeDegrees(double degrees);
// Spherical interpolation between two rotations about z, the short way round, with the fraction
// clamped to [0, 1]; the result is in [0, 360). Matches quaternion slerp restricted to z.
double slerpDegrees(double fromDegrees, double toDegrees, double fraction);

}  // namespace engine
