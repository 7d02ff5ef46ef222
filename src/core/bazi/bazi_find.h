#pragma once
// 按四柱反查: every span of time whose pillars are the given ones.
//
// A practitioner given only the eight characters of a chart (an old record, a
// client's slip of paper) needs the birth moments they can stand for. Four
// pillars repeat every 60 years, and within such a year a day pillar recurs
// every 60 days, so in 1801–2100 a chart has a handful of two-hour spans at
// most; three pillars (no hour) give whole days.

#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/common/civil_time.h"
#include "core/school/school.h"

namespace tarnel::bazi {

/// One span of UTC+8 standard time with constant pillars, [from, to).
struct PillarSpan {
    CivilDateTime from;  ///< first second with these pillars
    CivilDateTime to;  ///< first second after them
};

/// The query refused: not three or four pillars of the sixty, or years outside
/// the calendar; the message is Chinese.
class FindError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// Splits "甲子 丙寅 戊辰 庚申" (blanks, or none between the pillars) into three
/// or four pillars of the sixty; throws FindError otherwise.
std::vector<std::string> parsePillars(const std::string& text);

/// Every span of standard time, in order, from the start of `fromYear` to the
/// end of `toYear` (Gregorian, within the calendar's 1..2200), whose year,
/// month, day (under the School's day boundary) and hour pillars are the given
/// ones; with three pillars the hour is free and the spans are days. A span
/// that runs across a 立春 or jie term is cut there, since the year or month
/// pillar changes with it.
std::vector<PillarSpan> findPillars(const std::vector<std::string>& pillars, int fromYear, int toYear,
                                    const calendar::ChineseCalendar& calendar, const school::School& school = {});

}  // namespace tarnel::bazi
