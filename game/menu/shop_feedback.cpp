#include "game/menu/shop_feedback.h"

#include <algorithm>

#include "engine/store/profile_store.h"
#include "game/core/keys.h"

namespace game {

// Contract: the names of the objects made here are what scripts ("click":"NAME"), recordings,
// the state dump and its pinned hashes, and the tests address; odd ones: docs/glossary.md.

namespace {

namespace widgets = engine::ui;
using engine::Color;
using engine::GameObject;

constexpr Color kSpentColor{1.0f, 0.55f, 0.45f, 1.0f};
constexpr Color kGainedColor{0.55f, 1.0f, 0.55f, 1.0f};
constexpr float kFloatFont = 46;
constexpr engine::Vec2 kFloatSize{260, 70};

}  // namespace

void setDisabledLook(widgets::Button& button, bool disabled) {
    button.looksDisabled = disabled;
}

bool hasDisabledLook(const widgets::Button& button) {
    return button.looksDisabled;
}

void ShopFeedbackController::watch() {
    for (const ShopOffer& offer : offers) {
        if (!offer.button) continue;
        // The handle and the key are copied in: the buttons live as long as this behaviour's
        // scene, but never longer than it.
        auto press = std::move(offer.button->onClick);
        engine::Handle<ShopFeedbackController> self = engine::handleOf(*this);
        const std::size_t index = static_cast<std::size_t>(&offer - offers.data());
        offer.button->onClick = [press = std::move(press), self, index] {
            ShopFeedbackController* me = self.get();
            if (!me || index >= me->offers.size()) {
                if (press) press();
                return;
            }
            engine::ProfileStore& store = me->world().store();
            const ShopOffer& o = me->offers[index];
            // Wide, so that no stored value can wrap the differences.
            const std::int64_t gems = store.readInt(keys::Gem);
            const std::int64_t value = store.readInt(o.key);
            if (press) press();
            const std::int64_t spent = gems - store.readInt(keys::Gem);
            if (spent > 0) me->answer(o, spent, store.readInt(o.key) - value);
        };
    }
}

void ShopFeedbackController::lateTick() {
    const engine::ProfileStore& store = world().store();
    const std::int32_t gems = store.readInt(keys::Gem);
    for (const ShopOffer& offer : offers) {
        if (!offer.button) continue;
        const bool short_ = gems < offer.price;
        if (short_ != hasDisabledLook(*offer.button)) setDisabledLook(*offer.button, short_);
    }
    auto show = [&](widgets::Label* label, std::string_view key) {
        if (!label) return;
        std::string text = std::to_string(store.readInt(key));
        if (label->text != text) label->text = std::move(text);
    };
    show(ownedBullets, keys::BulletAka);
    show(ownedBombs, keys::Bomb);
}

void ShopFeedbackController::answer(const ShopOffer& offer, std::int64_t spent,
                                    std::int64_t gained) {
    if (sound) sound->play();
    if (offer.spentAt) floatCopy(*offer.spentAt, "-" + std::to_string(spent), kSpentColor);
    if (offer.gainedAt && gained > 0)
        floatCopy(*offer.gainedAt, "+" + std::to_string(gained), kGainedColor);
}

void ShopFeedbackController::floatCopy(GameObject& at, const std::string& text, Color color) {
    const auto* from = at.get<widgets::UiRect>();
    widgets::Canvas* screen = from ? from->canvas() : nullptr;
    if (!canvas || !screen) return;
    // Placed on the canvas itself, so that it lies over the panel it answers, wherever that is.
    const widgets::Rect r = from->rect();
    const widgets::Rect safe = screen->safeRect();
    GameObject& o = world().create("PurchaseFloat", canvas);
    auto& rect = o.add<widgets::UiRect>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    // Beside a number that grows rightwards, over a centred one: never over the digits.
    const auto* copied = at.get<widgets::Label>();
    const bool leftAligned = copied && copied->align == engine::render::TextAlign::Left;
    const engine::Vec2 start = leftAligned ? engine::Vec2{r.x + r.w * 0.75f, r.y + r.h / 2}
                                           : engine::Vec2{r.x + r.w / 2, r.y + r.h + 10};
    rect.position = {start.x - safe.x, start.y - safe.y};
    rect.size = kFloatSize;
    auto& label = o.add<widgets::Label>();
    label.text = text;
    label.fontSize = kFloatFont;
    label.color = color;
    o.add<FloatingTextController>();
}

void FloatingTextController::tick() {
    // Real time: the menu's panels may stand with the time scale anywhere.
    const double dt = world().unscaledDeltaTime();
    age_ += dt;
    if (age_ >= kLife) {
        object().remove();
        return;
    }
    if (auto* r = object().get<widgets::UiRect>()) r->position.y += kRise * static_cast<float>(dt);
    if (auto* l = object().get<widgets::Label>())
        l->color.a = static_cast<float>(1.0 - age_ / kLife);
}

}  // namespace game
