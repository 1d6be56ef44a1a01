// Scripted input for runs of the real program: stick axes, presses, taps, text and keys at
// given moments of real time.
// Contract: the entries are the README's, and tests and screenshots are written in them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine::replay {

struct ScriptEntry {
    enum class Action { Move, Aim, Press, Click, Text, Key, Ad, Pad };
    double t = 0.0;
    Action action = Action::Move;
    Vec2 axes;  // Move, Aim
    // Press, Click, Text (the field), Key (the key), Ad ("close", "tap"), Pad (the button)
    std::string name;
    std::string value;  // Text
};

struct ParsedScript {
    std::vector<ScriptEntry> entries;
    std::string error;  // "script entry I: ..." or "script: ..." when the text is not a script
};
// A JSON array of objects, each with "t" (seconds, never decreasing) and exactly one action:
// {"move":[x,y]}, {"aim":[x,y]} (each in -1..1), {"press":"NAME"}, {"click":"NAME"},
// {"text":{"field":"NAME","value":"..."}}, {"key":"Escape"}, {"pad":"a"} (a gamepad button by
// its SDL name), {"ad":"close"} or {"ad":"tap"} (the ad on screen). Entries count from 0.
ParsedScript parseScript(const std::string& json);

// Applies due entries in the frame's input step, after the UI system has handled the platform's
// events. An entry is due in frame k when its t <= k * dt. A name that is absent, hidden or
// covered by a modal panel stops the script with an error; the program then ends the run.
// While an ad holds the frames only "ad" entries are applied; the others wait for it to close.
// An "ad" entry with no ad on screen is an error.
class ScriptRunner final : public System {
public:
    explicit ScriptRunner(std::vector<ScriptEntry> entries) : entries_(std::move(entries)) {}

    void input(World& world) override;
    void heldInput(World& world) override;
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool finished() const { return next_ >= entries_.size(); }

private:
    bool apply(World& world, const ScriptEntry& entry, std::string& why);
    void run(World& world, bool held);

    std::vector<ScriptEntry> entries_;
    std::size_t next_ = 0;
    std::string error_;
};

}  // namespace engine::replay
