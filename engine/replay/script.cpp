/*
 * Turns a JSON text into a list of entries ordered by time, then applies the due ones to the
 * world, frame by frame. parseScript checks only the shape of each entry; whether a named object
 * exists is found out when the entry's turn comes. Both input steps of ScriptRunner go through
 * run, which moves one cursor over the list and passes each due entry to apply. The first entry
 * that fails sets the error text, and nothing after it is applied.
 */
#include "engine/replay/script.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/ads/ad_screen.h"
#include "engine/core/world.h"
#include "engine/replay/names.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace engine::replay {

namespace {

// Seconds of tolerance in the due test, against rounding in a summed clock: ten steps of 0.1 add
// up to 0.9999999999999999, and an entry at 1.0 must still be due then.
constexpr double kDueSlack = 1e-9;

bool readAxes(const nlohmann::json& v, Vec2& out, std::string& why) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        why = "needs two numbers, like [0.5, -1]";
        return false;
    }
    double x = v[0].get<double>(), y = v[1].get<double>();
    // Tested on the doubles, before the narrowing: 1.00000001 is refused here although it would
    // round to 1.0f. The negated form turns away a NaN as well.
    if (!(x >= -1 && x <= 1 && y >= -1 && y <= 1)) {
        why = "axes must each be within -1..1";
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// The result carries no entries, so those read before the bad one are dropped and a script is
// taken whole or not at all.
ParsedScript fail(std::size_t index, const std::string& why) {
    return ParsedScript{{}, "script entry " + std::to_string(index) + ": " + why};
}

}  // namespace

ParsedScript parseScript(const std::string& text) {
    // With exceptions switched off, a syntax error comes back as a discarded value instead of
    // being thrown.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return ParsedScript{{}, "script: not valid JSON"};
    if (!doc.is_array()) return ParsedScript{{}, "script: expected a JSON array of entries"};
    ParsedScript out;
    double lastT = 0.0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& e = doc[i];
        if (!e.is_object()) return fail(i, "expected an object");
        if (!e.contains("t") || !e["t"].is_number()) return fail(i, "needs a number \"t\"");
        ScriptEntry entry;
        entry.t = e["t"].get<double>();
        if (!std::isfinite(entry.t) || entry.t < 0) return fail(i, "\"t\" must be 0 or more");
        // run stops at the first entry that is not yet due, so the list has to be in time order.
        // Equal times are allowed and keep the order of the text.
        if (entry.t < lastT) return fail(i, "\"t\" goes back in time");
        lastT = entry.t;
        // "t" is known to be present, so a size of 2 leaves exactly one other key. The chain of
        // tests below therefore cannot match two actions: "t" with both "move" and "aim" has size
        // 3 and ends here.
        if (e.size() != 2) return fail(i, "needs \"t\" and exactly one action");
        std::string why;
        if (e.contains("move") || e.contains("aim")) {
            bool move = e.contains("move");
            entry.action = move ? ScriptEntry::Action::Move : ScriptEntry::Action::Aim;
            if (!readAxes(e[move ? "move" : "aim"], entry.axes, why))
                return fail(i, std::string(move ? "\"move\" " : "\"aim\" ") + why);
        } else if (e.contains("press") || e.contains("click") || e.contains("key") ||
                   e.contains("pad")) {
            const char* key = e.contains("press")   ? "press"
                              : e.contains("click") ? "click"
                              : e.contains("key")   ? "key"
                                                    : "pad";
            // Tests the keys in the same order as the choice of `key` above; the two must stay in
            // step, or the action and the name read for it would differ.
            entry.action = e.contains("press")   ? ScriptEntry::Action::Press
                           : e.contains("click") ? ScriptEntry::Action::Click
                           : e.contains("key")   ? ScriptEntry::Action::Key
                                                 : ScriptEntry::Action::Pad;
            if (!e[key].is_string() || e[key].get<std::string>().empty())
                return fail(i, std::string("\"") + key + "\" needs a name");
            entry.name = e[key].get<std::string>();
        } else if (e.contains("ad")) {
            entry.action = ScriptEntry::Action::Ad;
            // Only these two words get through, which lets apply treat whatever is not "close" as
            // a tap.
            if (!e["ad"].is_string() ||
                (e["ad"].get<std::string>() != "close" && e["ad"].get<std::string>() != "tap"))
                return fail(i, "\"ad\" must be \"close\" or \"tap\"");
            entry.name = e["ad"].get<std::string>();
        } else if (e.contains("text")) {
            const nlohmann::json& t = e["text"];
            if (!t.is_object() || !t.contains("field") || !t["field"].is_string() ||
                !t.contains("value") || !t["value"].is_string())
                return fail(i, "\"text\" needs {\"field\": NAME, \"value\": TEXT}");
            entry.action = ScriptEntry::Action::Text;
            entry.name = t["field"].get<std::string>();
            entry.value = t["value"].get<std::string>();
        } else {
            return fail(i, "unknown action");
        }
        out.entries.push_back(std::move(entry));
    }
    return out;
}

