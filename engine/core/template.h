// An object template: a named recipe that builds a copy of a stored object tree.
#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// `build` receives the copy's root (already named after the template) and adds its behaviours,
// tag and children. Fields a template sets on a behaviour are set before that behaviour's awake.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
