// With ads off in the settings no ad button shows, in the menu or on a level's panels, and every
// other widget keeps its place.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "game/core/profile.h"
#include "game/core/settings.h"
#include "game/scenes/menu_scene.h"
#include "level_fixture.h"

namespace {

// Each widget by the names from the canvas down, with its own flag and its rectangle.
struct Widget {
    std::string name;
    bool shown;
    engine::ui::Rect rect;
};

std::string pathOf(const engine::GameObject& o) {
    std::string path = o.name();
    for (const engine::GameObject* p = o.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

std::map<std::string, Widget> widgetsOf(engine::World& world) {
    std::map<std::string, Widget> out;
    for (engine::GameObject* o : world.objects())
        if (auto* r = o->get<engine::ui::UiRect>()) {
            std::string path = pathOf(*o);
            // Names repeat (two "BtHome" panels' buttons, say); a number tells them apart.
            while (out.count(path))
                path += "'";
            out[path] = {o->name(), o->activeSelf(), r->rect()};
        }
    return out;
}

struct SceneCase {
    const char* name;
    int scene;                        // 0 the menu, else a level
    std::set<std::string> adWidgets;  // hidden when ads are off
};

class AdsOff : public ::testing::TestWithParam<SceneCase> {
protected:
    std::map<std::string, Widget> build(bool ads) {
        auto h = std::make_unique<dftest::Harness>();
        game::Settings& settings = settings_[ads];
        settings.ads = ads;
        h->world().setService<game::Settings>(&settings);
        const int scene = GetParam().scene;
        if (scene == 0) {
            game::firstRun(h->store(), "Ana", 20250305);
            h->registerScene(0, game::buildMenuScene);
        } else {
            dftest::fillFirstRunProfile(h->store());
            h->store().writeInt(game::keys::Level, scene);
            h->store().writeString(game::keys::tutorial, "a");
            h->registerScene(scene,
                             [this, scene](engine::World& w) { game::buildLevel(w, map_, scene); });
        }
        h->load(scene);
        h->step();
        // One world at a time: a controller claims its instance only while no other is live.
        return widgetsOf(h->world());
    }
    game::LevelMap map_ = [] {
        game::LevelMap m;
        m.width = m.height = 60;
        m.cameraFarCorner = {11, 8};
        return m;
    }();
    game::Settings settings_[2];
};

TEST_P(AdsOff, HidesTheAdButtonsAndKeepsEveryOtherWidgetInPlace) {
    const SceneCase& c = GetParam();
    const auto on = build(true);
    const auto off = build(false);
    ASSERT_EQ(on.size(), off.size()) << "hidden, not left out";
    std::set<std::string> seen;
    for (const auto& [path, with] : on) {
        const std::string& name = with.name;
        ASSERT_TRUE(off.count(path)) << path;
        const Widget& without = off.at(path);
        if (c.adWidgets.count(name)) {
            seen.insert(name);
            EXPECT_TRUE(with.shown) << path << " with ads on";
            EXPECT_FALSE(without.shown) << path << " with ads off";
        } else {
            EXPECT_EQ(without.shown, with.shown) << path;
            EXPECT_EQ(without.rect, with.rect) << path;
        }
    }
    EXPECT_EQ(seen, c.adWidgets) << "every ad widget is built";
}

INSTANTIATE_TEST_SUITE_P(
    MenuAndLevel, AdsOff,
    ::testing::Values(
        // The menu's rewarded ads, with the day's allowances that only speak of them.
        SceneCase{"menu",
                  0,
                  {"btBuyHealthWithRewardAds", "btBuyGemWithRewardAds", "RemainNumberTextGetHealth",
                   "RemainNumberTextGetGem", "txtLeftHealth", "txtLeftGem"}},
        // Double the gold on the defeat and victory panels, a life on the no-lives panel.
        SceneCase{"level", 2, {"btRewardAds", "btAds"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
