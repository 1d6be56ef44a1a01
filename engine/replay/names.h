// Finding scene objects by the names tools use: "Name", or "Ancestor/Name" at any depth.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::replay {

// Every live object that `reference` names: the last part is the object's own name, each part
// before it an ancestor (nearer parts nearer the object, not necessarily its parent).
std::vector<GameObject*> matchAll(const World& world, std::string_view reference);

struct Resolved {
    GameObject* object = nullptr;  // set on success
    std::string error;             // why not, listing the candidates
};
// One object for a reference: the only match, or else the only visible match.
Resolved resolve(const World& world, std::string_view reference);

// The shortest reference that names just this object: its name, else with the fewest nearest
// ancestors that tell it apart, else its full path.
std::string shortestReference(const World& world, const GameObject& object);
// "A/B/C" from the root down.
std::string fullPath(const GameObject& object);

}  // namespace engine::replay
