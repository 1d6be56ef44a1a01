/*
 * Computes checksums over profile values and turns a whole profile into a text copy and back. The
 * copy is a fixed first line, a line with the commit number and the count of values, one record
 * per value, and a checksum over everything before it. decode tests the checksum first and then
 * reads the same layout strictly, giving nullopt for any deviation.
 */
#include "engine/store/profile_check.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace engine::profile_check {
namespace {

// The newline belongs to it, so a first line that goes on after the 1, such as one ending in 10,
// does not match.
constexpr std::string_view kMagic = "dustfront profile copy 1\n";
constexpr std::size_t kSumDigits = 16;

// FNV-1a: a changed byte always changes the result (each step is a bijection of the state).
class Fnv {
public:
    void add(std::string_view bytes) {
        for (const char c : bytes) {
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 0x100000001b3ULL;
        }
    }
    // A zero byte between the parts of a row. Without it, key "k" with the string "string" and key
    // "kstring" with an empty string would both hash "kstringstring". The length is given because
    // a view of the bare literal would be empty.
    void separator() { add(std::string_view("\0", 1)); }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// The number 5 and the string "5" give the same text, so both callers record the type beside it.
std::string valueText(const StoreValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

// Padded with zeros to a fixed width, which lets decode cut the sum off the end by length alone.
std::string hex(std::uint64_t value) {
    char text[kSumDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::uint64_t textSum(std::string_view text) {
    Fnv fnv;
    fnv.add(text);
    return fnv.value();
}

// Reads a decimal number followed by `end` from the front of `text`.
template <class T>
bool take(std::string_view& text, T& out, char end) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end is tested before *ptr is read. On "12 7" with a space as `end`, 12 is read and "7"
    // remains; on failure `text` is not advanced.
    if (ec != std::errc{} || ptr == text.data() + text.size() || *ptr != end) return false;
    text.remove_prefix(static_cast<std::size_t>(ptr - text.data()) + 1);
    return true;
}

}  // namespace

std::int64_t rowSum(std::string_view key, const StoreValue& value) {
    Fnv fnv;
    fnv.add(key);
    fnv.separator();
    fnv.add(std::holds_alternative<std::int32_t>(value) ? "int" : "string");
    fnv.separator();
    fnv.add(valueText(value));
    // Keeps the bits, so sums from 2^63 up come out negative.
    return static_cast<std::int64_t>(fnv.value());
}

std::string encode(const Copy& copy) {
    std::string text(kMagic);
    text += std::to_string(copy.commits) + ' ' + std::to_string(copy.values.size()) + '\n';
    for (const auto& [key, value] : copy.values) {
        const std::string v = valueText(value);
        text += std::holds_alternative<std::int32_t>(value) ? 'i' : 's';
        // Sizes are in bytes and come before the data, so spaces and newlines in keys or values
        // need no escaping. The number 25 under "gold" is written as "i 4 2 gold25".
        text += ' ' + std::to_string(key.size()) + ' ' + std::to_string(v.size()) + ' ';
        text += key;
        text += v;
        text += '\n';
    }
    text += hex(textSum(text));
    return text;
}

std::optional<Copy> decode(std::string_view text) {
    // Must come first: on a shorter text the subtraction below would wrap around.
    if (text.size() < kMagic.size() + kSumDigits) return std::nullopt;
    const std::string_view body = text.substr(0, text.size() - kSumDigits);
    if (hex(textSum(body)) != text.substr(body.size())) return std::nullopt;
    std::string_view rest = body;
    if (rest.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    rest.remove_prefix(kMagic.size());
    Copy copy;
    std::size_t count = 0;
    if (!take(rest, copy.commits, ' ') || !take(rest, count, '\n')) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        if (rest.size() < 2 || (rest[0] != 'i' && rest[0] != 's') || rest[1] != ' ')
            return std::nullopt;
        const bool number = rest[0] == 'i';
        rest.remove_prefix(2);
        std::size_t keySize = 0;
        std::size_t valueSize = 0;
        if (!take(rest, keySize, ' ') || !take(rest, valueSize, ' ')) return std::nullopt;
        if (rest.size() < keySize + valueSize + 1 || rest[keySize + valueSize] != '\n')
            return std::nullopt;
        std::string key(rest.substr(0, keySize));
        const std::string_view v = rest.substr(keySize, valueSize);
        rest.remove_prefix(keySize + valueSize + 1);
        if (number) {
            std::int32_t n = 0;
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The digits must fill the whole value: "12x" stops early and is refused, as is a
            // number outside 32 bits.
            if (ec != std::errc{} || ptr != v.data() + v.size() || v.empty()) return std::nullopt;
            copy.values.insert_or_assign(std::move(key), n);
        } else {
            copy.values.insert_or_assign(std::move(key), std::string(v));
        }
    }
    // Refuses bytes left over after the last record. A repeated key overwrites its earlier value,
    // which leaves fewer values than `count` and is caught here too.
    if (!rest.empty() || copy.values.size() != count) return std::nullopt;
    return copy;
}

}  // namespace engine::profile_check
