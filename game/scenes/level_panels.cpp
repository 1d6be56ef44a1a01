#include "game/scenes/level_panels.h"

#include "engine/audio/sound_player.h"
#include "game/core/tags.h"
#include "game/outcome/mission_ui.h"
#include "game/scenes/ad_buttons.h"
#include "game/scenes/ui_builders.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

using engine::GameObject;
using engine::Vec2;

namespace {

// Fits a 20:9 phone's canvas (some 960 high) with the no-ad message below it.
constexpr Vec2 kEndCard{1400, 820};
constexpr Vec2 kButton{380, 120};
constexpr Vec2 kAdButton{560, 120};
constexpr float kIcon = 64;

// A row of a count: its name ending left of the middle, its icon there, the number after it
// (the label the code reads and writes, with its text untouched).
engine::ui::Label& countRow(engine::World& w, GameObject& panel, const std::string& titleName,
                            const std::string& title, const std::string& iconName,
                            const std::string& sprite, const std::string& numberName, float y,
                            float fontSize = 48) {
    const Vec2 c{0.5f, 0.5f};
    ui::label(w, titleName, panel, c, {-250, y}, {400, 80}, title, fontSize).align =
        engine::render::TextAlign::Right;
    ui::icon(w, iconName, panel, c, {0, y}, kIcon, sprite);
    engine::ui::Label& number =
        ui::label(w, numberName, panel, c, {250, y}, {400, 80}, "0", fontSize);
    number.align = engine::render::TextAlign::Left;
    return number;
}

}  // namespace

