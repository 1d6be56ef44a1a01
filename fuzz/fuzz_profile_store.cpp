// The profile store opened on any bytes: it reads what it can, moves a damaged file aside, and
// takes a write afterwards; never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/profile_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("dustfront-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "profile.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::ProfileStore store(file, engine::ProfileStore::Options{});
        for (const auto& entry : store.entries())
            (void)entry;
        store.writeInt("Gem", 1);
        if (store.readInt("Gem") != 1) __builtin_trap();
    }
    {
        // What was written is there after a reopen.
        engine::ProfileStore again(file, engine::ProfileStore::Options{});
        if (again.readInt("Gem") != 1) __builtin_trap();
    }
    fs::remove_all(dir, ec);
    return 0;
}
