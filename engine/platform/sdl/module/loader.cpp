// The desktop program's side of the SDL platform: the module, found beside the program or in the
// install's folder for it, loaded with dlopen.
#include <dlfcn.h>

#include <algorithm>
#include <system_error>

#include "engine/platform/sdl/sdl_library.h"
#include "engine/platform/terminal_log.h"

namespace engine::sdl {

namespace {

// SDL's log keeps a pointer to it until the process ends.
constexpr TerminalHooks kTerminal{&writeTerminalLine};

std::string dlProblem() {
    // The module is loaded from the game's thread alone.
    const char* why = dlerror();  // NOLINT(concurrency-mt-unsafe)
    return why ? why : "unknown reason";
}

}  // namespace

void SdlLibrary::Unload::operator()(void* handle) const {
    dlclose(handle);
}

std::vector<std::filesystem::path> moduleCandidates(const std::filesystem::path& program,
                                                    const InstalledLayout& layout) {
    std::vector<std::filesystem::path> candidates;
    auto add = [&](const std::filesystem::path& folder) {
        const std::filesystem::path normal = (folder / kModuleFile).lexically_normal();
        if (std::find(candidates.begin(), candidates.end(), normal) == candidates.end())
            candidates.push_back(normal);
    };
    if (!program.empty()) {
        add(program);
        if (!layout.fromProgram.empty()) add(program / layout.fromProgram);
    }
    if (!layout.prefixData.empty()) add(layout.prefixData);
    return candidates;
}

std::unique_ptr<SdlLibrary> SdlLibrary::load(std::string& error) {
    const std::vector<std::filesystem::path> candidates =
        moduleCandidates(programFolder(), installedModuleLayout());
    for (const std::filesystem::path& file : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        // Kept mapped to the end: SDL's threads and its log may still reach into it at exit.
        Handle handle(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
        if (!handle) {
            error = "cannot load the SDL platform " + file.string() + ": " + dlProblem();
            return nullptr;
        }
        const auto start = reinterpret_cast<EntryFunction>(dlsym(handle.get(), kEntryName));
        Entry entry{};
        if (!start) {
            error = "cannot load the SDL platform " + file.string() + ": " + dlProblem();
            return nullptr;
        }
        if (!start(kEntryVersion, DUSTFRONT_VERSION, lowestShownOnTerminal(), &kTerminal, &entry)) {
            error = "cannot load the SDL platform " + file.string() +
                    ": it belongs to another release of the game";
            return nullptr;
        }
        return std::make_unique<SdlLibrary>(entry, std::move(handle));
    }
    error = std::string("the SDL platform (") + kModuleFile + ") is in none of these places:";
    for (const std::filesystem::path& file : candidates)
        error += " " + file.parent_path().string();
    if (candidates.empty()) error += " (the program's own folder is unknown)";
    return nullptr;
}

}  // namespace engine::sdl
