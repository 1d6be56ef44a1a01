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
// Marks `button` as the way back from `panel`: Esc, a phone's back button and a pad's B tap it
// while the panel is the topmost one up. Gives the button back, to build and mark in one go.
engine::ui::Button& backOf(engine::GameObject& panel, engine::ui::Button& button);
// Marks `button` as where keyboard and pad focus lands when `panel` comes up.
engine::ui::Button& firstFocusOf(engine::GameObject& panel, engine::ui::Button& button);
// A hidden modal panel over the whole screen with a dark veil.
engine::GameObject& modalPanel(engine::World& w, const std::string& name,
                               engine::GameObject& canvas);

}  // namespace game::ui
