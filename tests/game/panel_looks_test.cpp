// How the panels of the menu, the level and the campaign's end look and sound: only the top panel
// is drawn, every built button clicks unless the game keeps it silent, erasing looks dangerous,
// and the campaign's end starts a new game at level 1.
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "../ui/recording_backend.h"
#include "engine/render/render_system.h"
#include "engine/replay/names.h"
#include "engine/ui/hierarchy.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/scenes/campaign_complete.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_builders.h"
#include "level_fixture.h"

namespace {

namespace keys = game::keys;
using engine::GameObject;

constexpr std::int32_t kToday = 20250305;  // the harness's clock

bool modal(const GameObject& o) {
    const auto* p = o.get<engine::ui::Panel>();
    return p && p->modal;
}

const GameObject* enclosingModal(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (modal(*p)) return p;
    return nullptr;
}

// Every modal panel of the scene, shown or not, in the order they are drawn.
std::vector<GameObject*> modalPanels(engine::World& w) {
    std::vector<GameObject*> out;
    for (GameObject* o : w.objects())
        if (modal(*o) && engine::ui::isVisibleWidget(*o->parent())) out.push_back(o);
    return out;
}

class PanelLooks : public dftest::LevelTest {
protected:
    PanelLooks() : backend(2400, 1080) {
        h.platform().setScreenSize(2400, 1080);
        h.registerScene(game::kMenuScene, game::buildMenuScene);
        h.registerScene(game::kCampaignCompleteScene, game::buildCampaignComplete);
    }
    void open(int scene) {
        h.load(scene);
        h.step();
    }
    GameObject& object(const std::string& reference) { return h.resolve(reference); }
    bool tap(const std::string& reference) {
        why.clear();
        return engine::ui::UiSystem::of(h.world()).click(object(reference), why);
    }
    int clicks() {
        int n = 0;
        for (const auto& s : h.platform().playedSounds())
            n += s.clip == "click";
        return n;
    }

    // With every modal panel up at once, then each top one put away in turn, a frame holds the
    // texts and the card of one panel only: the top one's, and the screen's own outside every
    // panel. Texts several panels share count for the top one.
    void expectOnlyTheTopPanelDrawn(const std::string& scene) {
        engine::render::RenderSystem::of(h.world()).setBackend(&backend);
        std::vector<GameObject*> panels = modalPanels(h.world());
        ASSERT_GE(panels.size(), 2u) << scene;
        for (GameObject* p : panels)
            p->show();
        while (!panels.empty()) {
            h.step();
            const GameObject* top = panels.back();
            std::set<std::string> mine;
            std::map<std::string, std::string> others;  // a text of a covered panel, and its panel
            for (GameObject* o : h.world().objects()) {
                const auto* l = o->get<engine::ui::Label>();
                if (!l || l->text.empty() || !o->activeInHierarchy()) continue;
                const GameObject* p = enclosingModal(*o);
                if (!p || p == top || engine::ui::isInside(*top, *p))
                    mine.insert(l->text);
                else
                    others.emplace(l->text, p->name());
            }
            int cards = 0;
            for (const uitest::DrawCall& c : backend.calls) {
                if (c.kind == uitest::DrawCall::Kind::Sprite && c.name == "ui/card") ++cards;
                if (c.kind != uitest::DrawCall::Kind::Text || mine.count(c.name)) continue;
                auto other = others.find(c.name);
                if (other != others.end()) {
                    ADD_FAILURE() << scene << ": \"" << c.name << "\" of " << other->second
                                  << " is drawn under " << top->name();
                    break;  // one is enough to show it
                }
            }
            EXPECT_LE(cards, 1) << scene << " under " << top->name();
            panels.back()->hide();
            panels.pop_back();
        }
    }

