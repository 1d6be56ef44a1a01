// The small health bar over a bot: shown once it has taken damage, gone when it dies.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/world.h"
#include "engine/render/sprite.h"

namespace game {

// Drawn by two upright sprites on the bot's own object, so the bar adds nothing to the scene.
class BotHealthBarController : public engine::Behaviour {
public:
    static constexpr float kWidth = 1.0f;    // world units at full health
    static constexpr float kHeight = 0.16f;  // world units
    static constexpr float kAbove = 0.8f;    // from the bot's centre to the bar's

    // The bot's health now, 0 or less once it is dying.
    std::function<std::int32_t()> health;
    std::int32_t full = 1;
    engine::render::SpriteRenderer* back = nullptr;
    engine::render::SpriteRenderer* fill = nullptr;

    // Late, after the hits of the frame's physics and ticks have been taken.
    void lateTick() override;
};

// Puts the bar's sprites and behaviour on a bot with `full` health, drawn on `layer`.
BotHealthBarController& addBotHealthBar(engine::GameObject& bot, std::int32_t full,
                                        std::function<std::int32_t()> health, int layer);

}  // namespace game
