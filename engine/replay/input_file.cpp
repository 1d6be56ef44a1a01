/*
 * Checks a path before opening it, then reads the whole file in blocks and counts the bytes
 * against the limit again, because the first check saw only the size at that moment.
 */
#include "engine/replay/input_file.h"

#include <fstream>
#include <system_error>

namespace engine::replay {

namespace {

std::string tooLarge(std::uintmax_t limit) {
    return "is larger than " + std::to_string(limit) + " bytes";
}

}  // namespace

std::optional<std::string> inputFileProblem(const std::filesystem::path& path,
                                            std::uintmax_t limit) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Tested before ec, because a missing path may set ec as well and would then be reported as
    // unreachable.
    if (status.type() == std::filesystem::file_type::not_found) return "does not exist";
    if (ec) return "cannot be reached: " + ec.message();
    if (!std::filesystem::is_regular_file(status)) return "is not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return "cannot be reached: " + ec.message();
    if (size > limit) return tooLarge(limit);
    return std::nullopt;
}

std::optional<std::string> readInputFile(const std::filesystem::path& path, std::uintmax_t limit,
                                         std::string& problem) {
    if (auto why = inputFileProblem(path, limit)) {
        problem = *why;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    // The last, short block puts the stream in its fail state but still holds bytes, so gcount
    // decides: 70000 bytes arrive as 65536, then 4464, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > limit) {
            problem = tooLarge(limit);
            return std::nullopt;
        }
    }
    // Reaching the end sets eof and fail but not bad, so a normal end does not land here.
    if (in.bad()) {
        problem = "cannot be read";
        return std::nullopt;
    }
    return text;
}

}  // namespace engine::replay
