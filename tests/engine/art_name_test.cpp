// Art names from maps: pictures inside the art folder and never a way out of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/art_name.h"
#include "harness.h"

namespace {

using engine::render::artNameProblem;
using engine::render::staysInside;

TEST(ArtNames, FoldersAndFileNamesAreUsable) {
    for (const char* name : {"world/crate", "world/city-wall", "ground/desert", "ui/btn_2.v1", "x"})
        EXPECT_EQ(artNameProblem(name), "") << name;
}

TEST(ArtNames, NamesThatCouldLeaveTheFolderAreRefused) {
    // Letters alone make a usable name, so a refusal here can come from the length alone, one
    // character over the limit. The string has to outlive the list below, which holds its c_str()
    // pointer.
    const std::string tooLong(engine::render::kMaxArtNameLength + 1, 'a');
    const char* names[] = {"",          "..",        "../x",     "world/../../x", "world/..",
                           "/etc/x",    "world\\x",  "C:x",      "world//x",      "world/",
                           "./world/x", "world/x\n", "world/ x", "%2e%2e/x",      tooLong.c_str()};
    for (const char* name : names)
        EXPECT_NE(artNameProblem(name), "") << "'" << name << "'";
}

TEST(ArtNames, ALinkOutOfTheFolderIsCaughtWhereTheNameLooksFine) {
    dftest::TempDir dir;
    const auto art = dir / "art";
    std::filesystem::create_directories(art / "world");
    std::ofstream(dir / "outside.svg") << "<svg/>";
    std::ofstream(art / "world" / "inside.svg") << "<svg/>";
    // link.svg is a file link to outside.svg, and up is a folder link to the parent of art. A path
    // such as art/up/outside.svg has no .. in it and starts with art, yet it ends up beside art,
    // so only following the links on disk reveals it.
    std::filesystem::create_symlink(dir / "outside.svg", art / "world" / "link.svg");
    std::filesystem::create_directory_symlink(dir.path(), art / "up");

    EXPECT_TRUE(staysInside(art, art / "world" / "inside.svg"));
    EXPECT_TRUE(staysInside(art, art / "world" / "missing.svg")) << "missing art is not a way out";
    EXPECT_FALSE(staysInside(art, art / "world" / "link.svg"));
    EXPECT_FALSE(staysInside(art, art / "up" / "outside.svg"));
    EXPECT_FALSE(staysInside(art, art / ".." / "outside.svg"));
    EXPECT_FALSE(staysInside(art, dir / "outside.svg"));
    // A phone's packaged art is no folder on disk: its names are judged by their text.
    EXPECT_TRUE(staysInside("packaged/art", "packaged/art/world/crate.svg"));
    // Here the .. takes back the art part and leaves packaged/x.svg, which the text alone shows to
    // be outside.
    EXPECT_FALSE(staysInside("packaged/art", "packaged/art/../x.svg"));
}

}  // namespace
