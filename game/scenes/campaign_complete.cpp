#include "game/scenes/campaign_complete.h"

#include "engine/core/text.h"
#include "engine/render/sprite.h"
#include "engine/store/profile_store.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/scenes/notice_toast.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_builders.h"

namespace game {

namespace {

// Leaves for the menu or the chapter's first level; "Level" stays 26 until a new game.
class CampaignCompleteController : public engine::Behaviour {
public:
    void BtHome() { leave(kMenuScene); }
    void BtNewGame() {
        newGame(world().store());
        leave(reachedLevel(world().store()));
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
    engine::ProfileStore& store = world.store();
    world.create("MainCamera").add<engine::render::Camera>();
    engine::GameObject& canvas = world.create("Canvas");
    canvas.add<engine::ui::Canvas>();
    engine::GameObject& panel = world.create("PanelCampaignComplete", &canvas);
    ui::fill(panel);
    panel.add<engine::ui::Panel>().background = engine::Color{0.08f, 0.07f, 0.05f, 1.0f};
    const engine::Vec2 c{0.5f, 0.5f};
    ui::label(world, "txtTitle", panel, c, {0, 330}, {1400, 130}, "Campaign complete", 96);
    ui::label(world, "UserName", panel, c, {0, 190}, {1000, 90}, store.readString(keys::UserName),
              64);
    ui::label(world, "txtLevels", panel, c, {0, 90}, {600, 80}, "25/25", 56);
    ui::label(world, "Gem", panel, c, {-220, -10}, {400, 80},
              engine::toText(store.readInt(keys::Gem)), 52);
    ui::label(world, "Mang", panel, c, {220, -10}, {400, 80},
              engine::toText(store.readInt(keys::Mang)), 52);
    auto& controller = world.create("CampaignComplete").add<CampaignCompleteController>();
    ui::button(world, "BtHome", panel, c, {-260, -220}, "Home",
               [&controller] { controller.BtHome(); });
    ui::button(world, "BtNewGame", panel, c, {260, -220}, "New game",
               [&controller] { controller.BtNewGame(); });
    buildNoticeToast(world, canvas);
}

}  // namespace game
