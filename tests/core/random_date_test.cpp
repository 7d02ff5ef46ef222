// Random birth moments: range of years, real days only, and a real random source.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "core/common/random_date.h"

using tarnel::CivilDateTime;

TEST(RandomDate, StaysWithinThirtyYearsAndOnRealDays) {
    std::mt19937_64 engine(20240229);
    const CivilDateTime now{2024, 2, 29, 12, 0, 0};
    std::set<int> years;
    int feb29 = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto d = tarnel::getRandomDate(now, engine);
        ASSERT_TRUE(d.isValid()) << d.toString();
        ASSERT_GE(d.year, 1994) << d.toString();
        ASSERT_LE(d.year, 2054) << d.toString();
        if (d.month == 2 && d.day == 29) {
            ++feb29;
            EXPECT_TRUE(tarnel::isLeapYear(d.year)) << d.toString();
        }
        years.insert(d.year);
    }
    // Both ends of the range are reached, and 29 February does occur.
    EXPECT_EQ(years.size(), 61u);
    EXPECT_GT(feb29, 0);
}

TEST(RandomDate, OnlyTheYearsOfTheRangeCount) {
    std::mt19937_64 engine(7);
    const CivilDateTime start{2023, 12, 31, 23, 59, 59};
    const CivilDateTime end{2023, 1, 1, 0, 0, 0};
    std::set<int> months, hours;
    for (int i = 0; i < 3000; ++i) {
        const auto d = tarnel::getRandomDateInRange(start, end, engine);
        ASSERT_EQ(d.year, 2023);
        ASSERT_TRUE(d.isValid()) << d.toString();
        months.insert(d.month);
        hours.insert(d.hour);
    }
    EXPECT_EQ(months.size(), 12u);
    EXPECT_EQ(hours.size(), 24u);
    // A range given backwards is taken in order rather than failing.
    const auto d = tarnel::getRandomDateInRange(CivilDateTime{2030, 1, 1}, CivilDateTime{2020, 1, 1}, engine);
    EXPECT_GE(d.year, 2020);
    EXPECT_LE(d.year, 2030);
}

TEST(RandomDate, RealSourceDiffersBetweenCalls) {
    // Eight draws from the real source: the chance that all equal is nil unless
    // the source is fixed.
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) seen.insert(tarnel::getRandomDate().toString());
    EXPECT_GT(seen.size(), 1u);
    const auto now = tarnel::localNow();
    const auto d = tarnel::getRandomDate();
    EXPECT_LE(std::abs(d.year - now.year), 30);
}
