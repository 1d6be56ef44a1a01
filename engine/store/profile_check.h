// Checksums that let the profile store tell a damaged row or copy from one it wrote itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/profile_store.h"

namespace engine::profile_check {

using Values = std::map<std::string, StoreValue, std::less<>>;

// The checksum kept with each row: any change to its key, kind or value changes it.
std::int64_t rowSum(std::string_view key, const StoreValue& value);

// The whole profile as one checksummed text, kept beside the rows: when a row is damaged the copy
// still knows its value, and when rows vanish the copy still lists them.
struct Copy {
    Values values;
    std::uint64_t commits = 0;  // transactions that ever landed on the file
};
std::string encode(const Copy& copy);
// Empty when the text is not a copy this program wrote, or was changed since.
std::optional<Copy> decode(std::string_view text);

}  // namespace engine::profile_check
