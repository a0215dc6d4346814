#include "engine/app/Log.h"
#include "engine/app/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace fw {
namespace {

TEST(Utf8Text, KeepsWellFormedTextAndEscapesEveryStrayByte) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"张三 ok", "张三 ok"},
        {"\xf0\x9f\x9a\xb2", "\xf0\x9f\x9a\xb2"}, // four bytes: a bicycle
        {"a\xff"
         "b",
         "a\\xffb"},
        {"\xc3", "\\xc3"}, // cut short at the end
        {"\xe4\xb8", "\\xe4\\xb8"},
        {"\xc3(", "\\xc3("},                          // no continuation byte
        {"\xc0\xaf", "\\xc0\\xaf"},                   // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\x80\xe5\xbc\xa0", "\\x80\xe5\xbc\xa0"},    // a stray byte, then valid text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeInvalidUtf8(c.in), c.out) << c.in;
        EXPECT_EQ(isValidUtf8(c.in), c.in == c.out) << c.in;
        EXPECT_TRUE(isValidUtf8(escapeInvalidUtf8(c.in))) << c.in;
    }
}

TEST(Log, KeepsTheNewestLinesAndSaysHowManyWentAway) {
    Log log;
    log.setEcho(false);
    const std::size_t written = 10 * Log::kMaxLines + 7;
    for (std::size_t i = 0; i < written; ++i)
        log.write("line " + std::to_string(i));
    ASSERT_LE(log.lines().size(), Log::kMaxLines);
    EXPECT_EQ(log.lines().back(), "line " + std::to_string(written - 1));
    EXPECT_EQ(log.lines().size() - 1 + log.dropped(), written) << "every line is either kept or counted";
    EXPECT_EQ(log.lines().front(), "(" + std::to_string(log.dropped()) + " earlier log lines dropped)");
    // The kept lines are the newest ones, in order.
    for (std::size_t i = 1; i < log.lines().size(); ++i)
        EXPECT_EQ(log.lines()[i], "line " + std::to_string(written - log.lines().size() + i));
}

TEST(Log, LinesAreValidUtf8AndOfBoundedLength) {
    Log log;
    log.setEcho(false);
    log.write("Host call \xff.M found no receiver");
    EXPECT_EQ(log.lines().back(), "Host call \\xff.M found no receiver");
    // A long line of three-byte characters is cut between characters, never inside one.
    std::string wide;
    for (int i = 0; i < 2000; ++i)
        wide += "张";
    log.write(wide);
    const std::string& cut = log.lines().back();
    EXPECT_LE(cut.size(), Log::kMaxLineBytes + 3);
    EXPECT_TRUE(cut.ends_with("..."));
    EXPECT_TRUE(isValidUtf8(cut));
    EXPECT_TRUE(log.contains("张张"));
}

} // namespace
} // namespace fw
