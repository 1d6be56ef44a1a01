#include "app/profile_command.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/store/profile_store.h"

namespace app {

namespace {

bool parseInt32(const std::string& text, std::int32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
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
    if (verb == "list" && words.size() == 1) {
        nlohmann::json out = nlohmann::json::object();  // std::map underneath: keys sorted
        for (const auto& [key, value] : store.entries()) {
            if (const auto* i = std::get_if<std::int32_t>(&value))
                out[key] = *i;
            else
                out[key] = std::get<std::string>(value);
        }
        std::printf("%s\n", out.dump(2).c_str());
        return 0;
    }
    if (verb == "get" && words.size() == 2) {
        auto it = store.entries().find(words[1]);
        if (it == store.entries().end()) {
            std::fprintf(stderr, "no key '%s' in the profile\n", words[1].c_str());
            return 1;
        }
        if (const auto* i = std::get_if<std::int32_t>(&it->second))
            std::printf("%d\n", *i);
        else
            std::printf("%s\n", std::get<std::string>(it->second).c_str());
        return 0;
    }
    if (verb == "set" && words.size() == 3) {
        std::int32_t value;
        if (!parseInt32(words[2], value)) {
            std::fprintf(stderr, "'%s' is not a 32-bit decimal integer; nothing written\n",
                         words[2].c_str());
            return 1;
        }
        store.writeInt(words[1], value);
        return store.savePending() ? 1 : 0;
    }
    if (verb == "set-string" && words.size() == 3) {
        store.writeString(words[1], words[2]);
        return store.savePending() ? 1 : 0;
    }
    if (verb == "erase" && words.size() == 1) {
        store.eraseAll();
        return store.savePending() ? 1 : 0;
    }
    return usage();
}

}  // namespace app
