// The program finds its data (the staged assets folder) or stops at once and says where it looked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"
#include "program.h"

namespace {

// A copy of the program where no data is, neither beside it nor where the build would install.
TEST(DataFolder, WithoutDataTheProgramNamesTheFoldersItLookedInAndExits) {
    if (std::filesystem::is_directory(std::filesystem::path(DUSTFRONT_PREFIX_DATA) / "maps"))
        GTEST_SKIP() << "a game is installed in " << DUSTFRONT_PREFIX_DATA;
    dftest::TempDir dir;
    const std::filesystem::path lone = dir / "dustfront";
    std::filesystem::copy_file(DUSTFRONT_BINARY, lone);
    const dftest::CommandResult run = dftest::runCommand(dftest::headlessProgram(
        lone.string(),
        "--headless --frames 1 --profile " + dftest::shellQuoted(dir / "profile.db")));
    EXPECT_EQ(run.code, 1) << run.output;
    const std::string looked =
        (dir / "assets").string() + " " + (dir.path().parent_path() / "assets").string() + " " +
        (dir.path().parent_path() / "share/games/dustfront").string() + " " + DUSTFRONT_PREFIX_DATA;
    EXPECT_NE(run.output.find("dustfront: the game's data (its art and maps folders) is in none of "
                              "these folders: " +
                              looked + "\n"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "profile.db")) << "nothing is written";
}

}  // namespace
