/*
 * Builds the whole main menu in one pass: camera, canvas, controllers, then the title screen and
 * the modal boxes stacked over it. The controllers come first, because the click handlers capture
 * them by reference; the pointers to the widgets they work on are filled in at the end, once the
 * widgets exist. A click thus runs from a button through its lambda to a controller method, and
 * the controller answers through labels and panels, several of which it shares with other
 * controllers. Creation order is also stacking order, so moving a block can put it under or over
 * another.
 */
#include "game/scenes/menu_scene.h"

#include <functional>
#include <string>

#include "engine/core/text.h"
#include "engine/render/sprite.h"
#include "engine/store/profile_store.h"
#include "engine/ui/widgets.h"
#include "game/ads/ad_bridges.h"
#include "game/ads/rewarded_a.h"
#include "game/ads/rewarded_b.h"
#include "game/core/keys.h"
#include "game/core/profile.h"
#include "game/menu/item_shop.h"
#include "game/menu/menu_controllers.h"
#include "game/menu/upgrades.h"
#include "game/outcome/menu_buttons.h"
#include "game/play/health_bars.h"
#include "game/scenes/ad_buttons.h"
#include "game/scenes/level_hud.h"
#include "game/scenes/name_ok_look.h"
#include "game/scenes/notice_toast.h"
#include "game/scenes/options_panel.h"
#include "game/scenes/pad_name_grid.h"
#include "game/scenes/shop_look.h"
#include "game/scenes/ui_builders.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace widgets = engine::ui;

// Anchors are fractions of the parent with y growing upwards, so an offset from the top edge is
// negative: {24, -24} from kTopLeft is 24 in and 24 down.
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kTopRight{1.0f, 1.0f};
constexpr Vec2 kBottom{0.5f, 0.0f};
// Fits the shortest canvas a phone gives (about 1660 wide at 4:3, 960 high at 20:9).
constexpr Vec2 kBigBox{1300, 860};
// Wide enough for the 1100 of a hint line, with 50 to spare on each side, and for three 320
// buttons at -360, 0 and 360, which span -520 to 520.
constexpr Vec2 kSmallBox{1200, 640};
constexpr Color kErrorColor{1.0f, 0.5f, 0.4f, 1.0f};
constexpr Color kLockedColor{0.55f, 0.55f, 0.58f, 1.0f};
constexpr Color kReachedColor{1.0f, 0.93f, 0.75f, 1.0f};

using game::ui::anchored;

GameObject& icon(engine::World& w, const std::string& name, GameObject& parent, Vec2 anchor,
                 Vec2 position, Vec2 size, const std::string& sprite) {
    GameObject& o = w.create(name, &parent);
    ui::place(o, anchor, position, size);
    o.add<widgets::Image>().sprite = sprite;
    return o;
}

// A label whose text starts at its left edge, for numbers that grow.
widgets::Label& leftLabel(engine::World& w, const std::string& name, GameObject& parent,
                          Vec2 anchor, Vec2 position, Vec2 size, const std::string& text,
                          float fontSize) {
    GameObject& o = w.create(name, &parent);
    // The pivot {0, 0.5} makes the position the middle of the left edge, so a longer number grows
    // to the right and its start stays put beside its icon.
    anchored(o, anchor, {0.0f, 0.5f}, position, size);
    auto& l = o.add<widgets::Label>();
    l.text = text;
    l.fontSize = fontSize;
    l.align = engine::render::TextAlign::Left;
    return l;
}

widgets::Button& button(engine::World& w, const std::string& name, GameObject& parent, Vec2 anchor,
                        Vec2 position, const std::string& text, std::function<void()> onClick,
                        Vec2 size, float fontSize = 44,
                        ui::ButtonRole role = ui::ButtonRole::Primary) {
    widgets::Button& b =
        ui::button(w, name, parent, anchor, position, text, std::move(onClick), size, role);
    // The caption is found by its name, "txt" plus the button's, so "BtPlay" looks for
    // "txtBtPlay". If the child or its label is not there, the text keeps the size it was built
    // with and nothing fails.
    if (GameObject* caption = b.object().child("txt" + name))
        if (auto* l = caption->get<widgets::Label>()) l->fontSize = fontSize;
    return b;
}

