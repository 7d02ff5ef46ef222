// Every day of 1901-2099 through lunar and back: Gregorian → lunar → Gregorian
// gives the same day, and consecutive days walk the lunar calendar one day at
// a time (so every lunar date of the span is reached exactly once and its
// conversion to Gregorian lands on the day it came from).

#include <gtest/gtest.h>

#include "core/calendar/chinese_calendar.h"

using tarnel::CivilDateTime;
using namespace tarnel::calendar;

TEST(CalendarSweep, LunarGregorianRoundTripEveryDay1901To2099) {
    const auto& cal = ChineseCalendar::instance();
    CivilDateTime day{1901, 1, 1, 0, 0, 0};
    LunarDate previous = cal.lunarDate(day.addDays(-1));
    int failures = 0;
    int leapMonths = 0;
    for (; day.year <= 2099 && failures < 10; day = day.addDays(1)) {
        const LunarDate lunar = cal.lunarDate(day);
        const CivilDateTime back = cal.lunarToSolar(lunar);
        if (back != day) {
            ++failures;
            ADD_FAILURE() << day.toDateString() << " → " << lunar.year << "/" << (lunar.leap ? "闰" : "") << lunar.month
                          << "/" << lunar.day << " → " << back.toDateString();
        }
        // The next lunar day: day + 1 in the same month, or day 1 of the next
        // month (a leap month after its namesake, the year turning at month 1).
        const bool sameMonth = lunar.year == previous.year && lunar.month == previous.month &&
                               lunar.leap == previous.leap && lunar.day == previous.day + 1;
        const bool nextMonth =
            lunar.day == 1 && (previous.day == 29 || previous.day == 30) &&
            ((lunar.leap && !previous.leap && lunar.month == previous.month && lunar.year == previous.year) ||
             (!lunar.leap && lunar.month == previous.month % 12 + 1 &&
              lunar.year == previous.year + (lunar.month == 1 ? 1 : 0)));
        if (!sameMonth && !nextMonth) {
            ++failures;
            ADD_FAILURE() << day.toDateString() << ": " << previous.year << "/" << previous.month << "/" << previous.day
                          << " followed by " << lunar.year << "/" << (lunar.leap ? "闰" : "") << lunar.month << "/"
                          << lunar.day;
        }
        if (lunar.leap && lunar.day == 1) ++leapMonths;
        previous = lunar;
    }
    // 199 years hold 73 leap months (7 in every 19 years, give or take one).
    EXPECT_EQ(leapMonths, 73);
}
