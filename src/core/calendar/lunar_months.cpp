#include "core/calendar/lunar_months.h"

#include <algorithm>

namespace tarnel::calendar {

namespace {

// A lunar month runs from one new moon to the next: 29 or 30 days. Its length
// is read off the calendar by asking whether day 30 after 初一 is already the
// next month's 初一.
constexpr int kShortMonth = 29;

CivilDateTime dayAt(std::int64_t days) { return CivilDateTime::fromDaysSinceEpoch(days); }

std::string spanText(const CivilDateTime& first, const CivilDateTime& last) {
    return first.toMinuteString() + "至" + last.toMinuteString();
}

}  // namespace

LunarMonths::LunarMonths(const ChineseCalendar& calendar, CivilDateTime first, CivilDateTime last)
    : calendar_(calendar), first_(first), last_(last) {
    // The span is taken to the minute, as the wheels show it.
    first_.second = last_.second = 0;
    first_.millisecond = last_.millisecond = 0;
    if (!first_.isValid() || !last_.isValid() || first_ < earliestMoment() || last_ > latestMoment() ||
        last_ < first_) {
        throw CalendarError("可选时间范围无效：只能在" + spanText(earliestMoment(), latestMoment()) + "之间");
    }
    firstLunar_ = calendar_.lunarDate(first_);
    lastLunar_ = calendar_.lunarDate(last_);
}

int LunarMonths::monthLength(std::int64_t firstDay) const {
    return calendar_.lunarDate(dayAt(firstDay + kShortMonth)).day == 1 ? kShortMonth : kShortMonth + 1;
}

std::vector<LunarMonth> LunarMonths::computeMonths(int lunarYear) const {
    std::vector<LunarMonth> out;
    if (lunarYear < firstYear() || lunarYear > lastYear()) return out;
    const std::int64_t firstDayOfSpan = first_.daysSinceEpoch();
    const std::int64_t lastDayOfSpan = last_.daysSinceEpoch();

    // Where to begin: the month holding the span's first day (it may have begun
    // before that day, even before year 1, where the calendar cannot be asked),
    // otherwise the year's 正月.
    LunarMonth month;
    month.year = lunarYear;
    if (lunarYear == firstYear()) {
        month.month = firstLunar_.month;
        month.leap = firstLunar_.leap;
        month.firstDay = firstDayOfSpan - (firstLunar_.day - 1);
    } else {
        month.month = 1;
        month.leap = false;
        month.firstDay = calendar_.lunarToSolar(LunarDate{lunarYear, 1, false, 1}).daysSinceEpoch();
    }
    for (;;) {
        // Day 30 of a month that starts within the span lies at most 29 days
        // after the span's last day, which the calendar still covers.
        month.days = monthLength(month.firstDay);
        out.push_back(month);
        const std::int64_t next = month.firstDay + month.days;
        if (next > lastDayOfSpan) break;
        const LunarDate start = calendar_.lunarDate(dayAt(next));
        if (start.year != lunarYear) break;
        month.month = start.month;
        month.leap = start.leap;
        month.firstDay = next;
    }
    return out;
}

const std::vector<LunarMonth>& LunarMonths::months(int lunarYear) const {
    auto it = cache_.find(lunarYear);
    if (it == cache_.end()) it = cache_.emplace(lunarYear, computeMonths(lunarYear)).first;
    return it->second;
}

int LunarMonths::firstDayOf(const LunarMonth& month) const {
    const std::int64_t day = first_.daysSinceEpoch();
    if (day >= month.firstDay && day < month.firstDay + month.days) return static_cast<int>(day - month.firstDay) + 1;
    return 1;
}

int LunarMonths::lastDayOf(const LunarMonth& month) const {
    const std::int64_t day = last_.daysSinceEpoch();
    if (day >= month.firstDay && day < month.firstDay + month.days) return static_cast<int>(day - month.firstDay) + 1;
    return month.days;
}

int LunarMonths::indexOf(int lunarYear, int month, bool leap) const {
    const auto& list = months(lunarYear);
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const LunarMonth& m) { return m.month == month && m.leap == leap; });
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

LunarDate LunarMonths::lunarOf(const CivilDateTime& moment) const { return calendar_.lunarDate(moment); }

CivilDateTime LunarMonths::toMoment(const LunarDate& date, int hour, int minute) const {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        throw CalendarError("时间无效：时应为0至23，分应为0至59");
    }
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30) {
        throw CalendarError("农历日期无效：月应为1至12，日应为1至30");
    }
    const std::string outOfSpan = "超出可选范围：只能选择" + spanText(first_, last_) + "之间的时间";
    if (date.year < firstYear() || date.year > lastYear()) throw CalendarError(outOfSpan);
    const int index = indexOf(date.year, date.month, date.leap);
    if (index < 0) {
        // Either the year has no such month (the calendar says which), or the
        // month lies outside the span.
        (void)calendar_.lunarToSolar(LunarDate{date.year, date.month, date.leap, 1});
        throw CalendarError(outOfSpan);
    }
    const LunarMonth& month = months(date.year)[static_cast<std::size_t>(index)];
    if (date.day > month.days) {
        throw CalendarError("农历" + std::to_string(date.year) + "年" + month.name() + "月只有" +
                            std::to_string(month.days) + "天，没有" + lunarDayName(date.day));
    }
    const CivilDateTime moment = CivilDateTime::fromDaysSinceEpoch(month.firstDay + date.day - 1, hour, minute, 0);
    if (moment < first_ || moment > last_) throw CalendarError(outOfSpan);
    return moment;
}

}  // namespace tarnel::calendar
