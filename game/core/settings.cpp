/*
 * Turns the text of a settings file into a Settings value and a list of messages. loadSettings
 * fetches the text and hands it to parseSettings, which asks a Reader for one known key after
 * another. A read overwrites its field when the value passes the check, so whatever the field held
 * before stands otherwise. The Reader also remembers the keys it was asked for, and unknownKeys
 * reports the rest, so it has to run after the last read. Each ad network's block goes through a
 * nested Reader that adds to the same message list.
 */
#include "game/core/settings.h"

#include <cstdint>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/replay/input_file.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Keeps references to the document and the message list, so both must outlive it. The `out`
// arguments must already hold their defaults on entry.
class Reader {
public:
    Reader(const Json& doc, std::string source, std::vector<std::string>& messages,
           std::string prefix = "")
        : doc_(doc), source_(std::move(source)), messages_(messages), prefix_(std::move(prefix)) {}

    void text(const char* key, std::string& out) {
        if (const Json* v = find(key)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                wrong(key, "text");
        }
    }
    void flag(const char* key, bool& out) {
        if (const Json* v = find(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                wrong(key, "true or false");
        }
    }
    // Both bounds are inclusive, and a whole number such as 1 passes as well as 1.0.
    void number(const char* key, double& out, double lo, double hi) {
        if (const Json* v = find(key)) {
            if (v->is_number() && v->get<double>() >= lo && v->get<double>() <= hi)
                out = v->get<double>();
            else
                wrong(key, "a number from " + trimmed(lo) + " to " + trimmed(hi));
        }
    }
    void oneOf(const char* key, std::string& out, const std::set<std::string>& allowed) {
        if (const Json* v = find(key)) {
            // The type is tested first because get<std::string>() throws on a value that is not
            // text.
            if (v->is_string() && allowed.count(v->get<std::string>())) {
                out = v->get<std::string>();
            } else {
                std::string list;
                for (const auto& a : allowed)
                    list += (list.empty() ? "\"" : ", \"") + a + "\"";
                wrong(key, "one of " + list);
            }
        }
    }
    // A number of frames a second from kFrameCaps, or "display" for the display's own rate.
    void frameCap(const char* key, int& out) {
        const Json* v = find(key);
        if (!v) return;
        if (v->is_string() && v->get<std::string>() == "display") {
            out = engine::kDisplayFrameRate;
            return;
        }
        // 60.0 is not an integer to the JSON library and is refused. The compare is in 64 bits so
        // that 4294967356 does not narrow to 60, and the display's constant is skipped because the
        // file has to spell that choice as "display".
        if (v->is_number_integer())
            for (int cap : kFrameCaps)
                if (cap != engine::kDisplayFrameRate && v->get<std::int64_t>() == cap) {
                    out = cap;
                    return;
                }
        wrong(key, "30, 60, 90, 120 or \"display\"");
    }
    // An object of settings of its own, read with a reader whose keys are "key.field".
    const Json* object(const char* key) {
        // Null means absent or of the wrong type; the second has already had its message, so the
        // caller just stops.
        const Json* v = find(key);
        if (v && !v->is_object()) {
            wrong(key, "an object of settings");
            return nullptr;
        }
        return v;
    }
    // The new reader starts with an empty set of seen keys, so the block needs its own unknownKeys
    // call. With key "networkA", a bad "fill" is reported as "networkA.fill".
    Reader nested(const Json& doc, const char* key) {
        return Reader(doc, source_, messages_, prefix_ + key + ".");
    }
    void say(const std::string& key, const std::string& what) {
        messages_.push_back(source_ + ": \"" + prefix_ + key + "\" " + what);
    }
    const std::set<std::string>& seen() const { return seen_; }

private:
    const Json* find(const char* key) {
        // Recorded before the lookup and whatever the value's type, so a known key with a bad
        // value gets one message and is not also called unknown.
        seen_.insert(key);
        auto it = doc_.find(key);
        return it == doc_.end() ? nullptr : &*it;
    }
    void wrong(const char* key, const std::string& expected) {
        say(key, "must be " + expected + "; using the default");
    }
    // Stream formatting drops trailing zeros: 600.0 reads "600" in a message, where std::to_string
    // would give "600.000000".
    static std::string trimmed(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    const Json& doc_;
    std::string source_;
    std::vector<std::string>& messages_;
    std::string prefix_;
    std::set<std::string> seen_;
};

void unknownKeys(const Json& doc, Reader& r) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!r.seen().count(it.key())) r.say(it.key(), "is not a setting; ignored");
}

