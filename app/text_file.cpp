/*
 * Reads, checks and writes whole files, turning a failed read or check into one sentence for the
 * user. Both input functions leave the file test and the limit to engine::replay and word its
 * answer through inputError, so their messages match.
 */
#include "app/text_file.h"

#include <fstream>

#include "engine/replay/input_file.h"

namespace app {

namespace {

// `problem` has to be a verb phrase, as it follows "it " in the sentence.
std::string inputError(std::string_view option, std::string_view what,
                       const std::filesystem::path& path, const std::string& problem) {
    return std::string(option) + " " + path.string() + ": cannot read the " + std::string(what) +
           ": it " + problem;
}

}  // namespace

std::optional<std::string> readInput(std::string_view option, std::string_view what,
                                     const std::filesystem::path& path, std::uintmax_t limit,
                                     std::string& error) {
    std::string problem;
    std::optional<std::string> text = engine::replay::readInputFile(path, limit, problem);
    if (!text) error = inputError(option, what, path, problem);
    return text;
}

std::optional<std::string> inputProblem(std::string_view option, std::string_view what,
                                        const std::filesystem::path& path, std::uintmax_t limit) {
    if (auto problem = engine::replay::inputFileProblem(path, limit))
        return inputError(option, what, path, *problem);
    return std::nullopt;
}

bool writeTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes what is still buffered, so a late write error reaches the stream's state
    // before the return tests it.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace app
