// The gallery tool's command line, and the overview pictures it draws through the game's own
// renderer.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "tools/gallery.h"

namespace {

// A PNG's width and height, from its header chunk; zeros for anything else.
std::pair<unsigned, unsigned> pngSize(const std::filesystem::path& file) {
    // Binary mode matters where text mode would change line endings and so shift the bytes read
    // below.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string png = s.str();
    // The 24 bytes are just enough to reach the end of the height. The letters PNG follow one
    // leading signature byte.
    if (png.size() < 24 || png.substr(1, 3) != "PNG") return {0, 0};
    auto word = [&](std::size_t at) {
        unsigned v = 0;
        // PNG numbers are stored with the high byte first: 0, 0, 1, 64 gives 256 + 64 = 320. The
        // cast to unsigned char stops bytes from 128 up turning negative and spoiling the higher
        // bits.
        for (std::size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    // The 8-byte signature and the first chunk's 8 bytes of length and type come before the width
    // at 16; the height follows at 20.
    return {word(16), word(20)};
}

TEST(GalleryArguments, DefaultsAndEachOption) {
    const auto plain = gallery::parseArguments({"out"});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->out, "out");
    EXPECT_EQ(plain->width, 640);
    EXPECT_EQ(plain->height, 360);
    EXPECT_EQ(plain->first, 1);
    EXPECT_EQ(plain->last, 25);
    EXPECT_FALSE(plain->maps);

    // The options come before the output folder, and all values differ from the defaults, so an
    // option that was ignored would show.
    const auto all = gallery::parseArguments(
        {"--size", "320x180", "--levels", "4-9", "--maps", "m", "pictures"});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->width, 320);
    EXPECT_EQ(all->height, 180);
    EXPECT_EQ(all->first, 4);
    EXPECT_EQ(all->last, 9);
    EXPECT_EQ(all->maps, std::filesystem::path("m"));
    EXPECT_EQ(all->out, "pictures");
}

TEST(GalleryArguments, RefusesWhatItCannotDo) {
    // In turn: no output folder, levels below 1, reversed, past 25 and not a number, a size with
    // no height, one too small, an option without its value, an unknown option, and a second
    // output folder.
    const std::vector<std::vector<std::string>> refused{
        {},
        {"--levels", "0-3", "out"},
        {"--levels", "5-4", "out"},
        {"--levels", "1-26", "out"},
        {"--levels", "seven", "out"},
        {"--size", "10", "out"},
        {"--size", "8x8", "out"},
        {"--size"},
        {"--bogus", "out"},
        {"out", "another"},
    };
    for (const auto& args : refused) {
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        EXPECT_FALSE(gallery::parseArguments(args)) << line;
    }
}

TEST(Gallery, DrawsEachAskedLevelAtTheAskedSize) {
    dftest::TempDir dir;
    gallery::Options o;
    o.width = 320;
    o.height = 180;
    // Two levels from the middle of the range show that both ends are drawn and that drawing does
    // not simply begin at level 1.
    o.first = 10;
    o.last = 11;
    o.out = dir.path() / "pictures";
    std::vector<std::filesystem::path> written;
    std::string error;
    ASSERT_TRUE(gallery::draw(o, written, error)) << error;
    ASSERT_EQ(written.size(), 2u);
    for (const char* name : {"level10.png", "level11.png"}) {
        EXPECT_EQ(pngSize(o.out / name), (std::pair<unsigned, unsigned>{320, 180})) << name;
        // A correct header could sit on a picture with hardly anything in it, so the file's size
        // is checked as well.
        EXPECT_GT(std::filesystem::file_size(o.out / name), 1000u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(o.out / "level12.png"));
}

TEST(Gallery, ALevelThatCannotBeBuiltStopsItWithTheMapsFault) {
    dftest::TempDir dir;
    { std::ofstream(dir / "level01.json") << "{}"; }
    // The map is valid JSON but has none of a level's contents, so the failure comes from building
    // the level, not from a missing file.
    gallery::Options o;
    o.first = o.last = 1;
    o.maps = dir.path();
    o.out = dir.path() / "pictures";
    std::vector<std::filesystem::path> written;
    std::string error;
    EXPECT_FALSE(gallery::draw(o, written, error));
    EXPECT_TRUE(written.empty());
    // The message has to name the map at fault, and no picture may be listed or left on disk for
    // it.
    EXPECT_NE(error.find("level01.json"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(o.out / "level01.png"));
}

}  // namespace
