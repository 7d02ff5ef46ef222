#pragma once
// The months and days of a selected year (流月, 流日). A year's twelve months
// run from its 寅 month, which begins at the moment of 立春, to its 丑 month,
// which begins at 小寒 of the next Gregorian year: each month begins at the
// moment of its jie term, so its pillar is the exact month pillar of that
// moment (five tigers rule for the stems: the 寅 month of a 甲 or 己 year is
// 丙寅). A month's days are the calendar dates from the date of its jie to the
// date before the next jie, each with the date's own day pillar.

#include <string>
#include <string_view>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/common/civil_time.h"
#include "core/school/school.h"

namespace tarnel::bazi {

struct FlowMonth {
    int number = 1;  ///< 1 (寅 month) .. 12 (丑 month)
    std::string term;  ///< the jie that begins it, "立春" .. "小寒"
    CivilDateTime start;  ///< the jie's moment, China Standard Time, to the second
    CivilDateTime end;  ///< the next jie's moment (the next month's start)
    std::string pillar;  ///< e.g. "丙寅"
    std::string god;  ///< ten god of the pillar's stem seen from the day stem
    std::string nayin;  ///< display form of the pillar's sound

    /// "立春 2024-02-04 16:27": the jie and its moment to the minute.
    [[nodiscard]] std::string startText() const;
};

struct FlowDay {
    CivilDateTime date;  ///< 00:00 of the date
    std::string pillar;
    std::string god;
    std::string nayin;
};

/// The twelve months of the Gregorian year `year` (1..2199: its 丑 month needs
/// the next year's 小寒), with ten gods from `dayStem`. Raises
/// calendar::CalendarError outside the calendar's years.
std::vector<FlowMonth> flowMonths(int year, std::string_view dayStem, const calendar::ChineseCalendar& calendar,
                                  const school::School& school = {});

/// The days of one month, from the date of its jie to the date before the next.
std::vector<FlowDay> flowDays(const FlowMonth& month, std::string_view dayStem,
                              const calendar::ChineseCalendar& calendar, const school::School& school = {});

}  // namespace tarnel::bazi
