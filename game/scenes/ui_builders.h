// Small helpers that lay out the scenes' widgets.
#pragma once

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game::ui {

engine::ui::UiRect& place(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 position,
                          engine::Vec2 size);
// Anchored at one point of its parent, with its own pivot.
engine::ui::UiRect& anchored(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 pivot,
                             engine::Vec2 position, engine::Vec2 size);
// Fills its parent.
engine::ui::UiRect& fill(engine::GameObject& o);
engine::ui::Label& label(engine::World& w, const std::string& name, engine::GameObject& parent,
                         engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                         const std::string& text, float fontSize);
// A button with the generic art and a text; `operation` names it for tools.
engine::ui::Button& button(engine::World& w, const std::string& name, engine::GameObject& parent,
                           engine::Vec2 anchor, engine::Vec2 position, const std::string& text,
                           std::function<void()> onClick, engine::Vec2 size = {380, 120});
// A hidden modal panel over the whole screen with a dark veil.
engine::GameObject& modalPanel(engine::World& w, const std::string& name,
                               engine::GameObject& canvas);

}  // namespace game::ui
