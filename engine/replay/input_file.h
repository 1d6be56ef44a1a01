// Reading a file the player or a tool names as input: whole, bounded in size, and only if it is a
// regular file (a FIFO would block the run, a device like /dev/zero would never end).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine::replay {

// The most each kind of input may hold: far above what the game writes or ships (a map is some
// 20 kB; a campaign's recording 4 kB headless, some 10 MB by hand with a finger moving in every
// frame), below what exhausts memory (a recording takes some 12 times its size to read).
inline constexpr std::uintmax_t kMostSettingsBytes = 1u << 20;    // 1 MiB
inline constexpr std::uintmax_t kMostScriptBytes = 16u << 20;     // 16 MiB
inline constexpr std::uintmax_t kMostMapBytes = 16u << 20;        // 16 MiB
inline constexpr std::uintmax_t kMostRecordingBytes = 64u << 20;  // 64 MiB

// Why a file cannot be taken as input, as words to follow its path ("is not a regular file");
// nullopt when it is a regular file of at most `limit` bytes.
std::optional<std::string> inputFileProblem(const std::filesystem::path& path,
                                            std::uintmax_t limit);

// The file's whole text, or nullopt and `problem` as inputFileProblem says it (or "cannot be
// opened", "cannot be read"). A file that grows past `limit` while it is read is refused as well.
std::optional<std::string> readInputFile(const std::filesystem::path& path, std::uintmax_t limit,
                                         std::string& problem);

}  // namespace engine::replay