EndPanels buildEndPanels(engine::World& w, GameObject& canvas) {
    EndPanels out;
    GameObject& click = w.create("ClickBtSound");
    click.setTag(std::string(tags::ClickBtSound));
    click.add<engine::audio::SoundPlayer>().clip = "click";

    GameObject& holderObject = w.create("MissionUI");
    auto& holder = holderObject.add<MissionUIInterfaceController>();
    out.holder = &holder;
    auto& buttons = holderObject.add<DefeatButtonController>();
    auto& noLives = holderObject.add<Defeate2PanelController>();
    const Vec2 c{0.5f, 0.5f};

    // Defeat.
    GameObject& defeat = ui::modalPanel(w, "PanelDefeat", canvas);
    ui::card(w, "cardDefeat", defeat, kEndCard);
    ui::label(w, "txtDefeat", defeat, c, {0, 290}, {900, 120}, "Defeated", 96);
    out.defeatGems =
        &countRow(w, defeat, "txtGemTitle", "Gems", "IconGem", "loot/gem", "txtGem", 150);
    out.numHealth =
        &countRow(w, defeat, "txtLivesTitle", "Lives", "IconMang", "ui/heart", "numHealth", 60);
    out.statusH = &ui::label(w, "status_H", defeat, c, {250, 0}, {400, 60}, "", 36);
    out.statusH->align = engine::render::TextAlign::Left;
    // Their handlers play the click (through the level's click object) when they lead on.
    ui::silent(ui::button(
        w, "BtHome", defeat, c, {-420, -130}, "Home", [&buttons] { buttons.BtHome(); }, kButton,
        ui::ButtonRole::Secondary));
    ui::silent(ui::button(w, "BtRestart", defeat, c, {0, -130}, "Retry",
                          [&buttons] { buttons.BtRestart(); }));
    ui::silent(ui::button(
        w, "BtNewGame", defeat, c, {420, -130}, "New game", [&buttons] { buttons.BtNewGame(); },
        kButton, ui::ButtonRole::Secondary));
    auto& defeatAd = ui::button(
        w, "btRewardAds", defeat, c, {0, -270}, "Double gems (ad)",
        [&buttons] { buttons.btRewardAds(); }, kAdButton, ui::ButtonRole::Secondary);
    out.PanelDefeat = &defeat;

    // Victory.
    GameObject& victory = ui::modalPanel(w, "PanelVictory", canvas);
    ui::card(w, "cardVictory", victory, kEndCard);
    ui::label(w, "txtVictory", victory, c, {0, 290}, {900, 120}, "Victory", 96);
    out.victoryGems =
        &countRow(w, victory, "txtGemTitle", "Gems", "IconGem", "loot/gem", "txtGem", 120);
    ui::silent(ui::button(
        w, "BtHome", victory, c, {-420, -130}, "Home", [&buttons] { buttons.BtHome(); }, kButton,
        ui::ButtonRole::Secondary));
    ui::silent(ui::button(
        w, "BtRestart", victory, c, {0, -130}, "Replay", [&buttons] { buttons.BtRestart(); },
        kButton, ui::ButtonRole::Secondary));
    ui::firstFocusOf(victory, ui::silent(ui::button(w, "BtNext", victory, c, {420, -130}, "Next",
                                                    [&buttons] { buttons.BtNext(); })));
    auto& victoryAd = ui::button(
        w, "btRewardAds", victory, c, {0, -270}, "Double gems (ad)",
        [&buttons] { buttons.btRewardAds(); }, kAdButton, ui::ButtonRole::Secondary);
    out.PanelVictory = &victory;

    // No lives left, over the defeat panel.
    GameObject& defeat2 = ui::modalPanel(w, "PanelDefeat2", canvas);
    ui::card(w, "cardDefeat2", defeat2, {1200, 720});
    ui::label(w, "txtNoLives", defeat2, c, {0, 250}, {1000, 120}, "No lives left", 80);
    auto& lives2 = countRow(w, defeat2, "txtLivesTitle", "Lives", "IconMang", "ui/heart",
                            "TextMangStatusDefeat2", 110, 56);
    ui::backOf(defeat2,
               ui::button(
                   w, "btCancel", defeat2, c, {-260, -150}, "Back",
                   [&noLives] { noLives.btCancel(); }, kButton, ui::ButtonRole::Secondary));
    auto& lifeAd = ui::button(w, "btAds", defeat2, c, {260, -150}, "Life (ad)",
                              [&noLives] { noLives.btAds(); });
    hideWithoutAds(w, {&defeatAd.object(), &victoryAd.object(), &lifeAd.object()});
    auto& error2 = ui::label(w, "ErrorDefeat2Msg", defeat2, c, {0, -280}, {1000, 70},
                             "No ad to watch right now", 40);
    error2.object().hide();

    // The gold-collect panel after a doubling ad, over either end panel.
    GameObject& collect = ui::modalPanel(w, "PannelCollecGem", canvas);
    ui::card(w, "cardCollect", collect, {1100, 600});
    ui::label(w, "txtCollectTitle", collect, c, {0, 200}, {1000, 110}, "Gems doubled", 80);
    auto& collectText = countRow(w, collect, "txtGemTitle", "Gems", "IconGem", "loot/gem",
                                 "GemCollectText", 60, 64);
    ui::backOf(collect, ui::button(w, "btGetGem", collect, c, {0, -160}, "Collect",
                                   [&buttons] { buttons.btGetGem(); }));

    // The no-ad message of the defeat and victory panels, above them both. It sits on the
    // bottom edge, under their ad buttons: a 20:9 phone's canvas is only some 966 high, which
    // leaves 60 below the buttons, and a place taken from the middle would be off the screen.
    auto& error = ui::label(w, "ErrorTXT", canvas, {0.5f, 0.0f}, {0, 32}, {1100, 60},
                            "No ad to watch right now", 40);
    error.object().hide();

    holder.PannelCollecGem = &collect;
    holder.GemCollectText = &collectText;
    holder.GemPannelDefeat = out.defeatGems;
    holder.GemPannelVictory = out.victoryGems;
    holder.TextMangStatus = out.numHealth;
    holder.ErrorTXT = &error.object();
    holder.PanelDefeat2 = &defeat2;
    holder.ErrorDefeat2Msg = &error2.object();
    holder.TextMangStatusDefeat2 = &lives2;
    return out;
}

}  // namespace game
