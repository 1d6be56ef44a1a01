// The scenes' draw order in one place, and the helper that gives an object its sprite.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/render/sprite.h"

namespace game::draw {

// Bottom to top.
inline constexpr int kGround = -10;
inline constexpr int kObstacle = 0;
inline constexpr int kLoot = 4;
inline constexpr int kEffect = 5;
inline constexpr int kBot = 9;
inline constexpr int kBody = 10;  // the soldier and the objectives
inline constexpr int kShot = 15;
inline constexpr int kBlast = 20;
inline constexpr int kBar = 30;

inline engine::render::SpriteRenderer& addSprite(engine::GameObject& o, std::string name,
                                                 engine::Vec2 size, int layer) {
    auto& s = o.add<engine::render::SpriteRenderer>();
    s.sprite = std::move(name);
    s.size = size;
    s.layer = layer;
    return s;
}

}  // namespace game::draw
