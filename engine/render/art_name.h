// Which art names may be looked up: names of pictures inside the art folder, never a way out.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::render {

// Names are folders and a file name without ".svg", joined by "/": "world/city-wall".
inline constexpr std::size_t kMaxArtNameLength = 128;

// Empty when `name` is a usable art name; otherwise what is wrong with it, in a few words.
std::string artNameProblem(std::string_view name);

// `file`, once links and "." or ".." are resolved, lies inside `folder`. Only what exists is
// resolved: a folder that is not on disk (a phone's packaged assets) is judged by its text.
bool staysInside(const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace engine::render
