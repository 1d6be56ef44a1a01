// Whole files as text, for the program's inputs and outputs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// An input the command line names, through engine::replay::readInputFile: nullopt and `error` as
// "OPTION PATH: cannot read the WHAT: it ..." (not a regular file, larger than its limit, ...).
std::optional<std::string> readInput(std::string_view option, std::string_view what,
                                     const std::filesystem::path& path, std::uintmax_t limit,
                                     std::string& error);
// The same words for a file that is only checked here and read elsewhere (a map).
std::optional<std::string> inputProblem(std::string_view option, std::string_view what,
                                        const std::filesystem::path& path, std::uintmax_t limit);
// Replaces the file; false when it could not be written.
bool writeTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace app