// `onWorker` is null for a network without that choice; "reportOnWorkerThread" is then not asked
// for, and unknownKeys reports it if the block has it.
void network(Reader& parent, const char* key, engine::ads::SimulatedNetworkConfig& out,
             bool* onWorker) {
    const Json* doc = parent.object(key);
    if (!doc) return;
    Reader r = parent.nested(*doc, key);
    r.number("fill", out.fill, 0.0, 1.0);
    r.number("loadDelay", out.loadDelay, 0.0, 600.0);
    r.number("viewLength", out.viewLength, 0.0, 600.0);
    r.number("failToShow", out.failToShow, 0.0, 1.0);
    r.flag("closeNeverComes", out.closeNeverComes);
    r.flag("duplicateEvents", out.duplicateEvents);
    r.number("lateBy", out.lateBy, 0.0, 600.0);
    if (onWorker) r.flag("reportOnWorkerThread", *onWorker);
    unknownKeys(*doc, r);
}

}  // namespace

bool acceptableStoreUrl(const std::string& url) {
    auto starts = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    // Nothing after the scheme, or white space or a control character inside, is no address to hand
    // to the browser.
    for (const unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return (starts("https://") && url.size() > 8) || (starts("market://") && url.size() > 9);
}

LoadedSettings parseSettings(const std::string& text, const std::string& source) {
    LoadedSettings out;
    // The last argument turns exceptions off: malformed or empty text comes back as a discarded
    // value.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        out.messages.push_back(source + ": not a JSON object of settings; using every default");
        return out;
    }
    Settings& s = out.settings;
    // Contract: these keys are read from players' settings.json files, and the README lists them.
    Reader r(doc, source, out.messages);
    // Read into a copy so that a refused address does not reach the settings. When the key is
    // absent or not text, the copy still holds the default, which passes, so no second message is
    // added.
    std::string url = s.storePageUrl;
    r.text("storePageUrl", url);
    if (acceptableStoreUrl(url))
        s.storePageUrl = url;
    else
        r.say("storePageUrl", "must be an https:// (or market://) address; using the default");
    r.text("rewardedPlacementId", s.rewardedPlacementId);
    r.text("interstitialPlacementId", s.interstitialPlacementId);
    r.text("rewardedAdUnitId", s.rewardedAdUnitId);
    r.text("interstitialAdUnitId", s.interstitialAdUnitId);
    r.oneOf("network", s.network, {"auto", "online", "offline"});
    r.frameCap("frameCap", s.frameCap);
    r.number("musicVolume", s.musicVolume, 0.0, 1.0);
    r.number("volume", s.volume, 0.0, 1.0);
    r.flag("muted", s.muted);
    r.flag("vibration", s.vibration);
    r.flag("leftHandedSticks", s.leftHandedSticks);
    r.flag("fullscreen", s.fullscreen);
    r.flag("ads", s.ads);
    network(r, "networkA", s.networkA, nullptr);
    network(r, "networkB", s.networkB, &s.networkB.reportOnWorkerThread);
    // Has to follow the read of "ads". "enabled" is not a key of the network blocks, so writing it
    // there gets the unknown-key message.
    s.networkA.enabled = s.networkB.enabled = s.ads;
    unknownKeys(doc, r);
    return out;
}

LoadedSettings loadSettings(const std::filesystem::path& path) {
    std::error_code ec;
    // With an error code passed, exists() returns false instead of throwing when the path cannot
    // be examined, which gives the defaults without a message.
    if (!std::filesystem::exists(path, ec)) return {};
    std::string problem;
    const std::optional<std::string> text =
        engine::replay::readInputFile(path, engine::replay::kMostSettingsBytes, problem);
    if (!text) {
        LoadedSettings out;
        out.messages.push_back(path.string() + ": " + problem + "; using every default");
        return out;
    }
    return parseSettings(*text, path.string());
}

}  // namespace game
