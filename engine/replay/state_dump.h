// The state dump tools read after a run: scene, clocks, objects, widgets, profile and a hash.
// Contract: its fields are the README's, and every pinned hash is taken over them; extend only
// compatibly.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace engine::replay {

// Keys in this order: scene, frame, realTime, gameTime, timeScale, seed, objects, ui, profile,
// hash. Objects are the world's (not under a canvas) in creation order; ui is keyed by each
// widget's shortest reference. The hash (16 hex digits) covers everything before it.
nlohmann::ordered_json stateDump(const World& world);
// FNV-1a, 64 bits, as 16 lowercase hex digits.
std::string hashText(const std::string& text);
// A float as JSON in its shortest decimal form (0.1f is 0.1, not 0.10000000149); NaN is null.
nlohmann::ordered_json shortestNumber(float value);
nlohmann::ordered_json shortestNumber(double value);

}  // namespace engine::replay
