// Text on the game's screens, measured with the game's own fonts: every label of the menu and of
// the levels fits its box at each supported screen, and the longest name the name field takes
// shows whole on the health plates.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/render_system.h"
#include "engine/render/text_fit.h"
#include "engine/ui/hierarchy.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/level_source.h"
#include "game/core/profile.h"
#include "game/scenes/campaign_complete.h"
#include "game/scenes/level_hud.h"
#include "game/scenes/scenes.h"
#include "harness.h"

namespace {

using engine::render::PixelRect;
using engine::render::TextSize;

const std::filesystem::path kMaps =
    std::filesystem::path(__FILE__).parent_path() / "../../assets/maps";
constexpr std::int32_t kToday = 20250305;

struct Screen {
    const char* name;
    int width, height;
};
// Phones at 20:9 and 16:9, a tablet at 4:3; 1280x720 is the smallest.
constexpr Screen kScreens[] = {
    {"2400x1080", 2400, 1080}, {"1280x720", 1280, 720}, {"2048x1536", 2048, 1536}};

struct DrawnText {
    std::string text;
    PixelRect box;
    float pixelSize;
};

// Takes down the frame's texts and measures them with the real fonts of an offscreen renderer.
class MeasuredScreen final : public engine::render::Backend {
public:
    MeasuredScreen(int width, int height) : width_(width), height_(height) {
        std::string error;
        fonts_ = engine::sdl::OffscreenRenderer::create(8, 8, engine::sdl::findAssets(), error);
        EXPECT_TRUE(fonts_) << error;
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void begin(engine::Color) override { texts.clear(); }
    void sprite(const std::string&, const PixelRect&, float, engine::Color, bool) override {}
    void fill(const PixelRect&, engine::Color) override {}
    void text(const std::string& utf8, const PixelRect& rect, float pixelSize, engine::Color,
              engine::render::TextAlign) override {
        texts.push_back({utf8, rect, pixelSize});
    }
    TextSize measureText(const std::string& utf8, float pixelSize) const override {
        return fonts_ ? fonts_->backend().measureText(utf8, pixelSize) : TextSize{};
    }
    void end() override {}

    std::vector<DrawnText> texts;

private:
    int width_, height_;
    std::unique_ptr<engine::sdl::OffscreenRenderer> fonts_;
};

class Screens : public ::testing::Test {
protected:
    Screens() {
        levels.mapsFolder = kMaps;
        h.world().setService<game::LevelSource>(&levels);
        game::registerScenes(h.world());
    }

    // Loads the scene at the screen's size and runs its first frames.
    void open(int scene, const Screen& screen) {
        h.platform().setScreenSize(screen.width, screen.height);
        h.platform().setSafeArea(0, 0, screen.width, screen.height);
        h.load(scene);
        h.step(3);
    }
    // One frame drawn, as the screen would show it.
    const std::vector<DrawnText>& draw(MeasuredScreen& screen) {
        engine::ui::UiSystem::of(h.world());  // the widgets' painter, as in the program
        auto& render = engine::render::RenderSystem::of(h.world());
        render.setBackend(&screen);
        render.draw(h.world());
        render.setBackend(nullptr);
        return screen.texts;
    }

    game::LevelSource levels;
    dftest::Harness h;
};

// Every widget under a canvas shown at once: every panel, message and locked button, so that
// each label is drawn (overlapping is no matter here: each text is held to its own box).
void showEverything(engine::World& world) {
    for (engine::GameObject* o : world.objects())
        if (o->get<engine::ui::UiRect>()) o->show();
}

std::string describe(const DrawnText& t, TextSize size) {
    std::ostringstream out;
    out << '"' << t.text << "\" at " << t.pixelSize << " px is " << size.width << "x" << size.height
        << ", its box " << t.box.w << "x" << t.box.h;
    return out.str();
}

TEST_F(Screens, EveryLabelOfTheMenuAndTheLevelsFitsItsBoxAtEverySupportedScreen) {
    // Long values where the game writes numbers and names, as a profile may hold them.
    engine::ProfileStore& store = h.store();
    game::firstRun(store, "Wolfeschlegelsteinhausenbergerdorff", kToday);
    store.writeInt(game::keys::Gem, 2147483647);
    store.writeInt(game::keys::Mang, 99999);
    store.writeString(game::keys::tutorial, "a");
    for (int scene : {game::kMenuScene, 1, 11, game::kLevelCount, game::kCampaignCompleteScene}) {
        store.writeInt(game::keys::Level, scene < 1 || scene > game::kLevelCount ? 1 : scene);
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " at " + screen.name);
            open(scene, screen);
            showEverything(h.world());
            MeasuredScreen measured(screen.width, screen.height);
            const std::vector<DrawnText>& texts = draw(measured);
            EXPECT_GT(texts.size(), 3u);
            for (const DrawnText& t : texts) {
                const TextSize size = measured.measureText(t.text, t.pixelSize);
                EXPECT_GT(size.width, 0) << '"' << t.text << "\" has no glyphs";
                EXPECT_TRUE(engine::render::fitsBox(size, t.box.w, t.box.h)) << describe(t, size);
            }
        }
    }
}

// The widest letter the fonts draw at a size, of the wide letters a name may have.
std::string widestLetter(const engine::render::Backend& fonts, float pixelSize) {
    std::string widest;
    float most = 0;
    for (const char* letter : {"W", "M", "m", "@", "Ш", "Щ", "Ж", "Ю", "Ω", "永", "한", "あ"})
        if (const float w = fonts.measureText(letter, pixelSize).width; w > most)
            most = w, widest = letter;
    return widest;
}

std::string repeated(const std::string& letter, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += letter;
    return out;
}

TEST_F(Screens, TheLongestNameTheFieldTakesShowsWholeOnBothPlatesAndOneLetterMoreWouldNot) {
    h.store().writeString(game::keys::tutorial, "a");
    open(game::kMenuScene, kScreens[1]);
    const auto* field = h.findBehaviour<engine::ui::TextField>("txtName");
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->maxLength, game::kPlateNameLength);

    const auto* plateName = h.findBehaviour<engine::ui::Label>("UserName");
    ASSERT_NE(plateName, nullptr);
    MeasuredScreen small(1280, 720);
    const float scale = plateName->object().get<engine::ui::UiRect>()->canvas()->scale();
    const std::string letter = widestLetter(small, plateName->fontSize * scale);

    for (std::size_t length : {game::kPlateNameLength, game::kPlateNameLength + 1}) {
        const std::string name = repeated(letter, length);
        game::firstRun(h.store(), name, kToday);
        int cut = 0;
        for (const Screen& screen : kScreens)
            for (int scene : {game::kMenuScene, 1}) {
                SCOPED_TRACE(std::to_string(length) + " x " + letter + ", scene " +
                             std::to_string(scene) + " at " + screen.name);
                open(scene, screen);
                MeasuredScreen measured(screen.width, screen.height);
                const std::vector<DrawnText>& texts = draw(measured);
                const DrawnText* shown = nullptr;
                for (const DrawnText& t : texts)
                    if (t.text.rfind(letter, 0) == 0) shown = &t;
                ASSERT_NE(shown, nullptr) << "no name on the plate";
                if (shown->text != name) ++cut;
                if (length == game::kPlateNameLength) {
                    EXPECT_EQ(shown->text, name) << "cut at " << shown->pixelSize << " px";
                }
            }
        // One letter more is cut on some screen, or the field could take more.
        if (length > game::kPlateNameLength) {
            EXPECT_GT(cut, 0) << name << " shows whole everywhere";
        }
    }
}

}  // namespace
