/*
 * Builds the scenes' widgets as world objects with a rectangle and, where needed, an image, label,
 * button or panel. The builders share place and fill for layout, and button chains the art, the
 * handler, the click sound and a caption. The helpers that adjust a finished button return it, so
 * calls can be nested. Those that need a component the object lacks leave things unchanged.
 */
#include "game/scenes/ui_builders.h"

#include "engine/audio/sound_player.h"

namespace game::ui {

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr const char* kClickClip = "click";

// The click the builder gives a button, kept apart from any sound a game object plays.
class ButtonClick : public engine::Behaviour {
public:
    // Read at each tap, not when the handler is wrapped, so silent works on a button already
    // built.
    bool on = true;
};

}  // namespace

const char* buttonArt(ButtonRole role) {
    switch (role) {
        case ButtonRole::Secondary:
            return "ui/button-secondary";
        case ButtonRole::Danger:
            return "ui/button-danger";
        case ButtonRole::Primary:
            // Primary leaves the switch for the plain art below, which also serves as the
            // fallback.
            break;
    }
    return "ui/button";
}

engine::ui::UiRect& place(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& r = o.add<engine::ui::UiRect>();
    // With both anchors on one point the rectangle keeps its given size instead of stretching with
    // the parent.
    r.anchorMin = r.anchorMax = anchor;
    r.position = position;
    r.size = size;
    return r;
}

engine::ui::UiRect& anchored(GameObject& o, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    engine::ui::UiRect& r = place(o, anchor, position, size);
    r.pivot = pivot;
    return r;
}

engine::ui::UiRect& fill(GameObject& o) {
    auto& r = o.add<engine::ui::UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // The anchors already span the parent, so zero adds nothing to its size.
    r.size = {0, 0};
    return r;
}

engine::ui::Label& label(engine::World& w, const std::string& name, GameObject& parent, Vec2 anchor,
                         Vec2 position, Vec2 size, const std::string& text, float fontSize) {
    GameObject& o = w.create(name, &parent);
    place(o, anchor, position, size);
    auto& l = o.add<engine::ui::Label>();
    l.text = text;
    l.fontSize = fontSize;
    return l;
}

engine::ui::Button& button(engine::World& w, const std::string& name, GameObject& parent,
                           Vec2 anchor, Vec2 position, const std::string& text,
                           std::function<void()> onClick, Vec2 size, ButtonRole role) {
    GameObject& o = w.create(name, &parent);
    place(o, anchor, position, size);
    o.add<engine::ui::Image>().sprite = buttonArt(role);
    auto& b = o.add<engine::ui::Button>();
    b.operation = name;
    b.onClick = std::move(onClick);
    // Has to follow the onClick assignment, because it wraps the handler found there; assigning
    // onClick afterwards would drop the click sound.
    withClick(b);
    // Other code finds the caption by this name, as the shop's price tags do: "ButtonAka2" gets
    // "txtButtonAka2".
    GameObject& caption = w.create("txt" + name, &o);
    fill(caption);
    auto& l = caption.add<engine::ui::Label>();
    l.text = text;
    l.fontSize = 44;
    return b;
}

engine::ui::Button& withClick(engine::ui::Button& button) {
    GameObject& o = button.object();
    // The marker component shows the handler is already wrapped; wrapping it again would play the
    // click twice per tap.
    if (o.get<ButtonClick>()) return button;
    o.add<ButtonClick>();
    o.add<engine::audio::SoundPlayer>().clip = kClickClip;
    // Through the handle: a copy of the handler may outlive the button.
    button.onClick = [self = o.handle(), then = std::move(button.onClick)] {
        if (GameObject* me = self.get())
            if (const auto* click = me->get<ButtonClick>(); click && click->on)
                if (auto* sound = me->get<engine::audio::SoundPlayer>()) sound->play();
        // Runs even when the button is gone or silenced, since only the sound depends on them. A
        // button without a handler just clicks.
        if (then) then();
    };
    return button;
}

engine::ui::Button& styled(engine::ui::Button& button, ButtonRole role) {
    if (auto* image = button.object().get<engine::ui::Image>()) image->sprite = buttonArt(role);
    return button;
}

engine::ui::Button& silent(engine::ui::Button& button) {
    // Only the flag changes; the wrapped handler stays. Called before withClick it has no effect,
    // as there is no marker to find yet.
    if (auto* click = button.object().get<ButtonClick>()) click->on = false;
    return button;
}

engine::ui::Button& backOf(GameObject& panel, engine::ui::Button& button) {
    // Kept as a handle, which can be checked for a destroyed button, rather than as a raw pointer.
    if (auto* p = panel.get<engine::ui::Panel>()) p->back = button.object().handle();
    return button;
}

engine::ui::Button& firstFocusOf(GameObject& panel, engine::ui::Button& button) {
    if (auto* p = panel.get<engine::ui::Panel>()) p->firstFocus = button.object().handle();
    return button;
}

GameObject& modalPanel(engine::World& w, const std::string& name, GameObject& canvas) {
    GameObject& o = w.create(name, &canvas);
    // The veil dims the whole screen, under a notch too; what the panel holds is centred well
    // inside the safe area.
    fill(o).ignoreSafeArea = true;
    auto& p = o.add<engine::ui::Panel>();
    p.modal = true;
    p.background = engine::Color{0.05f, 0.05f, 0.08f, 0.82f};
    // Starts hidden, so whoever opens the panel has to show it.
    o.hide();
    return o;
}

GameObject& card(engine::World& w, const std::string& name, GameObject& panel, Vec2 size,
                 Vec2 position) {
    GameObject& o = w.create(name, &panel);
    place(o, {0.5f, 0.5f}, position, size);
    o.add<engine::ui::Image>().sprite = "ui/card";
    return o;
}

GameObject& icon(engine::World& w, const std::string& name, GameObject& parent, Vec2 anchor,
                 Vec2 position, float side, const std::string& sprite) {
    GameObject& o = w.create(name, &parent);
    place(o, anchor, position, {side, side});
    o.add<engine::ui::Image>().sprite = sprite;
    return o;
}

}  // namespace game::ui
