#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

namespace engine {
namespace {

TEST(ToText, Integers) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {-12, "-12"},
        {500, "500"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toText(c.value), c.text);
    EXPECT_EQ(toText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(ToText, Floats) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {500.0f, "500"},
        {0.1f, "0.1"},
        {499.7f, "499.7"},
        {1e5f, "100000"},
        {1e-7f, "0.0000001"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        // Padding with zeros would be no shorter, so the exact integer value wins the tie.
        {1e20f, "100000002004087734272"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toText(c.value), c.text);
    }
}

TEST(ToText, Doubles) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {-2.5, "-2.5"},
        {-0.0, "0"},
        {0.1, "0.1"},
        // The float 0.1f widened to double is not 0.1; the double overload must show that.
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {1e-7, "0.0000001"},
        {123456789012.5, "123456789012.5"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toText(c.value), c.text);
    }
}

// memcpy and strtof/strtod rather than std::bit_cast and from_chars, which the web toolchain's
// library lacks for floating point.
template <typename Bits, typename T>
Bits bitsOf(T value) {
    static_assert(sizeof(Bits) == sizeof(T));
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <typename T>
void expectRoundTrip(T value, const std::string& text) {
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    if (text.find('.') != std::string::npos) {
        ASSERT_NE(text.back(), '0') << text;
    }
    char* end = nullptr;
    T back{};
    if constexpr (sizeof(T) == 4)
        back = std::strtof(text.c_str(), &end);
    else
        back = std::strtod(text.c_str(), &end);
    ASSERT_EQ(end, text.c_str() + text.size()) << text;
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    ASSERT_EQ(bitsOf<Bits>(back), bitsOf<Bits>(value)) << text;
}

// Random bit patterns cover subnormals, huge exponents and every mantissa shape; the fixed seed
// keeps a failure reproducible.
TEST(ToText, FloatsReadBackBitForBit) {
    std::mt19937_64 bits(20250101);
    for (int i = 0; i < 20000; ++i) {
        const auto f = bitsOf<float>(static_cast<std::uint32_t>(bits()));
        if (!std::isfinite(f) || f == 0.0f) continue;
        expectRoundTrip(f, toText(f));
        if (HasFatalFailure()) return;
    }
    for (int i = 0; i < 2000; ++i) {
        const auto d = bitsOf<double>(static_cast<std::uint64_t>(bits()));
        if (!std::isfinite(d) || d == 0.0) continue;
        expectRoundTrip(d, toText(d));
        if (HasFatalFailure()) return;
    }
}

// The same answers where the library reads numbers with from_chars and where it falls back on
// strtod, which takes more than from_chars does.
TEST(ParseNumber, TakesOnlyAWholeDecimalNumber) {
    const struct {
        const char* text;
        bool whole;
        double value;
    } cases[] = {
        {"1.5", true, 1.5}, {"-2", true, -2.0},  {"0.016", true, 0.016}, {"3e2", true, 300.0},
        {"", false, 0},     {" 1", false, 0},    {"1 ", false, 0},       {"+1", false, 0},
        {"0x10", false, 0}, {"1e999", false, 0}, {"1.5x", false, 0},     {"-", false, 0},
    };
    for (const auto& c : cases) {
        double out = -7.0;
        EXPECT_EQ(parseNumber(c.text, out), c.whole) << '"' << c.text << '"';
        EXPECT_EQ(out, c.whole ? c.value : -7.0) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace engine
