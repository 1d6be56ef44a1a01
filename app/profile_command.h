// `dustfront profile ...`: reads and edits the profile store without starting the game.
#pragma once

#include <string>
#include <vector>

namespace engine {
class ProfileStore;
}

namespace app {

// Returns the process exit code: 0 done, 1 a reported error (absent key, bad number), 2 usage.
int runProfileCommand(engine::ProfileStore& store, const std::vector<std::string>& words);

}  // namespace app
