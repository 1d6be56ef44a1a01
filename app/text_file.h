// Whole files as text, for the program's inputs and outputs.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// False when the file cannot be opened.
bool readTextFile(const std::filesystem::path& path, std::string& out);
// Replaces the file; false when it could not be written.
bool writeTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace app
