// A canvas on a 1920 x 1080 screen, where one canvas unit is one pixel: tests place widgets and
// touch them in canvas units (y up) and the helpers turn that into window pixels (y down).
#pragma once

#include <string>

#include "engine/input/events.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "harness.h"

namespace uitest {

class UiScene : public dftest::SceneTest {
protected:
    static constexpr float kScreenH = 1080.0f;

    UiScene() {
        h.platform().setScreenSize(1920, 1080);
        canvasObject = &w().create("canvas");
        canvas = &canvasObject->add<engine::ui::Canvas>();
        ui = &engine::ui::UiSystem::of(w());
    }

    engine::World& w() { return h.world(); }

    // A widget covering `r` (canvas units, bottom-left origin) of its parent's rectangle.
    engine::GameObject& widget(const std::string& name, engine::ui::Rect r,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject& o = w().create(name, parent ? parent : canvasObject);
        auto& rect = o.add<engine::ui::UiRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.position = {r.x, r.y};
        rect.size = {r.w, r.h};
        return o;
    }

    void send(const engine::input::Event& e) { ui->handle(w(), e); }
    static engine::input::PointerEvent pointer(int id, engine::input::PointerPhase phase,
                                               engine::Vec2 at) {
        return {id, phase, at.x, kScreenH - at.y};
    }
    void down(int id, engine::Vec2 at) { send(pointer(id, engine::input::PointerPhase::Down, at)); }
    void move(int id, engine::Vec2 at) { send(pointer(id, engine::input::PointerPhase::Move, at)); }
    void up(int id, engine::Vec2 at) { send(pointer(id, engine::input::PointerPhase::Up, at)); }
    void key(const std::string& name, bool isDown) { send(engine::input::KeyEvent{name, isDown}); }

    engine::GameObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::UiSystem* ui = nullptr;
};

inline bool near(engine::Vec2 a, engine::Vec2 b, float tolerance = 1e-4f) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

}  // namespace uitest
