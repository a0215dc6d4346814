/*
 * Tests the local clock: strict parsing of date text, formatting, and a moment that runs on from a
 * chosen start. The clock takes its progress from a source of elapsed seconds, which the tests
 * replace with a captured variable so that time moves only when they change it. Until it is
 * started the clock reads the system time, which is checked for plausible ranges alone.
 */
#include "engine/app/LocalClock.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(LocalClock, ParsesRealMoments) {
    struct Case {
        const char* text;
        LocalDateTime expected;
    };
    // The seventh number is the weekday counted from Sunday as 0: 29 February 2024 was a Thursday,
    // hence 4. The text carries no weekday, so parse has to work it out from the date.
    const Case cases[] = {
        {"2024-02-29 23:59:59", {2024, 2, 29, 23, 59, 59, 4}},
        {"2000-02-29 12:00:00", {2000, 2, 29, 12, 0, 0, 2}},
        {"1999-12-31 23:59:59", {1999, 12, 31, 23, 59, 59, 5}},
        {"2025-01-01 00:00:00", {2025, 1, 1, 0, 0, 0, 3}},
        {"2024-10-06 08:05:03", {2024, 10, 6, 8, 5, 3, 0}},
        {"1969-07-20 20:17:40", {1969, 7, 20, 20, 17, 40, 0}},
    };
    for (const auto& c : cases) {
        const auto t = LocalClock::parse(c.text);
        // Ends the test on a failed parse, because the next line dereferences the result.
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(*t, c.expected) << c.text << " read as " << t->toString() << " day " << t->dayOfWeek;
    }
}

TEST(LocalClock, RejectsMalformedOrImpossibleMoments) {
    // The layout is fixed in width and separators, so a one-digit month, a T, slashes, a space at
    // either end or missing seconds fail just as hour 24 or second 60 does.
    for (const char* bad : {"2024-02-30 10:00:00", // no such day
                            "2023-02-29 10:00:00", // not a leap year
                            "1900-02-29 10:00:00", // century, not a leap year
                            "2024-04-31 10:00:00",
                            "2024-13-01 10:00:00",
                            "2024-00-10 10:00:00",
                            "2024-01-00 10:00:00",
                            "2024-01-01 24:00:00",
                            "2024-01-01 10:60:00",
                            "2024-01-01 10:00:60",
                            "0000-01-01 00:00:00",
                            "2024-1-01 10:00:00",
                            "2024-01-01T10:00:00",
                            "2024/01/01 10:00:00",
                            "2024-01-01 10:00:00 ",
                            " 2024-01-01 10:00:00",
                            "2024-01-01 10:00",
                            "2024-01-01",
                            "abcd-01-01 00:00:00",
                            "2024-01-01 1a:00:00",
                            "2024-+1-01 10:00:00",
                            ""}) {
        EXPECT_FALSE(LocalClock::parse(bad)) << '"' << bad << '"';
    }
}

TEST(LocalClock, FormatsTheShortDateWithoutLeadingZeros) {
    // The trailing 2 is the weekday, which neither format prints. Minutes and seconds keep two
    // digits, while month, day and hour do not.
    const LocalDateTime t{2024, 3, 5, 7, 4, 9, 2};
    EXPECT_EQ(t.shortDate(), "2024/3/5");
    EXPECT_EQ(t.toString(), "2024/3/5 7:04:09");
    EXPECT_EQ((LocalDateTime{2024, 12, 31, 23, 59, 0, 2}).toString(), "2024/12/31 23:59:00");
}

TEST(LocalClock, RunsOnFromItsStartAcrossDayMonthAndYearEnds) {
    struct Case {
        const char* start;
        double seconds;
        const char* expected;
        int dayOfWeek;
    };
    // The last case carries through several units: 40 days after 31 December 22:00 is 9 February
    // 22:00, and 7200 s more reach midnight on 10 February.
    const Case cases[] = {
        {"2024-05-10 12:00:00", 0.0, "2024/5/10 12:00:00", 5},
        {"2024-05-10 12:00:00", 0.99, "2024/5/10 12:00:00", 5}, // whole seconds only
        {"2024-05-10 12:00:00", 61.5, "2024/5/10 12:01:01", 5},
        {"2024-05-10 23:59:59", 1.0, "2024/5/11 0:00:00", 6},  // midnight
        {"2023-02-28 23:59:30", 30.0, "2023/3/1 0:00:00", 3},  // month end
        {"2024-02-28 23:59:30", 30.0, "2024/2/29 0:00:00", 4}, // leap day
        {"2023-12-31 23:59:58", 2.0, "2024/1/1 0:00:00", 1},   // year end
        {"2024-05-10 12:00:00", 7 * 86400.0, "2024/5/17 12:00:00", 5},
        {"2024-12-31 22:00:00", 40 * 86400.0 + 7200, "2025/2/10 0:00:00", 1},
    };
    for (const auto& c : cases) {
        double elapsed = 100; // the source need not start at zero
        LocalClock clock;
        clock.setElapsedSource([&] { return elapsed; });
        clock.startAt(*LocalClock::parse(c.start));
        elapsed += c.seconds;
        const LocalDateTime now = clock.now();
        EXPECT_EQ(now.toString(), c.expected) << c.start << " + " << c.seconds;
        EXPECT_EQ(now.dayOfWeek, c.dayOfWeek) << c.start << " + " << c.seconds;
    }
}

TEST(LocalClock, ChangingTheElapsedSourceKeepsTheMomentShown) {
    LocalClock clock;
    clock.startAt(*LocalClock::parse("2024-05-10 12:00:00"));
    // The new source reads 500 at once. The clock has to take that as its new base, or the shown
    // moment would jump; only the 90 s added afterwards may count.
    double elapsed = 500;
    clock.setElapsedSource([&] { return elapsed; });
    EXPECT_EQ(clock.now().toString(), "2024/5/10 12:00:00");
    elapsed += 90;
    EXPECT_EQ(clock.now().toString(), "2024/5/10 12:01:30");
}

TEST(LocalClock, ReadsTheSystemTimeUntilStarted) {
    LocalClock clock;
    EXPECT_FALSE(clock.startedAt());
    const LocalDateTime now = clock.now();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.dayOfWeek >= 0 && now.dayOfWeek <= 6);

    clock.startAt(*LocalClock::parse("2001-01-01 00:00:00"));
    EXPECT_EQ(clock.now().year, 2001);
    // Gives up the started moment, so the year leaves 2001 for the system's.
    clock.useSystemTime();
    EXPECT_GE(clock.now().year, 2024);
}

TEST(LocalClock, SecondsAndCalendarRoundTrip) {
    // Covers the epoch, the second before it, a leap day (951782400 is 29 February 2000) and the
    // last second of 2099. Negative counts must round down to the day before, not towards zero.
    for (std::int64_t s :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{951782400}, std::int64_t{4102444799}}) {
        EXPECT_EQ(LocalClock::toSeconds(LocalClock::fromSeconds(s)), s);
    }
    EXPECT_EQ(LocalClock::fromSeconds(-1).toString(), "1969/12/31 23:59:59");
}

} // namespace
} // namespace fw
