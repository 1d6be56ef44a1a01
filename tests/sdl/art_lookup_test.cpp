// The sprite cache draws only art from inside its art folder, whatever name a map hands it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_handles.h"
#include "engine/platform/sdl/sprite_cache.h"
#include "harness.h"

namespace engine::sdl {
namespace {

// The same green SVG is written inside and outside a temporary art folder, and a cache on an
// off-screen renderer is asked for both, so the names differ in where they lead, not in whether a
// drawable file is there.
constexpr const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                             R"(<rect width="16" height="16" fill="#00ff00"/></svg>)";

TEST(ArtLookup, NamesThatLeadOutOfTheArtFolderGetThePlaceholder) {
    dftest::TempDir dir;
    const auto art = dir / "art";
    std::filesystem::create_directories(art / "world");
    std::ofstream(art / "world" / "crate.svg") << kSvg;
    std::ofstream(dir / "secret.svg") << kSvg;
    // The path of this link stays inside the art folder; just its target lies outside, so checking
    // the name's text for ".." would not catch it.
    std::filesystem::create_symlink(dir / "secret.svg", art / "world" / "link.svg");

    // Declared before the renderer that draws into it, so it is destroyed after it.
    const SurfacePtr target(
        SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(target) << SDL_GetError();
    const RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(renderer) << SDL_GetError();
    std::vector<std::string> log;
    SpriteCache cache(renderer.get(), art, [&](const std::string& line) { log.push_back(line); });

    EXPECT_TRUE(cache.get("world/crate", 16)) << "art inside the folder is drawn";
    // From world, two steps up reach the folder that holds secret.svg; an absolute right-hand path
    // replaces the left one when joined with "/".
    const std::string outside[] = {"../secret", "world/../../secret", (dir / "secret").string(),
                                   "world/link"};
    for (const std::string& name : outside) {
        // Emptied for each name, so the count of one below belongs to this lookup alone.
        log.clear();
        EXPECT_FALSE(cache.get(name, 16)) << name;
        ASSERT_EQ(log.size(), 1u) << name;
        EXPECT_NE(log[0].find("refused"), std::string::npos) << log[0];
    }
}

}  // namespace
}  // namespace engine::sdl
