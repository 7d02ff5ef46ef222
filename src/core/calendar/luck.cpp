// Luck cycles (大运), yearly pillars (流年) and small luck (小运) of a chart.

#include <algorithm>
#include <iterator>

#include "core/calendar/calendar_tables.h"
#include "core/ganzhi.h"

namespace tarnel::calendar {

namespace {

// Two-hour period of a clock hour for the start count: 子 = 0 for 00:00-00:59,
// 丑 = 1 from 01:00, … 亥 = 11 until 22:59; the hour 23 also counts as 亥 (11),
// not as the next day's 子: the count runs on the calendar dates of A and B.
int periodOf(int hour) { return hour == 23 ? 11 : (hour + 1) / 2; }

CivilDateTime addYearsMonthsDays(const CivilDateTime& from, int years, int months, int days) {
    CivilDateTime t = from;
    t.year += years;
    if (t.month == 2 && t.day == 29 && !isLeapYear(t.year)) t.day = 28;
    const int monthCount = t.month - 1 + months;
    t.year += monthCount / 12;
    t.month = monthCount % 12 + 1;
    t.day = std::min(t.day, daysInMonth(t.year, t.month));
    return t.addDays(days);
}

int step(int k, int places, bool forward) { return (((k + (forward ? places : -places)) % 60) + 60) % 60; }

}  // namespace

std::string Luck::startText() const {
    return "出生后" + std::to_string(startYears) + "年" + std::to_string(startMonths) + "个月" +
           std::to_string(startDays) + "天" + (startHours ? std::to_string(startHours) + "小时" : std::string()) +
           "起运";
}

Luck ChineseCalendar::luck(const CivilDateTime& moment, int gender, school::QiYunCount count) const {
    return luck(chart(moment), gender, count);  // chart() validates the moment
}

Luck ChineseCalendar::luck(const MomentChart& c, int gender, school::QiYunCount count) const {
    Luck out;
    luck(c, gender, count, out);
    return out;
}

void ChineseCalendar::luck(const MomentChart& c, int gender, school::QiYunCount count, Luck& luck,
                           LuckPillars pillars) const {
    const CivilDateTime& moment = c.moment;
    const auto& t = impl_->table(moment.year);
    const std::int64_t second = moment.secondsSinceEpoch();

    // Yang year stem and a man, or yin year stem and a woman: forward.
    const bool yangYear = ganzhi::stemIndex(c.year.stem) % 2 == 0;
    const bool male = gender == 1;
    luck.forward = yangYear == male;

    // The jie on either side of the birth: the latest at or before it, the
    // earliest after it.
    int prev = t.termAtOrBefore(second);
    while (t.terms[static_cast<std::size_t>(prev)].index % 2 == 0) --prev;
    int next = t.termAtOrBefore(second) + 1;
    while (t.terms[static_cast<std::size_t>(next)].index % 2 == 0) ++next;
    const CivilDateTime jie =
        CivilDateTime::fromSecondsSinceEpoch(t.terms[static_cast<std::size_t>(luck.forward ? next : prev)].second);
    const CivilDateTime& a = luck.forward ? moment : jie;
    const CivilDateTime& b = luck.forward ? jie : moment;

    if (count == school::QiYunCount::minutes) {
        // The same proportion (three days of distance make a year of life) taken
        // on the exact minutes instead of whole days and two-hour periods, as
        // most modern 子平 practice reckons it: 4320 minutes make a year, 360 a
        // month, 12 a day, and each minute left over two hours. Seconds of the
        // distance below a whole minute are dropped.
        auto rest = static_cast<int>((b.secondsSinceEpoch() - a.secondsSinceEpoch()) / 60);
        luck.startYears = rest / 4320;
        rest %= 4320;
        luck.startMonths = rest / 360;
        rest %= 360;
        luck.startDays = rest / 12;
        luck.startHours = rest % 12 * 2;
        luck.start = addYearsMonthsDays(moment, luck.startYears, luck.startMonths, luck.startDays)
                         .addSeconds(std::int64_t{luck.startHours} * 3600);
    } else {
        // Three days make a year, one day four months, one two-hour period ten days.
        auto d = static_cast<int>(b.daysSinceEpoch() - a.daysSinceEpoch());
        int h = periodOf(b.hour) - periodOf(a.hour);
        if (h < 0) {
            h += 12;
            d -= 1;
        }
        int months = d * 4 + h * 10 / 30;
        const int days = h * 10 - h * 10 / 30 * 30;
        const int years = months / 12;
        months -= years * 12;
        luck.startYears = years;
        luck.startMonths = months;
        luck.startDays = days;
        luck.startHours = 0;
        luck.start = addYearsMonthsDays(moment, years, months, days);
    }

    const int birthYear = moment.year;
    const int startYear = luck.start.year;
    const int monthK = ganzhi::pillarIndex(c.month.pillar);
    const int hourK = ganzhi::pillarIndex(c.hour.pillar);
    // A year's pillar in a cycle is the year pillar of that Gregorian year
    // itself: counted from the pillar in force at the 立春 of the birth's
    // Gregorian year, so a birth between 1 January and the lunar new year
    // still shows each calendar year with its own pillar. Both the yearly and
    // the small-luck pillars of a cycle are runs of consecutive pillars
    // (small luck backward when luck runs backward): each is one slice of the
    // doubled cycle of sixty.
    const auto& cycleOfSixty = ganzhi::pillarCycle();
    const bool texts = pillars == LuckPillars::texts;
    // The runs of a cycle from its first year and first age, n pillars each.
    auto runs = [&](LuckCycle& cycle, int firstYear, int firstAge, int n) {
        cycle.runLength = n;
        cycle.yearsFrom = step(firstYear - 4, 0, true);
        // Small luck of an age: the hour pillar moved by the age, forward or backward.
        cycle.smallLuckFrom = step(hourK, firstAge, luck.forward);
        if (!texts) {
            cycle.years.clear();
            cycle.smallLuck.clear();
            return;
        }
        const auto y = static_cast<std::ptrdiff_t>(cycle.yearsFrom);
        cycle.years.assign(cycleOfSixty.begin() + y, cycleOfSixty.begin() + y + n);
        const auto k = static_cast<std::ptrdiff_t>(cycle.smallLuckFrom);
        if (luck.forward) {
            cycle.smallLuck.assign(cycleOfSixty.begin() + k, cycleOfSixty.begin() + k + n);
        } else {
            const auto last = cycleOfSixty.begin() + k + 61;
            cycle.smallLuck.assign(std::make_reverse_iterator(last), std::make_reverse_iterator(last - n));
        }
    };

    // Every field of every cycle is written, so a Luck given again keeps
    // its vectors' storage and nothing is allocated.
    luck.cycles.resize(11);
    LuckCycle& before = luck.cycles[0];
    before.index = 0;
    before.startYear = birthYear;
    before.endYear = startYear - 1;
    before.startAge = 1;
    before.endAge = before.endYear - birthYear + 1;
    before.pillar.clear();
    // Luck starts at most some ten years after birth (a month to the jie at
    // most, three days a year), so the run stays inside one cycle of sixty.
    const int beforeYears = std::clamp(startYear - birthYear, 0, 60);
    runs(before, before.startYear, 1, beforeYears);

    for (int i = 1; i <= 10; ++i) {
        LuckCycle& cycle = luck.cycles[static_cast<std::size_t>(i)];
        cycle.index = i;
        cycle.startYear = startYear + (i - 1) * 10;
        cycle.endYear = cycle.startYear + 9;
        cycle.startAge = cycle.startYear - birthYear + 1;
        cycle.endAge = cycle.endYear - birthYear + 1;
        cycle.pillar = ganzhi::pillarText(step(monthK, i, luck.forward));
        runs(cycle, cycle.startYear, cycle.startAge, 10);
    }
}

}  // namespace tarnel::calendar
