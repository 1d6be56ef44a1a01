#include "game/scenes/campaign_complete.h"

#include <cstdint>
#include <utility>

#include "engine/core/text.h"
#include "engine/render/sprite.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/scenes/notice_toast.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_builders.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

constexpr engine::Color kCaptionColour{0.85f, 0.78f, 0.62f, 1.0f};

// Leaves for the menu or a new campaign; "Level" stays 26 until a new game.
class CampaignCompleteController : public engine::Behaviour {
public:
    void BtHome() { leave(kMenuScene); }
    // The whole campaign again from its first level: a finished campaign has no chapter to go
    // back to. Lives, ammunition and bombs as any new game gives them; gems are kept.
    void BtNewGame() {
        newGame(world().store(), kStartLevel);
        leave(kStartLevel);
    }

private:
    void leave(int scene) {
        if (leaving_) return;
        leaving_ = true;
        world().setTimeScale(1.0);
        world().requestScene(scene);
    }
    bool leaving_ = false;
};

}  // namespace

void buildCampaignComplete(engine::World& world) {
    using engine::Vec2;
    engine::ProfileStore& store = world.store();
    world.create("MainCamera").add<engine::render::Camera>();
    engine::GameObject& canvas = world.create("Canvas");
    canvas.add<engine::ui::Canvas>();
    engine::GameObject& panel = world.create("PanelCampaignComplete", &canvas);
    ui::fill(panel);
    panel.add<engine::ui::Panel>().background = engine::Color{0.08f, 0.07f, 0.05f, 1.0f};
    const Vec2 c{0.5f, 0.5f};
    // Fits a 20:9 phone's canvas, some 960 high.
    ui::card(world, "cardCampaignComplete", panel, {1300, 920});
    engine::GameObject& trophy = world.create("imgTrophy", &panel);
    ui::place(trophy, c, {0, 265}, {400, 300});
    trophy.add<engine::ui::Image>().sprite = "ui/trophy";
    ui::label(world, "txtTitle", panel, c, {0, 55}, {1200, 110}, "Campaign complete", 84);
    ui::label(world, "UserName", panel, c, {0, -35}, {1000, 70}, store.readString(keys::UserName),
              52);
    // Each number under what it is: the levels won, the gems and the lives left.
    constexpr float kCaption = -115, kValue = -175, kColumn = 400;
    const std::pair<const char*, const char*> captions[] = {
        {"txtLevelsTitle", "Levels won"}, {"txtGemTitle", "Gems"}, {"txtLivesTitle", "Lives"}};
    float x = -kColumn;
    for (const auto& [name, text] : captions) {
        ui::label(world, name, panel, c, {x, kCaption}, {360, 56}, text, 36).color = kCaptionColour;
        x += kColumn;
    }
    ui::label(world, "txtLevels", panel, c, {-kColumn, kValue}, {360, 70}, "25/25", 52);
    const auto number = [&](const char* name, const char* iconName, const char* sprite, float at,
                            std::int32_t value) {
        ui::icon(world, iconName, panel, c, {at - 50, kValue}, 60, sprite);
        ui::label(world, name, panel, c, {at + 100, kValue}, {220, 70}, engine::toText(value), 52)
            .align = engine::render::TextAlign::Left;
    };
    number("Gem", "IconGem", "loot/gem", 0, store.readInt(keys::Gem));
    number("Mang", "IconMang", "ui/heart", kColumn, store.readInt(keys::Mang));
    ui::label(world, "txtNewGameHint", panel, c, {0, -245}, {1200, 56},
              "New game: level 1 again, with 5 lives; your gems stay", 34);
    auto& controller = world.create("CampaignComplete").add<CampaignCompleteController>();
    ui::button(
        world, "BtHome", panel, c, {-260, -335}, "Home", [&controller] { controller.BtHome(); },
        {380, 120}, ui::ButtonRole::Secondary);
    ui::button(world, "BtNewGame", panel, c, {260, -335}, "New game",
               [&controller] { controller.BtNewGame(); });
    buildNoticeToast(world, canvas);
}

}  // namespace game
