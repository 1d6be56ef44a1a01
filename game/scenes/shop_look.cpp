/*
 * Puts price tags on the menu's buy buttons and gathers the offers that purchase feedback works
 * from. buildShopLook attaches the feedback controller and its sound to the canvas, adds the owned
 * counts to the ammunition box, then walks a table with a row per button, tagging the button and
 * recording an offer. Widgets are found by object name, so the menu must be built first; a button
 * that isn't found is skipped.
 */
#include "game/scenes/shop_look.h"

#include <string>

#include "engine/audio/sound_player.h"
#include "engine/ui/widgets.h"
#include "game/core/keys.h"
#include "game/menu/shop_feedback.h"
#include "game/scenes/ui_builders.h"

namespace game {

namespace {

namespace widgets = engine::ui;
using engine::GameObject;
using engine::Vec2;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kIcon = 44;

enum class TagPlace {
    Alone,  // the price is the caption
    Below,  // under the caption, which moves up
};

GameObject& image(engine::World& w, const std::string& name, GameObject& parent, Vec2 position,
                  Vec2 size, const char* sprite) {
    GameObject& o = w.create(name, &parent);
    ui::place(o, kCentre, position, size);
    o.add<widgets::Image>().sprite = sprite;
    return o;
}

// A gem icon with the price on the button; the caption keeps its label.
void priceTag(engine::World& w, GameObject& button, std::int32_t price, TagPlace place) {
    // Relies on ui::button naming its caption "txt" plus the button's name, as in
    // "txtBuyBombSmall". Without that label and its rectangle the button gets no tag, though its
    // offer is still recorded.
    GameObject* caption = button.child("txt" + button.name());
    auto* captionLabel = caption ? caption->get<widgets::Label>() : nullptr;
    auto* captionRect = caption ? caption->get<widgets::UiRect>() : nullptr;
    if (!captionLabel || !captionRect) return;
    const std::string text = std::to_string(price);
    if (place == TagPlace::Alone) {
        captionLabel->text = text;
        // Makes room for the icon left of the number: the caption shifts right by 44 / 2 + 4 = 26,
        // and the icon moves 12 further left per character, so for 1500 it sits at -26 - 4 * 12 =
        // -74.
        captionRect->position.x += kIcon / 2 + 4;
        image(w, "PriceIcon", button,
              {-(kIcon / 2 + 4) - 12.0f * static_cast<float>(text.size()), 0}, {kIcon, kIcon},
              "loot/gem");
        return;
    }
    captionRect->position.y += 24;
    captionLabel->fontSize = 38;
    image(w, "PriceIcon", button, {-30, -30}, {kIcon * 0.85f, kIcon * 0.85f}, "loot/gem");
    GameObject& amount = w.create("PriceText", &button);
    // A pivot on the left edge starts the number at x = -4 whatever its length, just right of the
    // icon.
    ui::anchored(amount, kCentre, {0.0f, 0.5f}, {-4, -30}, {160, 50});
    auto& l = amount.add<widgets::Label>();
    l.text = text;
    l.fontSize = 34;
    l.align = engine::render::TextAlign::Left;
}

widgets::Button* buttonNamed(engine::World& w, const char* name) {
    GameObject* o = w.find(name);
    return o ? o->get<widgets::Button>() : nullptr;
}

// The player's count of one kind, with its icon, in the ammunition shop.
widgets::Label& owned(engine::World& w, GameObject& box, const char* name, const char* sprite,
                      float x) {
    image(w, std::string("Icon") + name, box, {x, -200}, {60, 60}, sprite);
    GameObject& o = w.create(name, &box);
    // The count starts 44 units right of the icon's x, at -216 for x = -260. No text is set here;
    // the label goes to the feedback controller.
    ui::anchored(o, kCentre, {0.0f, 0.5f}, {x + 44, -200}, {240, 64});
    auto& l = o.add<widgets::Label>();
    l.fontSize = 44;
    l.align = engine::render::TextAlign::Left;
    return l;
}

}  // namespace

void buildShopLook(engine::World& world, GameObject& canvas) {
    auto& feedback = canvas.add<ShopFeedbackController>();
    feedback.canvas = &canvas;
    auto& sound = canvas.add<engine::audio::SoundPlayer>();
    sound.clip = "buy";
    feedback.sound = &sound;

    GameObject* shopGems = world.find("txtGemShop");
    GameObject* menuGems = world.find("MenuGem");
    GameObject* lives = world.find("numberMangPopup");
    struct Row {
        const char* button;
        std::int32_t price;
        std::string_view key;
        TagPlace place;
        GameObject* spentAt;
        const char* gainedAt;
    };
    // The small and big packs of one ammunition share a key and a count. A null last entry means
    // the gain shows on the lives counter.
    const Row rows[] = {
        {"btUpgradeMau", 1500, keys::uHealth, TagPlace::Alone, menuGems, "statusHealth"},
        {"btUpgradeBomb", 2000, keys::uBomb, TagPlace::Alone, menuGems, "statusBomb"},
        {"btUpgradeAka", 2000, keys::uAka, TagPlace::Alone, menuGems, "statusAka"},
        {"ButtonAka2", 2200, keys::uAka2, TagPlace::Alone, menuGems, "statusAka2"},
        {"BuyBulletSmall", 500, keys::BulletAka, TagPlace::Below, shopGems, "txtOwnedBullets"},
        {"BuyBullettBig", 1200, keys::BulletAka, TagPlace::Below, shopGems, "txtOwnedBullets"},
        {"BuyBombSmall", 500, keys::Bomb, TagPlace::Below, shopGems, "txtOwnedBombs"},
        {"BuyBombtBig", 1200, keys::Bomb, TagPlace::Below, shopGems, "txtOwnedBombs"},
        {"BuyHealthByGem", 1500, keys::Mang, TagPlace::Below, menuGems, nullptr},
    };
    // Must come before the loop below, which looks up "txtOwnedBullets" and "txtOwnedBombs" by
    // name for the ammunition rows.
    if (GameObject* box = world.find("panelBuyItemBox")) {
        GameObject& caption = world.create("txtOwned", box);
        ui::anchored(caption, kCentre, {0.0f, 0.5f}, {-560, -200}, {240, 64});
        auto& have = caption.add<widgets::Label>();
        have.text = "You have";
        have.fontSize = 38;
        have.align = engine::render::TextAlign::Left;
        feedback.ownedBullets = &owned(world, *box, "txtOwnedBullets", "loot/ammo-box", -260);
        feedback.ownedBombs = &owned(world, *box, "txtOwnedBombs", "loot/bomb-crate", 140);
    }
    for (const Row& r : rows) {
        widgets::Button* b = buttonNamed(world, r.button);
        if (!b) continue;
        priceTag(world, b->object(), r.price, r.place);
        GameObject* gainedAt = r.gainedAt ? world.find(r.gainedAt) : lives;
        // The offer takes the same price as the tag, so a price is changed in the table alone.
        feedback.offers.push_back(ShopOffer{b, r.price, std::string(r.key), r.spentAt, gainedAt});
    }
    feedback.watch();
}

}  // namespace game
