/*
 * Turns references into scene objects and objects back into references. matchAll does the
 * searching: it splits the reference at its slashes, asks the world for objects with the last name
 * and keeps those whose ancestors contain the other parts in order. resolve narrows these matches
 * to one object, and shortestReference tries candidates on matchAll until one matches just the
 * given object.
 */
#include "engine/replay/names.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine::replay {

namespace {

// The parts are views into `reference` and must not outlive it. There is always at least one part,
// if only an empty one, so callers may use back() and size() - 1.
std::vector<std::string_view> split(std::string_view reference) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = reference.find('/', start);
        parts.push_back(
            reference.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Whether the ancestors of `object` contain `parts` (all but the last) in order, nearest last.
bool ancestorsMatch(const GameObject& object, const std::vector<std::string_view>& parts) {
    std::size_t want = parts.size() - 1;  // parts[want - 1] is the nearest ancestor asked for
    // Taking the nearest match first leaves the most ancestors for the parts still wanted. For
    // "A/B/C" and an object C under A/X/B, want goes from 2 to 1 at B, stays at X and reaches 0 at
    // A.
    for (const GameObject* a = object.parent(); a && want > 0; a = a->parent())
        if (a->name() == parts[want - 1]) --want;
    return want == 0;
}

std::string listOf(const std::vector<GameObject*>& objects) {
    std::string out;
    for (const GameObject* o : objects) {
        if (!out.empty()) out += ", ";
        out += fullPath(*o);
        if (!o->activeInHierarchy()) out += " (hidden)";
    }
    return out;
}

}  // namespace

std::string fullPath(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* a = object.parent(); a; a = a->parent())
        path.insert(0, "/").insert(0, a->name());
    return path;
}

std::vector<GameObject*> matchAll(const World& world, std::string_view reference) {
    std::vector<std::string_view> parts = split(reference);
    std::vector<GameObject*> out;
    for (GameObject* o : world.findAll(parts.back()))
        if (ancestorsMatch(*o, parts)) out.push_back(o);
    return out;
}

Resolved resolve(const World& world, std::string_view reference) {
    Resolved r;
    std::vector<GameObject*> matches = matchAll(world, reference);
    if (matches.empty()) {
        r.error = "no object named " + std::string(reference);
        return r;
    }
    if (matches.size() == 1) {
        r.object = matches[0];
        return r;
    }
    std::vector<GameObject*> visible;
    std::copy_if(matches.begin(), matches.end(), std::back_inserter(visible),
                 [](const GameObject* o) { return o->activeInHierarchy(); });
    if (visible.size() == 1) {
        r.object = visible[0];
        return r;
    }
    // Both messages list every match, hidden ones marked, so that the reader can pick a longer
    // reference.
    r.error = std::string(visible.empty() ? "no visible object" : "more than one visible object") +
              " named " + std::string(reference) + ": " + listOf(matches);
    return r;
}

std::string shortestReference(const World& world, const GameObject& object) {
    std::vector<const GameObject*> chain;  // nearest ancestor first
    for (const GameObject* a = object.parent(); a; a = a->parent())
        chain.push_back(a);
    auto namesOnly = [&](const std::string& reference) {
        std::vector<GameObject*> m = matchAll(world, reference);
        return m.size() == 1 && m[0] == &object;
    };
    if (namesOnly(object.name())) return object.name();
    // One ancestor is usually enough ("PanelDefeat/txtGem"); the nearest that works wins.
    for (const GameObject* a : chain)
        if (std::string r = a->name() + "/" + object.name(); namesOnly(r)) return r;
    // No single ancestor was enough, so the path grows upwards one ancestor at a time.
    std::string reference = object.name();
    for (const GameObject* a : chain) {
        reference.insert(0, "/").insert(0, a->name());
        if (namesOnly(reference)) return reference;
    }
    // The loop has already tried the whole path without success, as happens with two siblings of
    // the same name; the result then does not single out the object.
    return fullPath(object);
}

}  // namespace engine::replay
