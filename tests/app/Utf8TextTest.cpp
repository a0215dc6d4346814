// The one UTF-8 decoder: the UI's walk over code points and the check of text leaving the
// program must agree on every byte, well-formed or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Utf8Text.h"

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> codePoints; // what nextCodePoint reads, invalid bytes as U+FFFD
};

const Case kCases[] = {
    {"ascii", "Ab1", {U'A', U'b', U'1'}},
    {"two, three and four bytes",
     "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
     {U'\u00E9', U'\u4E2D', U'\U0001F600'}},
    {"overlong", "\xC0\x80x", {0xFFFD, 0xFFFD, U'x'}},
    {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
    {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
    {"cut short", "a\xE4\xB8", {U'a', 0xFFFD, 0xFFFD}},
    {"lone continuation", "\x80z", {0xFFFD, U'z'}},
};

TEST(Utf8Text, TheWalkAndTheCheckReadEveryByteAlike) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<char32_t> read;
        bool allValid = true;
        for (std::size_t at = 0; at < c.bytes.size();) {
            const std::size_t length = fw::utf8SequenceLength(c.bytes, at);
            const std::size_t before = at;
            read.push_back(fw::nextCodePoint(c.bytes, at));
            EXPECT_EQ(at - before, length == 0 ? 1 : length);
            if (length == 0)
                allValid = false;
            else
                EXPECT_EQ(fw::encodeCodePoint(read.back()), c.bytes.substr(before, length));
        }
        EXPECT_EQ(read, c.codePoints);
        EXPECT_EQ(fw::isValidUtf8(c.bytes), allValid);
        EXPECT_EQ(fw::codePointCount(c.bytes), c.codePoints.size());
    }
}

TEST(Utf8Text, CuttingTakesWholeCodePoints) {
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD"; // a, e acute, a CJK ideograph
    EXPECT_EQ(fw::prefixBytes(text, 2), 3u);
    std::string s = text;
    fw::popCodePoint(s);
    EXPECT_EQ(s, "a\xC3\xA9");
    fw::popCodePoint(s);
    fw::popCodePoint(s);
    EXPECT_EQ(s, "");
    fw::popCodePoint(s);
    EXPECT_EQ(s, "");
}

} // namespace
