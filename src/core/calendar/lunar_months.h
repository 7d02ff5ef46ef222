#pragma once
// The lunar calendar between two moments, laid out for wheels: the lunar years
// that have a day in the span, each year's real months in order (a leap month
// right after the month it repeats), each month's length (29 or 30 days), and
// the conversion of a wheel position back to a Gregorian moment.
//
// Everything comes from the calendar engine: the months, the leap month and the
// month lengths differ from year to year with the true new moons and the solar
// terms, so no table of them is kept anywhere. A leap month follows the modern
// rule (the first month without a zhongqi term), e.g. lunar 2023 has 闰二月
// between 二月 and 三月.
//
// Not thread-safe: the months of a year are cached inside the object on first
// use. Each picker owns its own object.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/common/civil_time.h"

namespace tarnel::calendar {

/// One month of a lunar year as the calendar made it.
struct LunarMonth {
    int year = 0;  ///< lunar year number
    int month = 1;  ///< 1..12
    bool leap = false;  ///< a leap month (闰), placed after the month it repeats
    int days = 30;  ///< 29 or 30
    /// Days since 1970-01-01 of its first day (初一). The month that holds the
    /// first moment of the span may begin before it (even before year 1).
    std::int64_t firstDay = 0;

    /// "正", "闰二", "冬", "腊"...: the month's name without "月".
    [[nodiscard]] std::string name() const { return lunarMonthName(month, leap); }
    bool operator==(const LunarMonth&) const = default;
};

class LunarMonths {
public:
    /// The program's span of pickable moments: 0001-01-01 00:00 to 2200-01-01 00:00.
    static CivilDateTime earliestMoment() { return CivilDateTime{1, 1, 1, 0, 0, 0}; }
    static CivilDateTime latestMoment() { return CivilDateTime{2200, 1, 1, 0, 0, 0}; }

    /// The lunar calendar of `calendar` between `first` and `last` (both
    /// included, to the minute). Raises CalendarError when either lies outside
    /// the calendar's years or `last` is before `first`. The calendar must
    /// outlive this object.
    LunarMonths(const ChineseCalendar& calendar, CivilDateTime first = earliestMoment(),
                CivilDateTime last = latestMoment());

    [[nodiscard]] const CivilDateTime& first() const { return first_; }
    [[nodiscard]] const CivilDateTime& last() const { return last_; }

    /// Lunar year numbers that have a day in the span: from the lunar year of
    /// `first` (lunar year 0 for 0001-01-01, whose 正月 began the year before)
    /// to that of `last`.
    [[nodiscard]] int firstYear() const { return firstLunar_.year; }
    [[nodiscard]] int lastYear() const { return lastLunar_.year; }

    /// The months of a lunar year that have at least one day in the span, in
    /// calendar order; empty for a year outside firstYear()..lastYear().
    [[nodiscard]] const std::vector<LunarMonth>& months(int lunarYear) const;

    /// The first and last day numbers (1..30) of a month that lie in the span:
    /// 1 and the month's length except in the months of `first` and `last`.
    [[nodiscard]] int firstDayOf(const LunarMonth& month) const;
    [[nodiscard]] int lastDayOf(const LunarMonth& month) const;

    /// Position of a month (month number and leap flag) among months(year), or
    /// -1 when the year has no such month in the span.
    [[nodiscard]] int indexOf(int lunarYear, int month, bool leap) const;

    /// The lunar date of a moment's calendar day.
    [[nodiscard]] LunarDate lunarOf(const CivilDateTime& moment) const;

    /// The Gregorian moment of a lunar date at a clock time, seconds 0. Raises
    /// CalendarError with a Chinese message for a date that does not exist (a
    /// leap month the year lacks, day 30 of a 29-day month) or a moment outside
    /// the span.
    [[nodiscard]] CivilDateTime toMoment(const LunarDate& date, int hour, int minute) const;

private:
    [[nodiscard]] std::vector<LunarMonth> computeMonths(int lunarYear) const;
    [[nodiscard]] int monthLength(std::int64_t firstDay) const;

    const ChineseCalendar& calendar_;
    CivilDateTime first_, last_;
    LunarDate firstLunar_, lastLunar_;
    mutable std::map<int, std::vector<LunarMonth>> cache_;
};

}  // namespace tarnel::calendar
