// The glossary names only what the code still has: a name renamed or a file moved shows here
// rather than leaving the reader looking for something gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kSource = std::filesystem::path(__FILE__).parent_path() / "../..";

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Glossary, EveryNameIsInTheFileItNames) {
    std::ifstream in(kSource / "docs/glossary.md");
    ASSERT_TRUE(in) << "docs/glossary.md: cannot be read";
    // | `Name` | meaning | `path/to/file` |
    const std::regex row(R"(^\| `([^`]+)` \|.*\| `([^`]+)` \|\s*$)");
    int rows = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        ++rows;
        const std::string name = m[1], file = m[2];
        const std::string where = "docs/glossary.md:" + std::to_string(number) + ": ";
        const std::filesystem::path path = kSource / file;
        if (!std::filesystem::is_regular_file(path)) {
            ADD_FAILURE() << where << file << " is not a file of the source tree";
            continue;
        }
        EXPECT_NE(readAll(path).find(name), std::string::npos)
            << where << "`" << name << "` is not in " << file;
    }
    EXPECT_GT(rows, 0) << "docs/glossary.md: no row of the form | `Name` | meaning | `file` |";
}

}  // namespace
