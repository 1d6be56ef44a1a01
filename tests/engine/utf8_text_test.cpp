// Well-formed UTF-8 and its repair: the sequences at the edges of the standard's table, and the
// ill-formed ones a name from an older build or another tool may hold.
#include "engine/core/utf8.h"

#include <gtest/gtest.h>

namespace {

// "?" stands for U+FFFD in the repaired column, to keep the table readable.
std::string shown(std::string text) {
    for (std::size_t at; (at = text.find("\xEF\xBF\xBD")) != std::string::npos;)
        text.replace(at, 3, "?");
    return text;
}

TEST(Utf8Text, WellFormedSequencesPassAndEachIllFormedPartIsOneReplacement) {
    struct Case {
        const char* name;
        std::string text;
        const char* repaired;  // as shown(), or nullptr when the text is well formed
    };
    const Case cases[] = {
        {"empty", "", nullptr},
        {"ascii", "Ana", nullptr},
        {"two bytes, lowest and highest", "\xC2\x80\xDF\xBF", nullptr},
        {"three bytes, E0 from A0 and ED up to 9F", "\xE0\xA0\x80\xED\x9F\xBF\xEF\xBF\xBF",
         nullptr},
        {"four bytes, F0 from 90 and F4 up to 8F", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", nullptr},
        {"a byte that begins nothing at the end", "Ana\xFF", "Ana?"},
        {"a stray continuation byte", "a\x80z", "a?z"},
        {"overlong two bytes", "\xC0\xAF", "??"},
        {"overlong three bytes", "\xE0\x80\xAF", "???"},
        {"a surrogate", "\xED\xA0\x80", "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"F5 and above", "\xF5\x80", "??"},
        {"cut short at the end", "x\xE2\x82", "x?"},
        {"cut short before a letter", "\xF0\x9F\x98z", "?z"},
        {"cut short before another lead", "\xE2\x82\xE2\x82\xAC", "?\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::isValidUtf8(c.text), c.repaired == nullptr);
        const std::string repaired = engine::withReplacementCharacters(c.text);
        EXPECT_EQ(shown(repaired), c.repaired ? c.repaired : c.text);
        EXPECT_TRUE(engine::isValidUtf8(repaired));
    }
}

}  // namespace
