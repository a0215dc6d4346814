#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/ProcessStart.h"

namespace fw {
namespace {

// Fields 3 to 21 of a real line, then the start time (22) and what follows it.
const std::string kMiddle = "S 1 2 3 0 -1 4194560 100 0 0 0 5 6 0 0 20 0 1 0 ";

TEST(ProcessStart, TheStartTimeIsReadPastANameThatLooksLikeFields) {
    struct Case {
        std::string line;
        std::optional<unsigned long long> ticks;
    } cases[] = {
        {"1234 (freewheel) " + kMiddle + "98765 1000 200", 98765ull},
        {"1234 (a b) c) 1 2) " + kMiddle + "42 1000", 42ull}, // spaces and ')' in the name
        {"1234 () " + kMiddle + "7", 7ull},                   // the field may end the line
        {"1234 (x) " + kMiddle, std::nullopt},                // cut short before field 22
        {"1234 (x) " + kMiddle + "12ab 5", std::nullopt},     // not a number
        {"1234 freewheel " + kMiddle + "5", std::nullopt},    // no name in parentheses
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statStartTicks(c.line), c.ticks) << c.line;
}

TEST(ProcessStart, TheProcessBeganBeforeItsFirstQuestionAndStaysPut) {
    const auto first = processStart();
    EXPECT_LE(first, std::chrono::steady_clock::now());
    EXPECT_GE(msSinceProcessStart(std::chrono::steady_clock::now()), 0.0);
    EXPECT_EQ(processStart(), first);
}

} // namespace
} // namespace fw
