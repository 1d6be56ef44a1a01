// Help text laid out as GNU programs lay theirs out: rows of a term and its help, wrapped.
#pragma once

#include <string>
#include <string_view>

namespace app {

// Lines are at most this wide where the words allow it.
inline constexpr std::size_t kHelpWidth = 79;
// Where the help of a row starts; a longer term puts its help on the next line.
inline constexpr std::size_t kHelpColumn = 26;

// Appends "  TERM  HELP" with the help wrapped at kHelpWidth, continued at kHelpColumn.
void appendHelpRow(std::string& out, std::string_view term, std::string_view help);
// Appends `text` wrapped at kHelpWidth, each line after the first indented by `indent`.
void appendWrapped(std::string& out, std::string_view text, std::size_t indent = 0);

}  // namespace app
