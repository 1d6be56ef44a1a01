/*
 * Builds a bot's health bar from two sprites and redraws it each late tick from a health callback.
 * The bar is hidden at full health and at 0 or below, so only a wounded, living bot shows one.
 */
#include "game/play/bot_health_bar.h"

#include <algorithm>

namespace game {

namespace {

engine::render::SpriteRenderer& barSprite(engine::GameObject& bot, const char* art, int layer) {
    auto& s = bot.add<engine::render::SpriteRenderer>();
    s.sprite = art;
    s.size = {BotHealthBarController::kWidth, BotHealthBarController::kHeight};
    s.offset = {0.0f, BotHealthBarController::kAbove};
    s.layer = layer;
    s.upright = true;
    s.visible = false;
    return s;
}

}  // namespace

void BotHealthBarController::lateTick() {
    if (!back || !fill || !health) return;
    const std::int32_t left = health();
    const bool shown = left > 0 && left < full;
    back->visible = shown;
    fill->visible = shown;
    if (!shown) return;
    const float part = std::clamp(static_cast<float>(left) / static_cast<float>(full), 0.0f, 1.0f);
    // The fill empties towards the bar's left end.
    fill->size.x = kWidth * part;
    // A sprite shrinks around its centre, so the fill moves left by half the lost width. At a
    // quarter health the width is 0.25 and the offset -0.375, which keeps the left edge at -0.5.
    fill->offset.x = -kWidth * (1.0f - part) / 2.0f;
}

BotHealthBarController& addBotHealthBar(engine::GameObject& bot, std::int32_t full,
                                        std::function<std::int32_t()> health, int layer) {
    auto& bar = bot.add<BotHealthBarController>();
    bar.back = &barSprite(bot, "ui/bar-back", layer);
    bar.fill = &barSprite(bot, "ui/bar-fill-enemy", layer);
    // At least 1, since lateTick divides by it.
    bar.full = std::max(full, 1);
    bar.health = std::move(health);
    return bar;
}

}  // namespace game
