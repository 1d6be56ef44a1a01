/*
 * Carries out one profile command on a store that is already open. The first word together with
 * the number of words picks the branch, and whatever matches none gets the usage line. Values go
 * to stdout and complaints to stderr, so a script can read the output alone. The writing branches
 * check their words before they touch the store, then call savePending(), whose result decides the
 * exit code.
 */
#include "app/profile_command.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/utf8.h"
#include "engine/store/profile_store.h"

namespace app {

namespace {

// True only if the whole text is a decimal number in range: "-5" passes, while "+5", "5x", "0x10"
// and "2147483648" fail. `out` counts only when the result is true, since "5x" still leaves 5 in
// it.
bool parseInt32(const std::string& text, std::int32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// Keys and texts go into the store only as well-formed UTF-8: the store's every reader (the
// name field, the trace, this command's list) takes them as text.
bool refusedAsText(const std::string& key, const std::string* text) {
    if (!engine::isValidUtf8(key)) {
        std::fprintf(stderr, "dustfront: the key '%s' is not valid UTF-8; nothing written\n",
                     engine::withReplacementCharacters(key).c_str());
        return true;
    }
    // The key has passed its check by now, so the message can print it as it is.
    if (text && !engine::isValidUtf8(*text)) {
        std::fprintf(stderr, "dustfront: the text for '%s' is not valid UTF-8; nothing written\n",
                     key.c_str());
        return true;
    }
    return false;
}

}  // namespace

int runProfileCommand(engine::ProfileStore& store, const std::vector<std::string>& words) {
    auto usage = [] {
        std::fprintf(
            stderr,
            "usage: dustfront profile list|get KEY|set KEY INT|set-string KEY TEXT|erase\n");
        return 2;
    };
    if (words.empty()) return usage();
    const std::string& verb = words[0];
    // What the store holds is shown whatever it is: a text written by an older build or
    // another tool may hold bytes that are not UTF-8, shown as U+FFFD.
    if (verb == "list" && words.size() == 1) {
        nlohmann::json out = nlohmann::json::object();  // std::map underneath: keys sorted
        for (const auto& [key, value] : store.entries()) {
            // dump() throws on a string that is not UTF-8, so keys and texts are both cleaned
            // before they enter the object.
            const std::string shownKey = engine::withReplacementCharacters(key);
            if (const auto* i = std::get_if<std::int32_t>(&value))
                out[shownKey] = *i;
            else
                out[shownKey] = engine::withReplacementCharacters(std::get<std::string>(value));
        }
        std::printf("%s\n", out.dump(2).c_str());
        return 0;
    }
    if (verb == "get" && words.size() == 2) {
        auto it = store.entries().find(words[1]);
        if (it == store.entries().end()) {
            std::fprintf(stderr, "dustfront: no key '%s' in the profile\n", words[1].c_str());
            return 1;
        }
        // The number 5 and the text "5" print alike here; list tells them apart by the quotes.
        if (const auto* i = std::get_if<std::int32_t>(&it->second))
            std::printf("%d\n", *i);
        else
            std::printf(
                "%s\n",
                engine::withReplacementCharacters(std::get<std::string>(it->second)).c_str());
        return 0;
    }
    if (verb == "set" && words.size() == 3) {
        // The value needs no text check, because parseInt32() lets only digits and a minus sign
        // through.
        if (refusedAsText(words[1], nullptr)) return 1;
        std::int32_t value;
        if (!parseInt32(words[2], value)) {
            std::fprintf(stderr,
                         "dustfront: '%s' is not a 32-bit decimal integer; nothing written\n",
                         words[2].c_str());
            return 1;
        }
        store.writeInt(words[1], value);
        // A true result from savePending() becomes exit code 1.
        return store.savePending() ? 1 : 0;
    }
    if (verb == "set-string" && words.size() == 3) {
        if (refusedAsText(words[1], &words[2])) return 1;
        store.writeString(words[1], words[2]);
        return store.savePending() ? 1 : 0;
    }
    if (verb == "erase" && words.size() == 1) {
        store.eraseAll();
        return store.savePending() ? 1 : 0;
    }
    // A known verb with the wrong number of words ends here too, such as get without a key.
    return usage();
}

}  // namespace app
