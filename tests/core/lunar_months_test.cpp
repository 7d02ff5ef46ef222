// The lunar calendar laid out for wheels: each year's real months with the
// leap month in its place, month lengths, conversion to Gregorian moments and
// back, and the two ends of the pickable span (0001-01-01 and 2200-01-01).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/calendar/lunar_months.h"

using tarnel::CivilDateTime;
using namespace tarnel::calendar;

namespace {

const ChineseCalendar& cal() { return ChineseCalendar::instance(); }

CivilDateTime t(const char* text) { return *CivilDateTime::parse(text); }

std::string dayText(std::int64_t days) { return CivilDateTime::fromDaysSinceEpoch(days).toDateString(); }

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const CalendarError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(LunarMonths, Year2023HasItsLeapSecondMonthAfterTheSecond) {
    // Published almanac of lunar 2023 (癸卯): 正月初一 2023-01-22, 二月 02-20,
    // 闰二月 03-22, 三月 04-20; the year ends before 2024-02-10.
    const LunarMonths lunar(cal());
    const auto& months = lunar.months(2023);
    ASSERT_EQ(months.size(), 13u);
    struct Row {
        const char* name;
        const char* first;
        int days;
    };
    const std::vector<Row> expected = {
        {"正", "2023-01-22", 29}, {"二", "2023-02-20", 30}, {"闰二", "2023-03-22", 29}, {"三", "2023-04-20", 29},
        {"四", "2023-05-19", 30}, {"五", "2023-06-18", 30}, {"六", "2023-07-18", 29},   {"七", "2023-08-16", 30},
        {"八", "2023-09-15", 30}, {"九", "2023-10-15", 29}, {"十", "2023-11-13", 30},   {"冬", "2023-12-13", 29},
        {"腊", "2024-01-11", 30},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(months[i].name(), expected[i].name);
        EXPECT_EQ(dayText(months[i].firstDay), expected[i].first);
        EXPECT_EQ(months[i].days, expected[i].days);
        EXPECT_EQ(months[i].year, 2023);
    }
    EXPECT_EQ(lunar.indexOf(2023, 2, true), 2);
    EXPECT_EQ(lunar.indexOf(2023, 3, false), 3);
    EXPECT_EQ(lunar.indexOf(2023, 3, true), -1);
    EXPECT_EQ(lunar.toMoment({2023, 2, true, 1}, 8, 5), t("2023-03-22 08:05"));
    EXPECT_EQ(lunar.toMoment({2023, 2, false, 30}, 23, 59), t("2023-03-21 23:59"));
}

TEST(LunarMonths, LeapMonthsOfOtherYearsSitWhereTheCalendarPutsThem) {
    struct Row {
        int year;
        int month;
        const char* firstDay;  // 初一 of the leap month
    };
    // 2020 闰四月; 2033 闰冬月 (the modern rule puts it after the 11th month);
    // 1900 闰八月; 2025 闰六月.
    const LunarMonths lunar(cal());
    for (const Row& row : {Row{2020, 4, "2020-05-23"}, Row{2033, 11, "2033-12-22"}, Row{1900, 8, "1900-09-24"},
                           Row{2025, 6, "2025-07-25"}}) {
        SCOPED_TRACE(row.year);
        const int i = lunar.indexOf(row.year, row.month, true);
        ASSERT_GE(i, 1);
        const auto& months = lunar.months(row.year);
        EXPECT_EQ(months.size(), 13u);
        EXPECT_EQ(months[static_cast<std::size_t>(i) - 1].month, row.month);
        EXPECT_FALSE(months[static_cast<std::size_t>(i) - 1].leap);
        EXPECT_EQ(dayText(months[static_cast<std::size_t>(i)].firstDay), row.firstDay);
    }
    EXPECT_EQ(lunar.months(2024).size(), 12u);
}

TEST(LunarMonths, MonthsChainWithoutGapsAndRoundTripEveryDay) {
    // A quick sweep: months follow each other day for day, a year's months end
    // where the next year's 正月 begins, and every day converts back to itself.
    const LunarMonths lunar(cal());
    for (int year : {1, 2, 1644, 1645, 1900, 1984, 2023, 2033, 2100, 2198}) {
        SCOPED_TRACE(year);
        const auto& months = lunar.months(year);
        ASSERT_GE(months.size(), 12u);
        ASSERT_LE(months.size(), 13u);
        int leaps = 0;
        for (std::size_t i = 0; i < months.size(); ++i) {
            const auto& m = months[i];
            EXPECT_TRUE(m.days == 29 || m.days == 30) << m.name();
            leaps += m.leap ? 1 : 0;
            if (i + 1 < months.size()) {
                EXPECT_EQ(m.firstDay + m.days, months[i + 1].firstDay) << m.name();
            }
            for (int day = 1; day <= m.days; ++day) {
                const CivilDateTime moment = lunar.toMoment({year, m.month, m.leap, day}, 12, 0);
                const LunarDate back = lunar.lunarOf(moment);
                ASSERT_EQ(back, (LunarDate{year, m.month, m.leap, day}))
                    << m.name() << " " << day << " → " << moment.toString();
            }
        }
        EXPECT_EQ(leaps, months.size() == 13u ? 1 : 0);
        EXPECT_EQ(months.back().firstDay + months.back().days, lunar.months(year + 1).front().firstDay);
        EXPECT_EQ(months.front().month, 1);
        EXPECT_EQ(months.back().month, 12);
    }
}

TEST(LunarMonths, TheSpanBeginsOnTheFirstOfJanuaryOfYearOne) {
    // 0001-01-01 lies in a month of lunar year 0 that began in year 0: the
    // wheels start there, on that day, and nothing earlier can be chosen.
    const LunarMonths lunar(cal());
    const LunarDate start = cal().lunarDate(LunarMonths::earliestMoment());
    EXPECT_EQ(lunar.firstYear(), 0);
    EXPECT_EQ(start.year, 0);
    const auto& months = lunar.months(0);
    ASSERT_FALSE(months.empty());
    EXPECT_EQ(months.front().month, start.month);
    EXPECT_EQ(months.front().leap, start.leap);
    EXPECT_EQ(lunar.firstDayOf(months.front()), start.day);
    EXPECT_EQ(lunar.lastDayOf(months.front()), months.front().days);
    EXPECT_EQ(months.back().month, 12);
    EXPECT_EQ(months.back().firstDay + months.back().days, lunar.months(1).front().firstDay);
    EXPECT_EQ(lunar.toMoment(start, 0, 0), LunarMonths::earliestMoment());
    if (start.day > 1) {
        LunarDate before = start;
        --before.day;
        EXPECT_NE(errorOf([&] { (void)lunar.toMoment(before, 23, 59); }).find("超出可选范围"), std::string::npos);
    }
    // Months of lunar year 0 before that one are outside the span.
    EXPECT_EQ(lunar.indexOf(0, 1, false), -1);
    EXPECT_NE(errorOf([&] { (void)lunar.toMoment({-1, 1, false, 1}, 0, 0); }).find("超出可选范围"), std::string::npos);
}

TEST(LunarMonths, TheSpanEndsAtMidnightOn2200January1) {
    const LunarMonths lunar(cal());
    const LunarDate end = cal().lunarDate(LunarMonths::latestMoment());
    EXPECT_EQ(lunar.lastYear(), 2199);
    EXPECT_EQ(end.year, 2199);
    const auto& months = lunar.months(2199);
    ASSERT_FALSE(months.empty());
    EXPECT_EQ(months.back().month, end.month);
    EXPECT_EQ(months.back().leap, end.leap);
    EXPECT_EQ(lunar.lastDayOf(months.back()), end.day);
    EXPECT_EQ(lunar.firstDayOf(months.back()), 1);
    EXPECT_EQ(lunar.toMoment(end, 0, 0), LunarMonths::latestMoment());
    EXPECT_NE(errorOf([&] { (void)lunar.toMoment(end, 0, 1); }).find("超出可选范围"), std::string::npos);
    EXPECT_TRUE(lunar.months(2200).empty());
    // Every earlier month of 2199 is whole.
    for (std::size_t i = 0; i + 1 < months.size(); ++i) EXPECT_EQ(lunar.lastDayOf(months[i]), months[i].days);
}

TEST(LunarMonths, ImpossibleDatesAreRefusedWithAReason) {
    const LunarMonths lunar(cal());
    struct Row {
        const char* label;
        LunarDate date;
        int hour, minute;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"no leap third month in 2023", {2023, 3, true, 1}, 0, 0, "没有闰三月"},
        {"day 30 of a 29-day month", {2023, 1, false, 30}, 0, 0, "正月只有29天"},
        {"day 31", {2023, 1, false, 31}, 0, 0, "日应为1至30"},
        {"month 13", {2023, 13, false, 1}, 0, 0, "月应为1至12"},
        {"hour 24", {2023, 1, false, 1}, 24, 0, "时应为0至23"},
        {"after the span", {2200, 1, false, 1}, 0, 0, "超出可选范围"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_NE(errorOf([&] { (void)lunar.toMoment(row.date, row.hour, row.minute); }).find(row.message),
                  std::string::npos)
            << errorOf([&] { (void)lunar.toMoment(row.date, row.hour, row.minute); });
    }
}

TEST(LunarMonths, ANarrowSpanClipsItsFirstAndLastMonths) {
    const LunarMonths lunar(cal(), t("2023-03-25 10:00"), t("2023-05-31 08:00"));
    EXPECT_EQ(lunar.firstYear(), 2023);
    EXPECT_EQ(lunar.lastYear(), 2023);
    const auto& months = lunar.months(2023);
    ASSERT_EQ(months.size(), 3u);  // 闰二月 (from its 4th), 三月, 四月 (to its 13th)
    EXPECT_EQ(months[0].name(), "闰二");
    EXPECT_EQ(lunar.firstDayOf(months[0]), 4);
    EXPECT_EQ(lunar.lastDayOf(months[2]), 13);
    EXPECT_EQ(lunar.toMoment({2023, 2, true, 4}, 10, 0), t("2023-03-25 10:00"));
    EXPECT_NE(errorOf([&] {
                  (void)lunar.toMoment({2023, 2, false, 1}, 0, 0);
              }).find("超出可选范围"),
              std::string::npos);
    EXPECT_NE(errorOf([] { LunarMonths bad(cal(), t("2023-05-01 00:00"), t("2023-03-25 00:00")); }).find("范围无效"),
              std::string::npos);
    EXPECT_NE(errorOf([] { LunarMonths bad(cal(), t("2023-05-01 00:00"), t("2200-01-01 00:01")); }).find("范围无效"),
              std::string::npos);
}
