/*
 * Finds active objects by exact name and answers with a count or with a description of the first
 * match in the world's object order. Inactive objects are passed over in both cases, so an object
 * that exists but is switched off is answered like a missing one.
 */
#include "app/object_queries.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace app {

std::string answerObjectQuery(engine::World& world, const std::string& question,
                              const std::string& name) {
    if (question == "count") {
        int count = 0;
        for (const engine::GameObject* o : world.objects())
            if (o->activeInHierarchy() && o->name() == name) ++count;
        return std::to_string(count);
    }
    if (question != "inspect") return "null";
    for (engine::GameObject* o : world.objects()) {
        if (!o->activeInHierarchy() || o->name() != name) continue;
        nlohmann::json out;
        const engine::GameObject* cover = engine::ui::UiSystem::of(world).coveringPanel(*o);
        out["visible"] = cover == nullptr;
        if (cover) out["coveredBy"] = cover->name();
        // A widget that has no canvas gets neither a rectangle nor a position, only its visibility
        // and text.
        if (const auto* rect = o->get<engine::ui::UiRect>()) {
            if (const engine::ui::Canvas* canvas = rect->canvas()) {
                const auto pixels = canvas->toPixels(rect->rect());
                out["x"] = pixels.x, out["y"] = pixels.y, out["w"] = pixels.w, out["h"] = pixels.h;
            }
        } else {
            // A thing in the world: where it is, in world units.
            const engine::Vec2 at = o->position();
            out["position"] = {at.x, at.y};
        }
        if (const auto* label = o->get<engine::ui::Label>()) out["text"] = label->text;
        if (const auto* field = o->get<engine::ui::TextField>()) out["text"] = field->text;
        // One line of JSON. By default dump() throws on text that is not UTF-8; with replace such
        // bytes become U+FFFD.
        return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return "null";
}

}  // namespace app