// Where the player has got to: the chapter and the level to play next.
std::string reachedLevelText(const engine::ProfileStore& store) {
    // Without a user name there is no profile yet, so the line stays blank instead of reporting a
    // level nobody has reached.
    if (!store.hasKey(keys::UserName)) return "";
    const std::int32_t level = reachedLevel(store);
    // This test has to come before the choice of chapter: a finished campaign is also past the
    // last level of chapter 1 and would otherwise read as chapter 2.
    if (level >= kCampaignDoneLevel) return "Campaign complete";
    if (level < 1) return "";
    const char* chapter = level <= kLastLevelOfChapter1 ? "Chapter 1: Desert" : "Chapter 2: City";
    return std::string(chapter) + " - Level " + engine::toText(level);
}

// The reached level under the logo, read afresh each frame: a first run or a purchase may
// write the profile while the menu is up.
class ReachedLevelLabel : public engine::Behaviour {
public:
    void tick() override {
        if (auto* l = object().get<widgets::Label>()) l->setText(reachedLevelText(world().store()));
    }
};

// A hidden modal panel with a framed box in the middle, where the content goes.
struct Boxed {
    // Both are references to objects the world holds, so copying a Boxed copies no objects.
    // Content is parented to the box; controllers and ui::backOf get the panel, so that showing or
    // hiding it takes the frame and the content along.
    GameObject& panel;
    GameObject& box;
};

Boxed modalBox(engine::World& w, const std::string& name, GameObject& canvas, Vec2 size,
               const std::string& title) {
    GameObject& panel = ui::modalPanel(w, name, canvas);
    GameObject& box = w.create(name + "Box", &panel);
    ui::place(box, kCentre, {}, size);
    box.add<widgets::Image>().sprite = "ui/card";
    // The title is hung from the box's top edge, so it keeps its distance from the frame at either
    // box size. Its width leaves 40 on each side: 1220 in a box of 1300. Each box has its own
    // "txtTitle", so that name alone does not single one out.
    ui::label(w, "txtTitle", box, {0.5f, 1.0f}, {0, -90}, {size.x - 80, 110}, title, 72);
    return {panel, box};
}

widgets::Label& hint(engine::World& w, GameObject& box, const std::string& text) {
    return ui::label(w, "txtHint", box, kCentre, {0, 70}, {1100, 70}, text, 40);
}

}  // namespace

