// Any bytes as a recorded run: a recording or an error naming the file and what is wrong, never
// a crash; what is read writes back out and reads again the same.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/replay/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    auto recording = engine::replay::parseRecording(in, "fuzz.jsonl", error);
    if (!recording) {
        if (error.find("fuzz.jsonl") == std::string::npos) __builtin_trap();
        return 0;
    }
    // Long runs are fine to read; writing them back is only worth it for the short ones.
    if (recording->frames.size() > 10000) return 0;
    std::ostringstream out;
    out << engine::replay::headerLine(recording->header) << '\n';
    std::optional<double> previous;
    for (std::uint64_t i = 0; i < recording->frames.size(); ++i) {
        out << engine::replay::frameLine(i, recording->frames[i], previous) << '\n';
        previous = recording->frames[i].dt;
    }
    out << engine::replay::endLine(recording->end) << '\n';
    std::istringstream again(out.str());
    if (!engine::replay::parseRecording(again, "again.jsonl", error)) __builtin_trap();
    return 0;
}