void ScriptRunner::input(World& world) {
    run(world, false);
}

void ScriptRunner::heldInput(World& world) {
    run(world, true);
}

// Applies the due entries in list order, several in one frame if their times have passed. It ends
// at an error, at the end of the list or at the first entry still in the future.
void ScriptRunner::run(World& world, bool held) {
    while (!failed() && next_ < entries_.size() &&
           entries_[next_].t <= world.realTime() + kDueSlack) {
        // Returns rather than skips, so the order holds: with a click due at 1.0 and an ad entry
        // at 2.0, the ad entry waits behind the click for as long as the frames are held.
        if (held && entries_[next_].action != ScriptEntry::Action::Ad) return;
        std::string why;
        // The prefix makes error_ non-empty even if `why` was left empty, and failed() relies on
        // that.
        if (!apply(world, entries_[next_], why))
            error_ = "script entry " + std::to_string(next_) + ": " + why;
        // Moves past a failing entry too, so after an error on the last one finished() and
        // failed() are both true.
        ++next_;
    }
}

bool ScriptRunner::apply(World& world, const ScriptEntry& entry, std::string& why) {
    ui::UiSystem& ui = ui::UiSystem::of(world);
    using Action = ScriptEntry::Action;
    switch (entry.action) {
        case Action::Move:
        case Action::Aim: {
            // A stick that is hidden or under a panel does not take the value, as a finger could
            // not reach it; that is no error, the run goes on.
            auto role = entry.action == Action::Move ? ui::Stick::Role::Move : ui::Stick::Role::Aim;
            // With no stick of that role in the scene the loop sets nothing, and the entry still
            // counts as applied.
            for (GameObject* o : world.objects()) {
                auto* stick = o->get<ui::Stick>();
                if (stick && stick->role == role && o->activeInHierarchy() && !ui.covered(*o))
                    stick->setAxes(entry.axes);
            }
            return true;
        }
        case Action::Ad: {
            auto* screen = world.service<ads::AdScreen>();
            if (!screen || !screen->viewing()) {
                why = "no ad is on screen";
                return false;
            }
            if (entry.name == "close")
                screen->tapClose();
            else
                screen->tapAd();
            return true;
        }
        // Down and up are sent in the same call, so a script cannot keep a key held from one frame
        // to the next. Pad buttons below work the same way.
        case Action::Key:
            ui.handle(world, input::KeyEvent{entry.name, true});
            ui.handle(world, input::KeyEvent{entry.name, false});
            return true;
        case Action::Pad: {
            input::GamepadEvent button;
            button.button = entry.name;
            button.buttonDown = true;
            ui.handle(world, button);
            button.buttonDown = false;
            ui.handle(world, button);
            return true;
        }
        case Action::Press:
        case Action::Click:
        case Action::Text: {
            // The name is looked up now, not at parsing, so an entry may refer to an object that
            // appears during the run.
            Resolved r = resolve(world, entry.name);
            if (!r.object) {
                why = r.error;
                return false;
            }
            if (entry.action == Action::Press) return ui.pressDown(*r.object, why);
            if (entry.action == Action::Click) return ui.click(*r.object, why);
            // The text is set on the field directly, not through the UI system, so the hidden and
            // covered tests have to be made here.
            auto* field = r.object->get<ui::TextField>();
            if (!field) {
                why = entry.name + " is not a text field";
                return false;
            }
            if (!r.object->activeInHierarchy()) {
                why = entry.name + " is hidden";
                return false;
            }
            if (ui.covered(*r.object)) {
                why = entry.name + " is covered by a panel";
                return false;
            }
            field->setText(entry.value);
            return true;
        }
    }
    return false;
}

}  // namespace engine::replay
