#include "engine/core/math.h"

#include <numbers>

namespace engine {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

struct SinCos {
    double s;
    double c;
};

// Reduces to the nearest quarter turn first so that 90, 180 and 270 degrees give exact 0 and 1:
// cos(pi / 2) is 6e-17, and that residue would leave a "straight up" vector slightly askew.
SinCos sinCosDegrees(double degrees) {
    const double rest = std::remainder(degrees, 90.0);
    // Whole quarter turns, folded into -2..2.
    const double quarter = std::remainder((degrees - rest) / 90.0, 4.0);
    const double r = rest * kRadiansPerDegree;
    const double s = std::sin(r);
    const double c = std::cos(r);
    if (quarter == 1.0) return {c, -s};
    if (quarter == 2.0 || quarter == -2.0) return {-s, -c};
    if (quarter == -1.0) return {-c, s};
    return {s, c};
}

}  // namespace

Vec2 Vec2::normalized() const {
    const double squared = squaredLength();
    if (squared < kZeroSquaredLength) return {};
    const double len = std::sqrt(squared);
    return {static_cast<float>(x / len), static_cast<float>(y / len)};
}

double dot(Vec2 a, Vec2 b) {
    return double(a.x) * b.x + double(a.y) * b.y;
}

namespace {

// Differences in double: two far-apart floats can overflow a float subtraction.
double squaredDistance(Vec2 a, Vec2 b) {
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    return dx * dx + dy * dy;
}

}  // namespace

double distance(Vec2 a, Vec2 b) {
    return std::sqrt(squaredDistance(a, b));
}

bool samePosition(Vec2 a, Vec2 b) {
    return squaredDistance(a, b) < kZeroSquaredLength;
}

Vec2 moveTowards(Vec2 from, Vec2 to, double maxStep) {
    const double dist = distance(from, to);
    // Landing exactly on `to` matters: callers test arrival with ==.
    if (dist <= maxStep || dist == 0.0) return to;
    // A negative step would walk away from the target; treat it as standing still.
    if (!(maxStep > 0.0)) return from;
    const double scale = maxStep / dist;
    return {static_cast<float>(from.x + (double(to.x) - from.x) * scale),
            static_cast<float>(from.y + (double(to.y) - from.y) * scale)};
}

double angleOf(Vec2 direction) {
    if (direction.squaredLength() < kZeroSquaredLength) return 0.0;
    const double degrees = std::atan2(double(direction.y), double(direction.x)) * kDegreesPerRadian;
    // atan2 gives -180 for a -0 y; the documented range is (-180, 180].
    return degrees <= -180.0 ? 180.0 : degrees;
}

Vec2 directionOf(double degrees) {
    const SinCos sc = sinCosDegrees(degrees);
    return {static_cast<float>(sc.c), static_cast<float>(sc.s)};
}

Vec2 rotated(Vec2 v, double degrees) {
    const SinCos sc = sinCosDegrees(degrees);
    return {static_cast<float>(v.x * sc.c - v.y * sc.s),
            static_cast<float>(v.x * sc.s + v.y * sc.c)};
}

double normalizeDegrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    // A tiny negative remainder plus 360 rounds to 360 itself.
    if (r >= 360.0) r = 0.0;
    // Adding zero turns -0 into +0.
    return r + 0.0;
}

double slerpDegrees(double fromDegrees, double toDegrees, double fraction) {
    // NaN fails both comparisons and so starts at the beginning, like a negative fraction.
    double t = fraction > 0.0 ? fraction : 0.0;
    if (t > 1.0) t = 1.0;

    // A rotation by a about z is the unit quaternion (cos(a/2), 0, 0, sin(a/2)); only the w and
    // z parts are non-zero, so the slerp lives on a unit circle in the (w, z) plane.
    const SinCos from = sinCosDegrees(fromDegrees * 0.5);
    const SinCos to = sinCosDegrees(toDegrees * 0.5);
    double w1 = to.c;
    double z1 = to.s;
    double cosTheta = from.c * w1 + from.s * z1;
    // q and -q are the same rotation; picking the one nearer `from` takes the short way round.
    if (cosTheta < 0.0) {
        w1 = -w1;
        z1 = -z1;
        cosTheta = -cosTheta;
    }
    // atan2 of sine and cosine keeps the angle accurate near zero, where acos loses digits.
    const double sinTheta = from.c * z1 - from.s * w1;
    const double theta = std::atan2(sinTheta, cosTheta);

    double w = 0.0;
    double z = 0.0;
    if (std::abs(theta) < 1e-9) {
        w = from.c + (w1 - from.c) * t;
        z = from.s + (z1 - from.s) * t;
    } else {
        const double sinFull = std::sin(theta);
        const double a = std::sin((1.0 - t) * theta) / sinFull;
        const double b = std::sin(t * theta) / sinFull;
        w = a * from.c + b * w1;
        z = a * from.s + b * z1;
    }
    return normalizeDegrees(2.0 * std::atan2(z, w) * kDegreesPerRadian);
}

}  // namespace engine
