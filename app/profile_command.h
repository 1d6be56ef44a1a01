// `dustfront profile ...`: reads and edits the profile store without starting the game.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ProfileStore;
}

namespace app {

// One command of the subcommand, for the command line's checks and its help.
struct ProfileCommandForm {
    std::string_view verb;
    std::string_view operands;  // as the help names them
    std::size_t operandCount;
    std::string_view help;
};
inline constexpr ProfileCommandForm kProfileCommandForms[] = {
    {"list", "", 0, "every key as a JSON object, sorted"},
    {"get", "KEY", 1, "one value; exit 1 when the key is absent"},
    {"set", "KEY INT", 2,
     "store a 32-bit decimal integer (anything else exits 1 and writes nothing)"},
    {"set-string", "KEY TEXT", 2,
     "store UTF-8 text (anything else exits 1 and writes nothing); set and set-string replace "
     "a key of either type"},
    {"erase", "", 0, "remove every key"},
};

// Returns the process exit code: 0 done, 1 a reported error (absent key, bad number, text that
// is not UTF-8), 2 usage.
int runProfileCommand(engine::ProfileStore& store, const std::vector<std::string>& words);

}  // namespace app
