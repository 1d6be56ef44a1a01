/*
 * Checks art names as plain text and art files as resolved paths. artNameProblem reports the first
 * problem it meets without touching the disk, while staysInside follows links and so refuses a
 * path whose text looks harmless but leads elsewhere.
 */
#include "engine/render/art_name.h"

#include <system_error>

namespace engine::render {

namespace {

bool nameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

}  // namespace

std::string artNameProblem(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name.size() > kMaxArtNameLength)
        return "is longer than " + std::to_string(kMaxArtNameLength) + " characters";
    if (name.find('\\') != std::string_view::npos) return "uses \\; art folders are separated by /";
    if (name.front() == '/') return "is an absolute path; name art inside the art folder";
    std::size_t start = 0;
    // Each pass checks one part between slashes. For "world/" the second pass starts at 6, the
    // name's length, which substr allows, and finds the empty part.
    while (true) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty()) return "has an empty folder name (two / in a row or a / at the end)";
        // Dots pass nameCharacter, so these two parts need tests of their own; "a..b" is accepted.
        if (part == "..") return "climbs out of its folder with ..";
        if (part == ".") return "has a folder named .";
        for (char c : part)
            // A colon would be a drive on Windows; other marks have no use in an art name.
            if (!nameCharacter(c)) return "may hold only letters, digits, -, _ and . between the /";
        if (slash == std::string_view::npos) return "";
        start = slash + 1;
    }
}

bool staysInside(const std::filesystem::path& folder, const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    // An empty folder is the working folder, as in a path joined onto it.
    const fs::path base =
        fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder, error), error);
    if (error) return false;
    const fs::path target = fs::weakly_canonical(fs::absolute(file, error), error);
    if (error) return false;
    const fs::path relative = target.lexically_relative(base);
    // Empty means no relative path exists, as between two drives, and "." is the folder itself.
    // Only a whole first component of ".." leads out.
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace engine::render
