#include "game/scenes/level_panels.h"

#include "engine/audio/sound_player.h"
#include "game/core/tags.h"
#include "game/outcome/mission_ui.h"
#include "game/scenes/ad_buttons.h"
#include "game/scenes/ui_builders.h"

namespace game {

using engine::GameObject;
using engine::Vec2;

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
    ui::label(w, "txtDefeat", defeat, c, {0, 300}, {900, 120}, "Defeated", 96);
    ui::label(w, "txtGemTitle", defeat, c, {-200, 150}, {400, 80}, "Gems", 48);
    out.defeatGems = &ui::label(w, "txtGem", defeat, c, {200, 150}, {400, 80}, "0", 48);
    ui::label(w, "txtLivesTitle", defeat, c, {-200, 60}, {400, 80}, "Lives", 48);
    out.numHealth = &ui::label(w, "numHealth", defeat, c, {200, 60}, {400, 80}, "0", 48);
    out.statusH = &ui::label(w, "status_H", defeat, c, {200, -10}, {400, 60}, "", 36);
    ui::button(w, "BtHome", defeat, c, {-420, -200}, "Home", [&buttons] { buttons.BtHome(); });
    ui::button(w, "BtRestart", defeat, c, {0, -200}, "Retry", [&buttons] { buttons.BtRestart(); });
    ui::button(w, "BtNewGame", defeat, c, {420, -200}, "New game",
               [&buttons] { buttons.BtNewGame(); });
    auto& defeatAd = ui::button(w, "btRewardAds", defeat, c, {0, -360}, "Double gems (ad)",
                                [&buttons] { buttons.btRewardAds(); }, {560, 120});
    out.PanelDefeat = &defeat;

    // Victory.
    GameObject& victory = ui::modalPanel(w, "PanelVictory", canvas);
    ui::label(w, "txtVictory", victory, c, {0, 300}, {900, 120}, "Victory", 96);
    ui::label(w, "txtGemTitle", victory, c, {-200, 150}, {400, 80}, "Gems", 48);
    out.victoryGems = &ui::label(w, "txtGem", victory, c, {200, 150}, {400, 80}, "0", 48);
    ui::button(w, "BtHome", victory, c, {-420, -200}, "Home", [&buttons] { buttons.BtHome(); });
    ui::button(w, "BtRestart", victory, c, {0, -200}, "Replay",
               [&buttons] { buttons.BtRestart(); });
    ui::firstFocusOf(victory, ui::button(w, "BtNext", victory, c, {420, -200}, "Next",
                                         [&buttons] { buttons.BtNext(); }));
    auto& victoryAd = ui::button(w, "btRewardAds", victory, c, {0, -360}, "Double gems (ad)",
                                 [&buttons] { buttons.btRewardAds(); }, {560, 120});
    out.PanelVictory = &victory;

    // No lives left, over the defeat panel.
    GameObject& defeat2 = ui::modalPanel(w, "PanelDefeat2", canvas);
    ui::label(w, "txtNoLives", defeat2, c, {0, 250}, {1000, 120}, "No lives left", 80);
    auto& lives2 = ui::label(w, "TextMangStatusDefeat2", defeat2, c, {0, 120}, {400, 80}, "0", 56);
    ui::backOf(defeat2, ui::button(w, "btCancel", defeat2, c, {-260, -150}, "Back",
                                   [&noLives] { noLives.btCancel(); }));
    auto& lifeAd = ui::button(w, "btAds", defeat2, c, {260, -150}, "Life (ad)",
                              [&noLives] { noLives.btAds(); });
    hideWithoutAds(w, {&defeatAd.object(), &victoryAd.object(), &lifeAd.object()});
    auto& error2 = ui::label(w, "ErrorDefeat2Msg", defeat2, c, {0, -300}, {1000, 70},
                             "No ad to watch right now", 40);
    error2.object().hide();

    // The gold-collect panel after a doubling ad, over either end panel.
    GameObject& collect = ui::modalPanel(w, "PannelCollecGem", canvas);
    ui::label(w, "txtCollectTitle", collect, c, {0, 220}, {1000, 110}, "Gems doubled", 80);
    auto& collectText = ui::label(w, "GemCollectText", collect, c, {0, 80}, {400, 90}, "0", 64);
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