// The handlers made here outlive this call, so they may capture only what lives on in the world,
// such as the controllers, or plain copies; a captured reference to a local would dangle by the
// first click.
void buildMenuScene(engine::World& world) {
    world.create("MainCamera").add<engine::render::Camera>();
    GameObject& canvas = world.create("Canvas");
    const widgets::Canvas& canvasWidget = canvas.add<widgets::Canvas>();

    // This object has no parent, so the controllers are not part of the canvas tree. The
    // references taken here are kept by the handlers and must stay valid while further components
    // are added and for as long as the buttons exist.
    GameObject& controllers = world.create("Menu");
    auto& same = controllers.add<SameUIProcessController>();
    auto& process = controllers.add<ProcessController>();
    auto& enterName = controllers.add<EnterNameController>();
    auto& rating = controllers.add<PanelRattingController>();
    auto& playAgain = controllers.add<PanelPlayAgainController>();
    auto& upgrades = controllers.add<PanelUpgradeController>();
    auto& shop = controllers.add<BuyItemController>();
    auto& shop2 = controllers.add<BuyItem2Controller>();
    auto& play = controllers.add<ButtonUIcontroller>();
    auto& popup = controllers.add<DefeatPopupController>();

    // The menu's rewarded ads, one controller per network; the shop reaches them through the
    // bridge, which lives as long as the holder that points to it.
    GameObject& ads = world.create("Ads");
    ads.add<AdsController>();
    ads.add<AdmobAdsReward>();
    same.ads = &controllers.add<MenuAdsBridge>();

    // The backdrop. It starts at the reference size and takes the screen's on the first frame,
    // under the notch too.
    GameObject& title = world.create("PanelTitle", &canvas);
    anchored(title, kCentre, kCentre, {}, canvasWidget.referenceResolution).ignoreSafeArea = true;
    title.add<widgets::Panel>().background = Color{0.79f, 0.65f, 0.42f, 1.0f};
    title.add<widgets::Image>().sprite = "ground/desert";
    GameObject& shade = world.create("TitleShade", &title);
    ui::fill(shade);
    shade.add<widgets::Panel>().background = Color{0.0f, 0.0f, 0.0f, 0.3f};
    // The logo and the reached level, between the profile plate and the top-right buttons: a
    // 4:3 canvas is some 1660 wide, which leaves 750 between them.
    GameObject& logo = world.create("imgLogo", &canvas);
    // On a canvas 1660 wide the profile ends at 24 + 460 = 484 and the corner buttons begin at
    // 1660 - 230 - 190 = 1240. The 756 between them holds this logo of 620 and the level line of
    // 640; anything wider would touch on a 4:3 screen.
    anchored(logo, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -30}, {620, 130});
    logo.add<widgets::Image>().sprite = "ui/logo";
    auto& reached =
        ui::label(world, "txtReachedLevel", canvas, {0.5f, 1.0f}, {0, -195}, {640, 60}, "", 40);
    reached.color = kReachedColor;
    reached.object().add<ReachedLevelLabel>();

    // The profile: name and full health on the plate, lives and gems under it.
    GameObject& profile = world.create("Profile", &canvas);
    anchored(profile, kTopLeft, kTopLeft, {24, -24}, {460, 250});
    profile.add<widgets::Image>().sprite = "ui/panel";
    HealthPlate plate = buildHealthPlate(world, profile, "ProfilePlate", kTopLeft, {50, -10});
    // The plate comes from the HUD's builder, so its name text is given the menu's own object name
    // here. The controllers below do not search for it; they get the label by pointer.
    plate.name->object().setName("UserName");
    auto& healthUi = plate.bar->add<HealtUIController>();
    healthUi.textHealth = plate.textHealth;
    healthUi.textNameUser = plate.name;
    icon(world, "IconMang", profile, kTopLeft, {70, -150}, {56, 56}, "ui/heart");
    // The three pieces of this row share the plate's 460: the number runs from 115 to 235, the
    // status from 245 to 435. Widening one means moving the other.
    auto& lives =
        leftLabel(world, "numberMangUI", profile, kTopLeft, {115, -150}, {120, 60}, "0", 48);
    auto& livesStatus =
        leftLabel(world, "statusMangUI", profile, kTopLeft, {245, -150}, {190, 60}, "", 40);
    icon(world, "IconGem", profile, kTopLeft, {70, -215}, {56, 56}, "loot/gem");
    auto& gems = leftLabel(world, "MenuGem", profile, kTopLeft, {115, -215}, {320, 60}, "0", 48);

    // The menu's buttons.
    // The game keeps the way into a level silent.
    ui::silent(button(
        world, "BtPlay", canvas, kCentre, {0, -10}, "PLAY", [&play] { play.StartGame(); },
        {560, 180}, 80));
    // Sits just under PLAY: the button's lower edge is at -10 - 90 = -100 and this label's top at
    // -160 + 35 = -125. It starts empty and hidden, so whoever shows it must also give it a text.
    auto& levelError =
        ui::label(world, "errorMessage", canvas, kCentre, {0, -160}, {1200, 70}, "", 40);
    levelError.color = kErrorColor;
    levelError.object().hide();
    // Three buttons of 440 at -500, 0 and 500 leave gaps of 60 and span 1440 in all, which still
    // fits the narrowest canvas of about 1660.
    button(
        world, "btUpgradePanel", canvas, kBottom, {-500, 130}, "Upgrades",
        [&upgrades] { upgrades.btUpgradePanel(); }, {440, 130}, 48);
    button(
        world, "ShowPopupBuyItem", canvas, kBottom, {0, 130}, "Shop",
        [&shop] { shop.ShowPopupBuyItem(); }, {440, 130}, 48);
    button(
        world, "BuyBtClick", canvas, kBottom, {500, 130}, "Lives & gems",
        [&shop2] { shop2.BuyBtClick(); }, {440, 130}, 48);
    button(
        world, "BtPlayAgain", canvas, kTopRight, {-230, -84}, "Play again",
        [&playAgain] { playAgain.BtPlayAgain(); }, {380, 110}, 40, ui::ButtonRole::Secondary);
    button(
        world, "btRatting", canvas, kTopRight, {-230, -214}, "Rate us",
        [&rating] { rating.btRatting(); }, {380, 110}, 40, ui::ButtonRole::Secondary);
    // Made with an empty handler, because the panel it opens is built much later; openedBy
    // connects the two there, which is why the button is kept in a reference.
    widgets::Button& optionsButton =
        button(world, "btOptions", canvas, kTopRight, {-230, -344}, "Options", {}, {380, 110}, 40,
               ui::ButtonRole::Secondary);

    // Upgrades: a row per value, its label, and the button that buys the step.
    Boxed upgrade = modalBox(world, "PanelUpgrade", canvas, kBigBox, "Upgrades");
    struct Row {
        const char* title;
        const char* label;
        const char* button;
        // Only the caption of the button. The handler passes no price on, so changing this text
        // does not change what the controller is asked to do.
        const char* price;
        void (PanelUpgradeController::*buy)();
    };
    // The order is part of the wiring: the labels are handed out by index after the loop, and the
    // row of the second rifle must stay last, because the loop leaves its button in rifle2Button
    // and the locked picture is placed over it.
    const Row rows[] = {
        {"Full health +40", "statusHealth", "btUpgradeMau", "1500",
         &PanelUpgradeController::btUpgradeMau},
        {"Bomb damage +4", "statusBomb", "btUpgradeBomb", "2000",
         &PanelUpgradeController::btUpgradeBomb},
        {"Rifle damage +2", "statusAka", "btUpgradeAka", "2000",
         &PanelUpgradeController::btUpgradeAka},
        {"Chapter 2 rifle +2", "statusAka2", "ButtonAka2", "2200",
         &PanelUpgradeController::btUpgradeAka2},
    };
    // Needs a slot for each row of the table: a fifth row without a fifth slot would write past
    // the end.
    widgets::Label* upgradeLabels[4] = {};
    GameObject* rifle2Button = nullptr;
    float y = 200;
    // The rows land at y = 200, 70, -60 and -190. The step also runs after the last row, so y
    // leaves the loop at -320.
    for (std::size_t i = 0; i < std::size(rows); ++i, y -= 130) {
        const Row& r = rows[i];
        leftLabel(world, std::string("txt") + r.label, upgrade.box, kCentre, {-600, y}, {460, 80},
                  r.title, 42);
        upgradeLabels[i] =
            &ui::label(world, r.label, upgrade.box, kCentre, {0, y}, {240, 80}, "", 48);
        // Copied out of the row so that the lambda holds the member pointer itself; the table is a
        // local and is gone when the button is clicked.
        auto buy = r.buy;
        widgets::Button& b = button(
            world, r.button, upgrade.box, kCentre, {400, y}, r.price,
            [&upgrades, buy] { (upgrades.*buy)(); }, {400, 110}, 40);
        // Overwritten on each pass, so after the loop it is the last row's button.
        rifle2Button = &b.object();
    }
    // The second rifle's button is "ButtonAka2" (the holder names it); its operation is still
    // the upgrade's. Locked until the first frame has read "Level".
    rifle2Button->get<widgets::Button>()->operation = "btUpgradeAka2";
    rifle2Button->hide();
    GameObject& locked = world.create("ButtonAka2Unlock", &upgrade.box);
    // Undoes the loop's final step: -320 + 130 = -190, the last row. Place and size equal those of
    // the buy button, so the two cover each other exactly and just one of them should be visible
    // at a time.
    ui::place(locked, kCentre, {400, y + 130}, {400, 110});
    auto& lockedImage = locked.add<widgets::Image>();
    lockedImage.sprite = "ui/button";
    lockedImage.color = kLockedColor;
    // The lock covers 22 to 78 from the left edge. The text beside it, 300 wide and shifted 30
    // right of the centre of a 400 button, begins at 80 and so just clears it.
    icon(world, "IconLock", locked, {0.0f, 0.5f}, {50, 0}, {56, 56}, "ui/lock");
    ui::label(world, "txtLocked", locked, kCentre, {30, 0}, {300, 90}, "From level 11", 36);
    ui::backOf(upgrade.panel,
               button(
                   world, "btClose", upgrade.box, kCentre, {0, -340}, "Close",
                   [&upgrades] { upgrades.btClose(); }, {380, 110}, 44, ui::ButtonRole::Secondary));

    // The ammunition shop.
    Boxed ammo = modalBox(world, "panelBuyItem", canvas, kBigBox, "Shop");
    icon(world, "IconGem", ammo.box, kCentre, {-40, 240}, {56, 56}, "loot/gem");
    // A second copy of the gem count, for the open shop. The shop controller gets this label and
    // the one on the profile, as a purchase concerns both.
    auto& gemsInShop =
        leftLabel(world, "txtGemShop", ammo.box, kCentre, {0, 240}, {300, 70}, "0", 48);
    button(
        world, "BuyBulletSmall", ammo.box, kCentre, {-300, 90}, "100 bullets",
        [&shop] { shop.BuyBulletSmall(); }, {540, 130}, 40);
    button(
        world, "BuyBullettBig", ammo.box, kCentre, {300, 90}, "300 bullets",
        [&shop] { shop.BuyBullettBig(); }, {540, 130}, 40);
    button(
        world, "BuyBombSmall", ammo.box, kCentre, {-300, -70}, "30 bombs",
        [&shop] { shop.BuyBombSmall(); }, {540, 130}, 40);
    button(
        world, "BuyBombtBig", ammo.box, kCentre, {300, -70}, "90 bombs",
        [&shop] { shop.BuyBombtBig(); }, {540, 130}, 40);
    ui::backOf(ammo.panel, button(
                               world, "ClosePopupBuyItem", ammo.box, kCentre, {0, -320}, "Close",
                               [&shop] { shop.ClosePopupBuyItem(); }, {380, 110}, 44,
                               ui::ButtonRole::Secondary));

    // Lives and gems.
    Boxed livesGems = modalBox(world, "PanelBuyItemHealthGem", canvas, kBigBox, "Lives & gems");
    icon(world, "IconMang", livesGems.box, kCentre, {-160, 260}, {56, 56}, "ui/heart");
    // The lives and their status appear here a second time. Unlike the profile's number, which
    // starts as "0", this one starts blank until a controller writes it.
    auto& livesCopy =
        leftLabel(world, "numberMangPopup", livesGems.box, kCentre, {-115, 260}, {120, 70}, "", 48);
    auto& statusCopy =
        leftLabel(world, "statusMangPopup", livesGems.box, kCentre, {20, 260}, {200, 70}, "", 40);
    button(
        world, "BuyHealthByGem", livesGems.box, kCentre, {-120, 140}, "1 life",
        [&shop2] { shop2.BuyHealthByGem(); }, {620, 120}, 40);
    auto& lifeAd = button(
        world, "btBuyHealthWithRewardAds", livesGems.box, kCentre, {-120, 10},
        "1 life: watch an ad", [&shop2] { shop2.btBuyHealthWithRewardAds(); }, {620, 120}, 40);
    auto& gemsAd = button(
        world, "btBuyGemWithRewardAds", livesGems.box, kCentre, {-120, -120},
        "1500 gems: watch an ad", [&shop2] { shop2.btBuyGemWithRewardAds(); }, {620, 120}, 40);
    // The allowance stands in the space right of its ad button: the button ends at -120 + 310 =
    // 190, this number covers 250 to 350, and the words after it run from 370 to 590, inside the
    // box's edge at 650. Number and words are separate labels, so a controller sets just the
    // number.
    auto& remainLives = ui::label(world, "RemainNumberTextGetHealth", livesGems.box, kCentre,
                                  {300, 10}, {100, 80}, "", 52);
    auto& remainGems = ui::label(world, "RemainNumberTextGetGem", livesGems.box, kCentre,
                                 {300, -120}, {100, 80}, "", 52);
    auto& leftLives = leftLabel(world, "txtLeftHealth", livesGems.box, kCentre, {370, 10},
                                {220, 70}, "left today", 32);
    auto& leftGems = leftLabel(world, "txtLeftGem", livesGems.box, kCentre, {370, -120}, {220, 70},
                               "left today", 32);
    // Without ads the allowances beside the ad buttons go with them.
    hideWithoutAds(world, {&lifeAd.object(), &gemsAd.object(), &remainLives.object(),
                           &remainGems.object(), &leftLives.object(), &leftGems.object()});
    auto& error =
        ui::label(world, "ErrorTxtObject", livesGems.box, kCentre, {0, -230}, {1200, 70}, "", 40);
    error.color = kErrorColor;
    error.object().hide();
    ui::backOf(livesGems.panel,
               button(
                   world, "ClosePannel", livesGems.box, kCentre, {0, -340}, "Close",
                   [&shop2] { shop2.ClosePannel(); }, {380, 110}, 44, ui::ButtonRole::Secondary));

    // Out of lives, from the play button.
    Boxed noLives = modalBox(world, "popupDefeat", canvas, kSmallBox, "No lives left");
    // The Play button of this box is "btPlay", which differs from the menu's "BtPlay" only in
    // case, and it calls the popup's controller rather than the one behind PLAY. Scripts must
    // spell the names exactly.
    hint(world, noLives.box, "Buy a life or start a new game");
    ui::backOf(noLives.panel,
               button(
                   world, "btHome", noLives.box, kCentre, {-360, -160}, "Back",
                   [&popup] { popup.btHome(); }, {320, 120}, 44, ui::ButtonRole::Secondary));
    // Silent, as the game keeps them: Play until a life is gained, New game always.
    ui::silent(button(world, "btPlay", noLives.box, kCentre, {0, -160}, "Play",
                      [&popup] { popup.btPlay(); }, {320, 120}));
    ui::silent(button(world, "btNewGame", noLives.box, kCentre, {360, -160}, "New game",
                      [&popup] { popup.btNewGame(); }, {320, 120}));

    // Play again: the whole profile goes.
    Boxed again = modalBox(world, "PanelPlayAgain", canvas, kSmallBox, "Start over?");
    hint(world, again.box, "Your whole profile will be erased");
    button(
        world, "BtOkPlayAgain", again.box, kCentre, {-260, -160}, "Erase",
        [&playAgain] { playAgain.BtOkPlayAgain(); }, {380, 120}, 44, ui::ButtonRole::Danger);
    // The way back is tied to Cancel and not to Erase, so leaving the panel that way cannot cost
    // the player the profile.
    ui::backOf(again.panel, button(
                                world, "BtCancelPlayAgain", again.box, kCentre, {260, -160},
                                "Cancel", [&playAgain] { playAgain.BtCancelPlayAgain(); },
                                {380, 120}, 44, ui::ButtonRole::Secondary));

    // The rating prompt.
    Boxed rate = modalBox(world, "PanelRatting", canvas, kSmallBox, "Enjoying Dustfront?");
    hint(world, rate.box, "Rate it in the store");
    // Has the same name and handler as the corner button, so rating from the prompt and from the
    // menu take the same path through the controller.
    button(world, "btRatting", rate.box, kCentre, {-260, -160}, "Rate",
           [&rating] { rating.btRatting(); }, {380, 120});
    ui::backOf(rate.panel,
               button(
                   world, "btCancel", rate.box, kCentre, {260, -160}, "Later",
                   [&rating] { rating.btCancel(); }, {380, 120}, 44, ui::ButtonRole::Secondary));

    buildOptionsPanel(world, canvas).openedBy(optionsButton);

    // The first-run name panel: over everything but the quit panel, so no level can start on a
    // profile that does not exist yet.
    Boxed name = modalBox(world, "PannelInputName", canvas, kSmallBox, "Your name");
    // This is the one modal box here that is given no way back through ui::backOf. Adding one
    // would offer a way past the panel without a name.
    GameObject& fieldObject = world.create("txtName", &name.box);
    ui::place(fieldObject, kCentre, {0, 40}, {800, 110});
    fieldObject.add<widgets::Panel>().background = Color{0.0f, 0.0f, 0.0f, 0.55f};
    auto& field = fieldObject.add<widgets::TextField>();
    field.placeholder = "Type your name";
    field.fontSize = 52;
    field.align = engine::render::TextAlign::Center;
    field.focused = true;  // the keyboard is up as soon as the panel shows
    // The limit is the plate's own, since the name typed here is the one the profile plate has to
    // show.
    field.maxLength = kPlateNameLength;
    widgets::Button& nameOk = button(world, "EnterName", name.box, kCentre, {0, -160}, "OK",
                                     [&enterName] { enterName.EnterName(); }, {380, 120});
    // OK with no name does nothing: it looks so until a letter is typed.
    auto& okLook = nameOk.object().add<DisabledWhileEmpty>();
    okLook.field = &field;
    // Run once by hand so that OK already looks disabled when the panel first shows, without
    // waiting for a frame to pass. The field must be set before this call, as the look depends on
    // its text.
    okLook.lateTick();
    buildPadNameGrid(world, name.box, field, nameOk.object());

    // After an erase, the only way on is out.
    Boxed quit = modalBox(world, "PanelQuit", canvas, kSmallBox, "Profile erased");
    hint(world, quit.box, "Quit, then start the game again");
    // Its one way out is also its way back.
    ui::backOf(quit.panel, button(world, "btQuit", quit.box, kCentre, {0, -160}, "Quit",
                                  [&playAgain] { playAgain.btQuit(); }, {380, 120}));

    // From here on the controllers get plain pointers, which own nothing. Several share a label:
    // the lives number goes to three controllers and the gem count to four, so replacing such a
    // widget means changing each of these assignments.
    same.numberMangUI = &lives;
    same.statusMangUI = &livesStatus;
    same.numberMangPopup = &livesCopy;
    same.statusMangPopup = &statusCopy;
    // The indices follow the rows of the upgrade table: health, bomb, rifle, second rifle.
    // Reordering the table without these lines would show values beside the wrong titles.
    same.statusHealth = upgradeLabels[0];
    same.statusBomb = upgradeLabels[1];
    same.statusAka = upgradeLabels[2];
    same.statusAka2 = upgradeLabels[3];
    same.PanelUpgrade = &upgrade.panel;
    same.PanelBuyItemHealthGem = &livesGems.panel;
    same.MenuGem = &gems;
    same.RemainNumberTextGetHealth = &remainLives;
    same.RemainNumberTextGetGem = &remainGems;
    // The controller gets the object and not the label, since it is the object that is hidden and
    // shown.
    same.ErrorTxtObject = &error.object();
    // The buy button and the locked picture go to the same controller, which can then swap one for
    // the other in the place they share.
    same.ButtonAka2 = rifle2Button;
    same.ButtonAka2Unlock = &locked;
    same.PanelPlayAgain = &again.panel;
    same.PanelQuit = &quit.panel;
    same.PanelRatting = &rate.panel;

    process.PannelInputName = &name.panel;
    process.UserName = plate.name;
    process.Mang = &lives;
    // Despite the equal name, this is not the label in same.statusHealth: here it is the status
    // text beside the lives on the profile, there the full health value in the upgrades box.
    process.statusHealth = &livesStatus;
    process.Gem = &gems;
    process.Canvas = &canvas;
    process.PanelTitle = &title;

    // The typed name comes from this field, while the plate's labels are the ones process holds
    // too, so a profile made here can appear on the menu without rebuilding the scene.
    enterName.txtName = &field;
    enterName.UserName = plate.name;
    enterName.Gem = &gems;
    enterName.Mang = &lives;
    enterName.PannelInputName = &name.panel;

    shop.txtGem = &gems;
    shop.txtGemShop = &gemsInShop;
    shop.panelBuyItem = &ammo.panel;

    // The same panel goes to two controllers: the play controller needs it when a start is refused
    // for want of lives, and the popup's controller serves the buttons inside it.
    play.defeatPopup = &noLives.panel;
    play.errorMessage = &levelError.object();
    popup.popupDefeat = &noLives.panel;
    // Gets no widget, just the world and the canvas, so it belongs after the boxes and buttons
    // have been built.
    buildShopLook(world, canvas);
    // Built last, so that a notice lies over the panels, even an open modal one.
    buildNoticeToast(world, canvas);
}

}  // namespace game
