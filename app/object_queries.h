// Answers about the scene's objects for outside tools that reach the game through the device
// (a browser test asking where a button is): plain JSON text.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

// "inspect": the first active object of that name as {"x","y","w","h"} (window pixels, top-left
// origin) for a widget or {"position": [x, y]} (world units) for anything else, with "visible"
// (active and under no modal panel; else "coveredBy" names the panel) and "text" (a label's or
// field's); null when there is none.
// "count": how many active objects have that name. Anything else: null.
std::string answerObjectQuery(engine::World& world, const std::string& question,
                              const std::string& name);

}  // namespace app
