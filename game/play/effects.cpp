/*
 * Replaces a soldier's or bot's bullet with an impact effect, reading its position before removing
 * it.
 */
#include "game/play/effects.h"

#include "game/core/tags.h"

namespace game {

void TuongController::onTrigger(engine::GameObject& other) {
    if (!other.compareTag(tags::Bullet) && !other.compareTag(tags::BotBullet)) return;
    engine::Vec2 at = other.position();
    other.remove();
    world().instantiate(DanVaCham, at);
}

}  // namespace game
