/*
 * Turns platform events into button clicks, stick axes, text input and button focus. An input step
 * lays out the canvases, handles the events in order, lets go of sticks under a modal panel, and
 * then writes the key and pad drives onto the free sticks. Pointers find their target by walking
 * the draw order from the top, while keys and pad buttons go first to the panel's back button and
 * focus, then to bindings by object name. A stick with an owner belongs to that pointer, and the
 * drives leave it alone. Objects are remembered between events as handles, because a callback may
 * change the scene.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "engine/ui/focus.h"
#include "engine/ui/hierarchy.h"
#include "engine/ui/widget_drawing.h"

namespace engine::ui {

namespace {

// Pads rest a little off centre; without this a soldier creeps on a pad nobody touches.
constexpr float kPadDeadZone = 0.15f;

// Shorter vectors keep their length, so a half tilt stays a half tilt; {1, 1} becomes about {0.71,
// 0.71}.
Vec2 clampToUnitCircle(Vec2 v) {
    return v.squaredLength() > 1.0 ? v.normalized() : v;
}

// Inside the zone the result is exactly zero, which the later comparisons with Vec2{} depend on.
// Outside it the reading is not rescaled: 0.14 gives 0, while 0.2 stays 0.2.
Vec2 deadZoned(Vec2 v) {
    return v.length() < kPadDeadZone ? Vec2{} : clampToUnitCircle(v);
}

// SDL names letters in capitals; scripts and tests may not.
std::string normalizedKey(std::string key) {
    // Only one-character names change: "w" becomes "W", "Escape" stays. The unsigned char cast is
    // needed because toupper is undefined for negative values other than EOF.
    if (key.size() == 1)
        key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    return key;
}

// Keys that a focused text field takes as typing rather than as game controls.
bool typesText(const std::string& key) {
    // Longer names such as "Return" or "Left" fall outside this, so they still navigate while a
    // field has focus.
    return key.size() == 1 || key == "Space";
}

struct MoveKey {
    const char* name;
    Vec2 direction;
};
// Directions of held keys are added up: W and S cancel out, and W with Up gives {0, 2}, which is
// clamped back to {0, 1}.
constexpr MoveKey kMoveKeys[] = {
    {"W", {0, 1}},  {"Up", {0, 1}},    {"S", {0, -1}}, {"Down", {0, -1}},
    {"A", {-1, 0}}, {"Left", {-1, 0}}, {"D", {1, 0}},  {"Right", {1, 0}},
};

constexpr const char* kBackKey = "Escape";
constexpr const char* kBackPadButton = "b";

// A button counts even when it is not interactable, so a disabled one still takes the hit from
// whatever lies beneath it.
bool interactive(const GameObject& o) {
    return o.get<UiRect>() &&
           (o.get<Stick>() || o.get<PointerDown>() || o.get<Button>() || o.get<TextField>());
}

bool modalPanel(const GameObject& o) {
    const Panel* p = o.get<Panel>();
    return p && p->modal;
}

// Axes of a finger at `pixel` on the stick: its offset from the centre in radii.
Vec2 fingerAxes(const Stick& stick, Vec2 pixel) {
    const auto* r = stick.object().get<UiRect>();
    const Canvas* canvas = r ? r->canvas() : nullptr;
    if (!r || !canvas) return {};
    const Vec2 offset = canvas->toCanvas(pixel.x, pixel.y) - r->rect().center();
    // Without a radius there is nothing to scale by, so only the direction is kept. With a radius
    // of 100, a finger 50 units to the right gives {0.5, 0} and one 200 units to the right gives
    // {1, 0}.
    if (stick.radius <= 0) return offset.normalized();
    return clampToUnitCircle(offset / stick.radius);
}

template <class T>
void visibleOf(const std::vector<GameObject*>& order, std::vector<T*>& out) {
    out.clear();
    for (GameObject* o : order) {
        if (!o->get<T>()) continue;  // the common case, answered from the object's lookups
        // The lookup above yields a single T; this scan also finds further ones on the same
        // object.
        for (const auto& b : o->behaviours())
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    }
}

}  // namespace

UiSystem& UiSystem::of(World& world) {
    if (auto* s = world.system<UiSystem>()) return *s;
    UiSystem& s = world.addSystem(std::make_unique<UiSystem>());
    // Set at once, because focusedField and releaseSticks do nothing while there is no world.
    s.world_ = &world;
    return s;
}

void UiSystem::paintScreen(World& world, render::Backend& backend) {
    drawWidgets(world, *this, backend, painted_);
}

// ---- The input step ----------------------------------------------------------------------------

void UiSystem::input(World& world) {
    world_ = &world;
    // Marks the hold as over, so the next heldInput lifts everything anew.
    holding_ = false;
    Platform& platform = world.platform();
    int sx = 0, sy = 0, sw = 0, sh = 0;
    platform.safeArea(sx, sy, sw, sh);
    // Layout has to precede the events: hit tests and finger axes read the rectangles it places.
    layoutCanvases(canvases(world), platform.screenWidth(), platform.screenHeight(), sx, sy, sw,
                   sh);

    std::vector<input::Event> events;
    platform.pollEvents(events);
    for (const input::Event& e : events)
        handle(world, e);

    // An event may have opened a modal panel over a stick that is still held. applyDrives skips
    // covered sticks, so they must be let go here.
    releaseCoveredSticks(world);
    applyDrives(world);
}

void UiSystem::heldInput(World& world) {
    world_ = &world;
    // Done on the first held step only. Pointer, key and pad events then go to heldEvents instead
    // of the widgets, while app events are still handled here, so quitting and resuming work
    // during a hold.
    if (!holding_) liftEverything();
    holding_ = true;
    std::vector<input::Event> events;
    world.platform().pollEvents(events);
    for (const input::Event& e : events) {
        if (const auto* a = std::get_if<input::AppEvent>(&e))
            onApp(world, *a);
        else if (!std::holds_alternative<input::ResizeEvent>(e) && heldEvents)
            heldEvents(world, e);
    }
}

void UiSystem::liftEverything() {
    // Fingers and keys lifted while we were away never report it.
    releaseSticks();
    touches_.clear();
    keysHeld_.clear();
    padLeft_ = padRight_ = {};
    // With these cleared, the next applyDrives writes no zero for a drive that already ended here.
    moveDriven_ = aimDriven_ = false;
}

void UiSystem::handle(World& world, const input::Event& event) {
    world_ = &world;
    if (const auto* p = std::get_if<input::PointerEvent>(&event))
        onPointer(world, *p);
    else if (const auto* k = std::get_if<input::KeyEvent>(&event))
        onKey(world, *k);
    else if (const auto* t = std::get_if<input::TextEvent>(&event))
        onText(world, *t);
    else if (const auto* a = std::get_if<input::AppEvent>(&event))
        onApp(world, *a);
    else if (const auto* g = std::get_if<input::GamepadEvent>(&event))
        onPad(world, *g);
    // A resize needs nothing: every input step lays the canvases out afresh.
}

void UiSystem::sceneUnloading(World& world) {
    (void)world;
    // Touches and remembered focus refer to objects of the old scene. keysHeld_ is kept, so a move
    // key held through the change goes on driving the next scene's stick.
    touches_.clear();
    focus_ = {};
    focusByPanel_.clear();
    moveDriven_ = aimDriven_ = false;
}

void UiSystem::objectDeactivated(GameObject& object) {
    if (auto* s = object.get<Stick>()) s->release();
    if (auto* f = object.get<TextField>()) f->focused = false;
}

// ---- Pointers ----------------------------------------------------------------------------------

GameObject* UiSystem::hit(World& world, Vec2 pixel) const {
    const std::vector<GameObject*>& order = drawOrder(world);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject& o = **it;
        // The object is tested before the modal stop below, so a modal panel that is itself
        // interactive can still be hit.
        if (interactive(o)) {
            const auto* r = o.get<UiRect>();
            const Canvas* canvas = r->canvas();
            if (canvas && r->rect().contains(canvas->toCanvas(pixel.x, pixel.y))) return &o;
        }
        // Walking down from the top, a modal panel ends the search: its own children came first
        // in this walk, and everything still to come lies beneath it.
        if (modalPanel(o)) return nullptr;
    }
    return nullptr;
}

// The handle in a touch is no proof of holding: the stick may be gone, released or taken by
// another pointer since. Callers therefore ask here each time, and a stale touch simply steers
// nothing.
Stick* UiSystem::ownedStick(const Touch& touch, int id) const {
    GameObject* o = touch.stick.get();
    Stick* s = o ? o->get<Stick>() : nullptr;
    return s && s->owner_ == id ? s : nullptr;
}

// Gives a direction only, dropping the distance. The origin is the stick's aimOrigin when it
// yields a point, otherwise the centre of the stick. With the origin at pixel (400, 300), a mouse
// at (400, 200) gives {0, 1}.
void UiSystem::aimWithMouse(World& world, Stick& stick, Vec2 pixel) const {
    std::optional<Vec2> from;
    if (stick.aimOrigin) {
        if (std::optional<Vec2> origin = stick.aimOrigin()) {
            // Without a render system yet, one without a backend maps to the platform's screen.
            render::RenderSystem fallback;
            const render::RenderSystem* rs = world.system<render::RenderSystem>();
            from = (rs ? *rs : fallback).worldToScreen(world, *origin);
        }
    }
    if (!from) {
        const auto* r = stick.object().get<UiRect>();
        const Canvas* canvas = r ? r->canvas() : nullptr;
        if (r && canvas) from = canvas->toPixel(r->rect().center());
    }
    if (!from) return;
    // Pixels grow downwards; the axes point up.
    stick.axes_ = Vec2{pixel.x - from->x, from->y - pixel.y}.normalized();
}

void UiSystem::onPointer(World& world, const input::PointerEvent& e) {
    // Touching the screen hands the sticks back to the fingers at once.
    if (std::exchange(padActive_, false)) applyDrives(world);
    const Vec2 pixel{e.x, e.y};

    if (e.phase == input::PointerPhase::Down) {
        lastDevice_ = Device::Pointer;
        focusShown_ = false;
        // A down without its up (a lost event) ends the earlier touch first.
        if (auto old = touches_.find(e.id); old != touches_.end()) {
            if (Stick* s = ownedStick(old->second, e.id)) s->release();
            touches_.erase(old);
        }
        Touch touch;
        touch.pixel = pixel;
        GameObject* target = hit(world, pixel);
        // The mouse aims wherever it is held but on a button; the sticks are for fingers.
        if (e.id == 0 && target && target->get<Stick>()) target = nullptr;
        TextField* field = target ? target->get<TextField>() : nullptr;
        // When the press landed on no field, `field` is null and every field loses focus.
        unfocusFieldsExcept(world, field);
        if (target) {
            if (Stick* s = target->get<Stick>()) {
                // Another finger already holds it: this one takes nothing.
                if (!s->owner_) {
                    s->owner_ = e.id;
                    s->axes_ = fingerAxes(*s, pixel);
                    touch.stick = target->handle();
                }
            } else {
                // Only noted here; the click waits until the pointer is lifted over the same
                // button.
                if (target->get<Button>()) touch.pressed = target->handle();
                if (field) field->focused = true;
            }
        } else if (e.id == 0) {
            // The mouse takes the first aim stick that is free and uncovered. This is also reached
            // when a modal panel ended the hit test, and the covered check then keeps the mouse
            // off sticks beneath that panel.
            gatherSticks(world);
            for (Stick* s : sticks_) {
                if (s->role != Stick::Role::Aim || s->owner_ || covered(s->object())) continue;
                s->owner_ = 0;
                touch.stick = s->object().handle();
                touch.mouseAim = true;
                aimWithMouse(world, *s, pixel);
                break;
            }
        }
        // Stored even when nothing was hit, and before onDown runs: if that unloads the scene,
        // sceneUnloading clears this entry along with the rest.
        touches_[e.id] = touch;
        // Last, as onDown may do anything, even end the scene.
        if (target && !target->get<Stick>())
            if (auto* pd = target->get<PointerDown>(); pd && pd->onDown) pd->onDown();
        return;
    }

    auto it = touches_.find(e.id);
    // A move or lift without a known down is ignored, for instance after liftEverything has
    // emptied the map.
    if (it == touches_.end()) return;
    // Moving leaves the pressed button as it was, so sliding off it and back before lifting still
    // clicks.
    if (e.phase == input::PointerPhase::Move) {
        it->second.pixel = pixel;
        if (Stick* s = ownedStick(it->second, e.id)) {
            if (it->second.mouseAim)
                aimWithMouse(world, *s, pixel);
            else
                s->axes_ = fingerAxes(*s, pixel);
        }
        return;
    }

    // Copied and erased before the click, since the click may itself clear touches_ and leave the
    // iterator dangling.
    const Touch touch = it->second;
    touches_.erase(it);
    if (Stick* s = ownedStick(touch, e.id)) s->release();
    // Any other ending phase releases the stick but clicks nothing.
    if (e.phase == input::PointerPhase::Up && touch.pressed) {
        // The button must still exist and still be the topmost target under the pointer. A panel
        // opened over it since the press stops the click.
        GameObject* pressed = touch.pressed.get();
        if (pressed && hit(world, pixel) == pressed)
            if (auto* b = pressed->get<Button>()) b->click();
    }
}

// ---- Keys, text, pad and app -------------------------------------------------------------------

void UiSystem::onKey(World& world, const input::KeyEvent& e) {
    const std::string key = normalizedKey(e.key);
    // Applying the drives at once lets the stick return to zero when the last move key is lifted.
    if (!e.down) {
        keysHeld_.erase(key);
        applyDrives(world);
        return;
    }
    lastDevice_ = Device::Keys;
    const bool focusWasShown = std::exchange(focusShown_, true);
    TextField* field = focusedField();
    // Handled ahead of the repeat check below, so holding Backspace goes on deleting.
    if (key == "Backspace" && field) {
        field->backspace();
        return;
    }
    // The characters arrive separately as text events. Returning before the key is recorded keeps
    // a typed W from also moving the soldier.
    if (field && typesText(key)) return;
    // Held keys repeat their downs; a binding works once per press.
    if (!keysHeld_.insert({key, true}).second) return;
    // A panel takes these first: over one, the keys bound to what lies beneath it are dead.
    const std::optional<Nav> nav = keyNav(key);
    // Arrow keys both navigate and move. With a stick uncovered there is nothing to focus, so
    // navigate returns false and the key goes on to its bindings; over a modal panel it is
    // consumed here.
    if ((key == kBackKey && back(world)) || (nav && navigate(world, *nav, focusWasShown))) {
        applyDrives(world);
        return;
    }
    if (auto b = keyDown_.find(key); b != keyDown_.end()) fireBound(world, b->second, true);
    if (auto b = keyClick_.find(key); b != keyClick_.end()) fireBound(world, b->second, false);
    applyDrives(world);
}

void UiSystem::onText(World& world, const input::TextEvent& e) {
    (void)world;
    lastDevice_ = Device::Keys;
    if (TextField* field = focusedField()) field->type(e.utf8);
}

void UiSystem::onApp(World& world, input::AppEvent e) {
    switch (e) {
        case input::AppEvent::FocusLost:
        case input::AppEvent::Background:
            liftEverything();
            suspended_ = true;
            break;
        case input::AppEvent::FocusGained:
        case input::AppEvent::Foreground:
            // Losing focus and going to the background may both arrive before the return. The
            // first event back clears the flag and the second finds it down, so onResume runs
            // once.
            if (suspended_) {
                suspended_ = false;
                if (onResume) onResume();
            }
            break;
        case input::AppEvent::QuitRequested:
            world.platform().quit();
            break;
    }
}

void UiSystem::onPad(World& world, const input::GamepadEvent& e) {
    if (!e.connected) {
        padActive_ = false;
        // With both sticks at zero, applyDrives sees the pad's drive end and centres the sticks it
        // was moving.
        padLeft_ = padRight_ = {};
        applyDrives(world);
        return;
    }
    // An event without a button name carries the stick positions.
    if (e.button.empty()) {
        padLeft_ = deadZoned(e.leftStick);
        padRight_ = deadZoned(e.rightStick);
        // A centred report does not make the pad active, so a pad lying untouched takes nothing
        // over from the other devices.
        if (padLeft_ != Vec2{} || padRight_ != Vec2{}) {
            padActive_ = true;
            lastDevice_ = Device::Pad;
            focusShown_ = true;
        }
    } else if (e.buttonDown) {
        padActive_ = true;
        lastDevice_ = Device::Pad;
        const bool focusWasShown = std::exchange(focusShown_, true);
        // B is "back" over a panel and whatever it is bound to in play.
        const std::optional<Nav> nav = padNav(e.button);
        if ((e.button == kBackPadButton && back(world)) ||
            (nav && navigate(world, *nav, focusWasShown))) {
            applyDrives(world);
            return;
        }
        if (auto b = padDown_.find(e.button); b != padDown_.end())
            fireBound(world, b->second, true);
        if (auto b = padClick_.find(e.button); b != padClick_.end())
            fireBound(world, b->second, false);
    }
    applyDrives(world);
}

void UiSystem::applyDrives(World& world) {
    // Move keys win over the left pad stick, even when opposite keys cancel to zero; aim is driven
    // by the right pad stick alone.
    bool anyMoveKey = false;
    Vec2 keys;
    for (const MoveKey& k : kMoveKeys)
        if (keysHeld_.count(k.name)) {
            anyMoveKey = true;
            keys += k.direction;
        }
    std::optional<Vec2> move, aim;
    // Diagonals are no faster than straight lines, as on the touch stick.
    if (anyMoveKey)
        move = clampToUnitCircle(keys);
    else if (padActive_ && padLeft_ != Vec2{})
        move = padLeft_;
    if (padActive_ && padRight_ != Vec2{}) aim = padRight_;

    // The soldier may have moved under a mouse that stayed put.
    for (const auto& [id, t] : touches_)
        if (Stick* s = t.mouseAim ? ownedStick(t, id) : nullptr) aimWithMouse(world, *s, t.pixel);

    // A drive that has just ended writes zero once. After W is lifted, moveDriven_ is still true
    // and the axes are cleared; on the next call it is false and the axes are left as they are.
    const bool zeroMove = !move && moveDriven_;
    const bool zeroAim = !aim && aimDriven_;
    gatherSticks(world);
    for (Stick* s : sticks_) {
        if (s->owner_ || covered(s->object())) continue;
        const bool isMove = s->role == Stick::Role::Move;
        const std::optional<Vec2>& want = isMove ? move : aim;
        if (want)
            s->axes_ = *want;
        else if (isMove ? zeroMove : zeroAim)
            s->axes_ = {};
    }
    moveDriven_ = move.has_value();
    aimDriven_ = aim.has_value();
}

void UiSystem::releaseCoveredSticks(World& world) {
    gatherSticks(world);
    for (Stick* s : sticks_)
        if (covered(s->object())) s->release();
}

void UiSystem::gatherSticks(const World& world) {
    // The draw order is scanned again only when the world or its structure version differs, as the
    // list holds bare pointers.
    if (sticksWorld_ == &world && sticksVersion_ == world.structureVersion()) return;
    sticksWorld_ = &world;
    sticksVersion_ = world.structureVersion();
    visibleOf(drawOrder(world), sticks_);
}

void UiSystem::fireBound(World& world, const std::string& objectName, bool pointerDown) {
    // The name is looked up at each press, so a binding can outlive its object and simply does
    // nothing while no object has that name. Refusals such as "hidden" or "covered by" are
    // dropped.
    GameObject* o = world.find(objectName);
    if (!o) return;
    std::string why;
    if (pointerDown)
        pressDown(*o, why);
    else
        click(*o, why);
}

void UiSystem::unfocusFieldsExcept(World& world, const TextField* keep) {
    // Goes through all of the world's objects rather than the drawn ones, so a hidden field loses
    // focus too.
    for (GameObject* o : world.objects())
        if (auto* f = o->get<TextField>(); f && f != keep) f->focused = false;
}

// ---- Back and focus ----------------------------------------------------------------------------

bool UiSystem::back(World& world) {
    // With a modal panel up the answer is true even if it has no back button or the click is
    // refused. That uses up the key, so its binding in play does not fire behind the panel.
    GameObject* panel = topModalPanel(drawOrder(world));
    if (!panel) return false;
    if (GameObject* button = panel->get<Panel>()->back.get()) {
        std::string why;
        click(*button, why);
    }
    return true;
}

std::optional<UiSystem::Nav> UiSystem::keyNav(const std::string& key) const {
    if (key == "Up") return Nav::Up;
    if (key == "Down") return Nav::Down;
    if (key == "Left") return Nav::Left;
    if (key == "Right") return Nav::Right;
    // Works because onKey records every key it has not already used up, including Shift, which
    // needs no binding of its own.
    if (key == "Tab")
        return keysHeld_.count("Left Shift") || keysHeld_.count("Right Shift") ? Nav::Previous
                                                                               : Nav::Next;
    if (key == "Return" || key == "Keypad Enter") return Nav::Press;
    return std::nullopt;
}

std::optional<UiSystem::Nav> UiSystem::padNav(const std::string& button) {
    if (button == "dpup") return Nav::Up;
    if (button == "dpdown") return Nav::Down;
    if (button == "dpleft") return Nav::Left;
    if (button == "dpright") return Nav::Right;
    if (button == "a") return Nav::Press;
    return std::nullopt;
}

bool UiSystem::navigate(World& world, Nav nav, bool focusWasShown) {
    // Must come first, as it also fills scope_, which the searches below read. The result is false
    // only when no button can take focus.
    GameObject* current = resolveFocus(world);
    if (!current) return false;
    // The first press after using the pointer merely shows where focus is; the next one moves or
    // clicks.
    if (!focusWasShown) return true;
    GameObject* to = nullptr;
    switch (nav) {
        case Nav::Press: {
            std::string why;
            click(*current, why);
            return true;
        }
        case Nav::Up:
            to = nearestToward(scope_, *current, {0, 1});
            break;
        case Nav::Down:
            to = nearestToward(scope_, *current, {0, -1});
            break;
        case Nav::Left:
            to = nearestToward(scope_, *current, {-1, 0});
            break;
        case Nav::Right:
            to = nearestToward(scope_, *current, {1, 0});
            break;
        case Nav::Next:
            to = nextInReadingOrder(scope_, *current, 1);
            break;
        case Nav::Previous:
            to = nextInReadingOrder(scope_, *current, -1);
            break;
    }
    // Nothing in that direction leaves focus where it is, yet the press still counts as used.
    if (to) {
        focus_ = to->handle();
        resolveFocus(world);  // remembers it for this panel
    }
    return true;
}

GameObject* UiSystem::resolveFocus(const World& world) const {
    const std::vector<GameObject*>& order = drawOrder(world);
    // Refills scope_ on each call, then settles on the first candidate still in it: the current
    // focus, the one remembered for this panel, the panel's firstFocus, its back button, and last
    // the button drawn first.
    focusScope(order, scope_);
    if (scope_.empty()) return nullptr;
    auto inScope = [this](GameObject* o) {
        return o && std::find(scope_.begin(), scope_.end(), o) != scope_.end();
    };
    GameObject* panel = topModalPanel(order);
    // An empty handle stands for having no modal panel, so the screen itself has a remembered
    // button too.
    const ObjectHandle key = panel ? panel->handle() : ObjectHandle{};
    auto remembered = std::find_if(focusByPanel_.begin(), focusByPanel_.end(),
                                   [&key](const auto& entry) { return entry.first == key; });
    GameObject* f = focus_.get();
    // Opening a panel puts the old focus out of scope, so another is chosen under the panel's key.
    // When the panel closes, the screen's own entry brings the earlier button back.
    if (!inScope(f)) {
        f = nullptr;
        if (remembered != focusByPanel_.end() && inScope(remembered->second.get()))
            f = remembered->second.get();
        if (const Panel* p = panel ? panel->get<Panel>() : nullptr; !f && p) {
            if (inScope(p->firstFocus.get()))
                f = p->firstFocus.get();
            else if (inScope(p->back.get()))
                f = p->back.get();
        }
        if (!f) f = scope_.front();
        focus_ = f->handle();
    }
    if (remembered != focusByPanel_.end())
        remembered->second = focus_;
    else
        focusByPanel_.emplace_back(key, focus_);
    return f;
}

void UiSystem::focus(GameObject& button) {
    // Not checked here: if the button cannot take focus, the next resolveFocus replaces it.
    focus_ = button.handle();
}

GameObject* UiSystem::focusedButton(const World& world) const {
    // Resolved even while focus is not shown, so the memory per panel stays current.
    GameObject* f = resolveFocus(world);
    return focusShown_ ? f : nullptr;
}

// ---- Queries and script actions ----------------------------------------------------------------

const GameObject* UiSystem::coveringPanel(const GameObject& object) const {
    const std::vector<GameObject*>& order = drawOrder(object.world());
    auto at = std::find(order.begin(), order.end(), &object);
    // Objects outside the draw order count as uncovered, so callers that care must test visibility
    // first, as reachable does.
    if (at == order.end()) return nullptr;
    // Everything after the object is drawn over it. A panel the object sits inside comes before
    // it, so it never counts.
    for (auto it = order.end(); --it != at;)
        if (modalPanel(**it)) return *it;
    return nullptr;
}

bool UiSystem::covered(const GameObject& object) const {
    return coveringPanel(object) != nullptr;
}

TextField* UiSystem::focusedField() const {
    if (!world_) return nullptr;
    // Only drawn fields are searched, so one that is hidden takes no typing even if its focused
    // flag is still set.
    for (GameObject* o : drawOrder(*world_)) {
        if (!o->get<TextField>()) continue;
        for (const auto& b : o->behaviours())
            if (auto* f = dynamic_cast<TextField*>(b.get()); f && f->focused) return f;
    }
    return nullptr;
}

void UiSystem::releaseSticks() {
    if (world_)
        for (GameObject* o : world_->objects())
            if (auto* s = o->get<Stick>()) s->release();
    // The touches stay but lose their stick, so a finger still down steers nothing until it is
    // lifted and pressed again.
    for (auto& [id, t] : touches_) {
        t.stick = {};
        t.mouseAim = false;
    }
}

namespace {

// Gives click and pressDown the same limits as a player: what is hidden or covered cannot be used.
// The order of the tests decides which reason is reported, and `why` is written only on refusal.
bool reachable(const UiSystem& ui, const GameObject& object, std::string& why) {
    if (object.removed()) {
        why = "removed";
        return false;
    }
    if (!object.activeInHierarchy()) {
        why = "hidden";
        return false;
    }
    if (!isVisibleWidget(object)) {
        why = "not on a canvas";
        return false;
    }
    if (const GameObject* panel = ui.coveringPanel(object)) {
        why = "covered by " + panel->name();
        return false;
    }
    return true;
}

}  // namespace

bool UiSystem::click(GameObject& object, std::string& why) {
    if (!reachable(*this, object, why)) return false;
    Button* b = object.get<Button>();
    if (!b) {
        why = "not a button";
        return false;
    }
    if (!b->interactable) {
        why = "not interactable";
        return false;
    }
    // Comes last because whatever the click runs may remove the object.
    b->click();
    return true;
}

bool UiSystem::pressDown(GameObject& object, std::string& why) {
    if (!reachable(*this, object, why)) return false;
    PointerDown* pd = object.get<PointerDown>();
    if (!pd) {
        why = "no pointer-down";
        return false;
    }
    // A PointerDown without a callback still counts as pressed.
    if (pd->onDown) pd->onDown();
    return true;
}

void UiSystem::bindKeyToPointerDown(const std::string& key, const std::string& objectName) {
    // Normalized like incoming events, so binding "e" answers to "E". A second binding of this
    // kind replaces the first, but the same key may also have a click binding, which fires after
    // this one.
    keyDown_[normalizedKey(key)] = objectName;
}

void UiSystem::bindKeyToClick(const std::string& key, const std::string& objectName) {
    keyClick_[normalizedKey(key)] = objectName;
}

void UiSystem::bindPadButtonToPointerDown(const std::string& button,
                                          const std::string& objectName) {
    // Pad button names are matched exactly as given, without the change of case that keys get.
    padDown_[button] = objectName;
}

void UiSystem::bindPadButtonToClick(const std::string& button, const std::string& objectName) {
    padClick_[button] = objectName;
}

}  // namespace engine::ui
