/*
 * Takes a snapshot of a world as one JSON object and ends it with a hash of its own text. Objects
 * on or under a canvas go into a map keyed by reference, the others into an array. The object type
 * keeps its keys in insertion order, so the order of the assignments is part of the hash, just as
 * the number format is. Equal states therefore have to pass through the same steps to give equal
 * hashes.
 */
#include "engine/replay/state_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/ads/ad_screen.h"
#include "engine/anim/animator.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/replay/names.h"
#include "engine/store/profile_store.h"
#include "engine/ui/widgets.h"

namespace engine::replay {

namespace {

// Prints the value and reads the text back as a double, so a float is not widened with its
// rounding digits. 3.0 becomes the integer 3 and 2.5 stays a fraction; negative zero becomes 0.
// The bound for integers lies just under 2^53, up to which a double holds every whole number
// exactly.
template <class F>
nlohmann::ordered_json shortest(F value) {
    // JSON has no infinities either, so they become null like NaN.
    if (!std::isfinite(value)) return nullptr;
    std::string text = toText(value);
    double parsed = 0.0;
    parseNumber(text, parsed);
    // Whole numbers stay integers in the JSON, as a person would write them.
    if (parsed == std::trunc(parsed) && std::abs(parsed) < 9.0e15)
        return static_cast<std::int64_t>(parsed);
    return parsed;
}

// The walk starts at the object itself, so the canvas counts as a widget too.
bool underCanvas(const GameObject& o) {
    for (const GameObject* a = &o; a; a = a->parent())
        if (a->get<ui::Canvas>()) return true;
    return false;
}

}  // namespace

nlohmann::ordered_json shortestNumber(float value) {
    return shortest(value);
}
nlohmann::ordered_json shortestNumber(double value) {
    return shortest(value);
}

std::string hashText(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Read as unsigned, since a negative char would be sign-extended and flip the upper bits of
    // the state.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

nlohmann::ordered_json stateDump(const World& world) {
    nlohmann::ordered_json d;
    d["scene"] = world.sceneNumber();
    d["frame"] = world.frameCount();
    d["realTime"] = shortestNumber(world.realTime());
    d["gameTime"] = shortestNumber(world.gameTime());
    d["timeScale"] = shortestNumber(world.timeScale());
    d["seed"] = world.seed();

    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    nlohmann::ordered_json widgets = nlohmann::ordered_json::object();
    for (GameObject* o : world.objects()) {
        if (underCanvas(*o)) {
            nlohmann::ordered_json w;
            // "shown" is the object's own flag, "visible" takes its parents into account: a shown
            // button in a hidden panel has true and false.
            w["shown"] = o->activeSelf();
            w["visible"] = o->activeInHierarchy();
            if (auto* label = o->get<ui::Label>()) w["text"] = label->text;
            // On an object with both a label and a field, the field's text replaces the label's.
            if (auto* field = o->get<ui::TextField>()) w["text"] = field->text;
            if (auto* image = o->get<ui::Image>()) w["sprite"] = image->sprite;
            // Same-named siblings share every reference; number the later ones.
            std::string key = shortestReference(world, *o);
            // Three siblings that share the reference Row become Row, Row#2 and Row#3, in the
            // order of the world's objects.
            for (int n = 2; widgets.contains(key); ++n)
                key = shortestReference(world, *o) + "#" + std::to_string(n);
            widgets[key] = std::move(w);
            continue;
        }
        nlohmann::ordered_json j;
        j["name"] = o->name();
        j["tag"] = o->tag();
        j["active"] = o->activeInHierarchy();
        Vec2 p = o->position();
        j["x"] = shortestNumber(p.x);
        j["y"] = shortestNumber(p.y);
        j["rotation"] = shortestNumber(static_cast<float>(normalizeDegrees(o->rotation())));
        Vec2 s = o->localScale();
        j["scaleX"] = shortestNumber(s.x);
        j["scaleY"] = shortestNumber(s.y);
        // The key is written in either case, null standing for no animator or one without a
        // controller.
        if (auto* anim = o->get<anim::Animator>(); anim && anim->controller)
            j["anim"] = anim->currentState();
        else
            j["anim"] = nullptr;
        objects.push_back(std::move(j));
    }
    d["objects"] = std::move(objects);
    d["ui"] = std::move(widgets);

    nlohmann::ordered_json profile = nlohmann::ordered_json::object();
    for (const auto& [key, value] : world.store().entries()) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            profile[key] = *i;
        else
            profile[key] = std::get<std::string>(value);
    }
    d["profile"] = std::move(profile);
    // The ad on screen, if any: while it is there the game behind is held.
    nlohmann::ordered_json ad = nullptr;
    if (const auto* screen = world.service<ads::AdScreen>())
        if (auto view = screen->view()) {
            ad = nlohmann::ordered_json::object();
            ad["network"] = view->network;
            ad["format"] = view->format == ads::AdFormat::Rewarded ? "rewarded" : "interstitial";
            ad["remaining"] = shortestNumber(view->remaining());
        }
    d["ad"] = std::move(ad);
    // The right side of an assignment is evaluated first, so "hash" is not yet in the object when
    // it is dumped. A field added above this line changes the hash; one added below would not be
    // covered. Invalid UTF-8 is replaced, as the dump would otherwise throw.
    d["hash"] = hashText(d.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    return d;
}

}  // namespace engine::replay