    uitest::RecordingBackend backend;
    std::string why;
};

TEST_F(PanelLooks, OnlyTheTopPanelOfTheMenuOrTheLevelIsDrawn) {
    game::firstRun(h.store(), "Ana", kToday);
    open(game::kMenuScene);
    expectOnlyTheTopPanelDrawn("menu");

    start(1);  // the first level, with its tutorial panel
    expectOnlyTheTopPanelDrawn("level 1");
}

// Every built button clicks once, and no more when its handler plays the level's click itself;
// the game keeps the way into a level silent.
TEST_F(PanelLooks, ButtonsClickUnlessTheGameKeepsThemSilent) {
    struct Case {
        const char* what;
        int scene;
        std::int32_t lives;
        std::vector<const char*> show;  // panels to open first
        const char* button;
        int clicks;
    };
    const Case cases[] = {
        {"a menu button", game::kMenuScene, 5, {}, "btUpgradePanel", 1},
        {"a menu panel's close", game::kMenuScene, 5, {"PanelUpgrade"}, "PanelUpgrade/btClose", 1},
        {"the play button", game::kMenuScene, 5, {}, "BtPlay", 0},
        {"the out-of-lives popup's play",
         game::kMenuScene,
         0,
         {"popupDefeat"},
         "popupDefeat/btPlay",
         0},
        {"the out-of-lives popup's new game",
         game::kMenuScene,
         0,
         {"popupDefeat"},
         "popupDefeat/btNewGame",
         0},
        {"the pause button", 1, 5, {}, "PauseEvent", 1},
        {"the pause panel's continue", 1, 5, {"PausePanel"}, "ContinueButton", 1},
        {"restart with lives: the level's own click",
         1,
         5,
         {"PanelDefeat"},
         "PanelDefeat/BtRestart",
         1},
        {"restart without lives", 1, 0, {"PanelDefeat"}, "PanelDefeat/BtRestart", 0},
        {"the no-lives panel's back",
         1,
         0,
         {"PanelDefeat", "PanelDefeat2"},
         "PanelDefeat2/btCancel",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.store().eraseAll();
        game::firstRun(h.store(), "Ana", kToday);
        h.store().writeInt(keys::Mang, c.lives);
        if (c.scene == game::kMenuScene)
            open(game::kMenuScene);
        else
            start(c.scene);
        for (const char* panel : c.show)
            object(panel).show();
        const int before = clicks();
        EXPECT_TRUE(tap(c.button)) << why;
        EXPECT_EQ(clicks() - before, c.clicks);
    }
}

// The chapter banner stays up while the first level's tutorial freezes it: the tutorial's card
// sits below it on every screen shape, a 20:9 phone's short canvas too.
TEST_F(PanelLooks, TheTutorialCardClearsTheChapterBanner) {
    struct Screen {
        int w, hgt;
    };
    for (Screen screen : {Screen{2400, 1080}, Screen{1280, 720}, Screen{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.hgt));
        h.platform().setScreenSize(screen.w, screen.hgt);
        start(1);
        object("pannelTutorial").show();
        const auto rect = [&](const char* name) {
            return object(name).get<engine::ui::UiRect>()->rect();
        };
        const engine::ui::Rect banner = rect("chapterObj");
        for (const char* part : {"cardTutorial", "txtTutorialTitle"})
            EXPECT_LE(rect(part).y + rect(part).h, banner.y) << part;
    }
}

TEST_F(PanelLooks, ErasingTheProfileLooksDangerousAndCancelDoesNot) {
    game::firstRun(h.store(), "Ana", kToday);
    open(game::kMenuScene);
    const auto art = [&](const char* reference) {
        return object(reference).get<engine::ui::Image>()->sprite;
    };
    EXPECT_EQ(art("BtOkPlayAgain"), game::ui::buttonArt(game::ui::ButtonRole::Danger));
    EXPECT_EQ(art("BtCancelPlayAgain"), game::ui::buttonArt(game::ui::ButtonRole::Secondary));
    EXPECT_NE(art("BtOkPlayAgain"), art("BtCancelPlayAgain"));
}

// After the last level there is no chapter to go back to: the whole campaign again from level 1,
// with what any new game gives, and the gems kept.
TEST_F(PanelLooks, TheCampaignsEndStartsANewGameAtLevelOne) {
    game::firstRun(h.store(), "Ana", kToday);
    h.store().writeInt(keys::Level, game::kCampaignDoneLevel);
    h.store().writeInt(keys::Mang, 2);
    h.store().writeInt(keys::Gem, 777);
    h.store().writeInt(keys::BulletAka, 3);
    h.store().writeInt(keys::Bomb, 4);
    h.registerScene(1, [](engine::World&) {});
    open(game::kCampaignCompleteScene);
    ASSERT_TRUE(tap("BtNewGame")) << why;
    EXPECT_EQ(h.world().pendingScene(), 1);
    EXPECT_EQ(h.store().readInt(keys::Level), 1);
    EXPECT_EQ(h.store().readInt(keys::Mang), 5);
    EXPECT_EQ(h.store().readInt(keys::BulletAka), 500);
    EXPECT_EQ(h.store().readInt(keys::Bomb), 100);
    EXPECT_EQ(h.store().readInt(keys::Gem), 777);
}

}  // namespace
