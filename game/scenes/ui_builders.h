// Small helpers that lay out the scenes' widgets.
#pragma once

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/render/color.h"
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
// What a button does, in its looks: the way on, a way aside (back, cancel, close), or one that
// erases.
enum class ButtonRole { Primary, Secondary, Danger };
// The art of each role.
const char* buttonArt(ButtonRole role);

// A button with its role's art and a text; `operation` names it for tools. A tap plays the
// click first (see `silent`).
engine::ui::Button& button(engine::World& w, const std::string& name, engine::GameObject& parent,
                           engine::Vec2 anchor, engine::Vec2 position, const std::string& text,
                           std::function<void()> onClick, engine::Vec2 size = {380, 120},
                           ButtonRole role = ButtonRole::Primary);
// Puts the click before a button's handler (a button built by hand); once only.
engine::ui::Button& withClick(engine::ui::Button& button);
// Gives a built button another role's art.
engine::ui::Button& styled(engine::ui::Button& button, ButtonRole role);
// No click from the builder: for buttons whose handler plays its own click, or that the game
// keeps silent. Gives the button back.
engine::ui::Button& silent(engine::ui::Button& button);
// Marks `button` as the way back from `panel`: Esc, a phone's back button and a pad's B tap it
// while the panel is the topmost one up. Gives the button back, to build and mark in one go.
engine::ui::Button& backOf(engine::GameObject& panel, engine::ui::Button& button);
// Marks `button` as where keyboard and pad focus lands when `panel` comes up.
engine::ui::Button& firstFocusOf(engine::GameObject& panel, engine::ui::Button& button);
// A hidden modal panel over the whole screen with a dark veil.
engine::GameObject& modalPanel(engine::World& w, const std::string& name,
                               engine::GameObject& canvas);
// The framed card a panel's content sits on: its first child, drawn under what follows, centred
// and `size` canvas units big.
engine::GameObject& card(engine::World& w, const std::string& name, engine::GameObject& panel,
                         engine::Vec2 size, engine::Vec2 position = {});
// A small picture beside a number (gem, heart, ammunition, bomb), `side` units square.
engine::GameObject& icon(engine::World& w, const std::string& name, engine::GameObject& parent,
                         engine::Vec2 anchor, engine::Vec2 position, float side,
                         const std::string& sprite);

}  // namespace game::ui
