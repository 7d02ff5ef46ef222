// The Chinese calendar rules on top of the astronomy: solar terms, lunar
// months, the four pillars of a moment.
//
// Range and history. The engine answers for years 1 to 2200 of the proleptic
// Gregorian calendar and applies the same astronomical rules (true Sun, true
// new moons, China Standard Time, the modern leap-month rule) to every year.
// From 1645 (the Shixian calendar) onwards this is how Chinese calendars were
// made, and the results agree with the published ones apart from the few
// documented exceptions below and the difference of meridian before 1929
// (Beijing local time instead of UTC+8, which moves a handful of new moons
// across midnight). Before 1645 historical calendars used mean solar terms and,
// before 619, mean new moons, and they counted dates in the Julian calendar:
// lunar dates, leap months and term dates from this engine can then differ by
// a day or a month from what a historical almanac shows, while the sexagenary
// day count, which never broke, stays right.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/calendar/calendar_astronomy.h"
#include "core/calendar/calendar_tables.h"
#include "core/calendar/ephemeris_tables.h"
#include "core/ganzhi.h"

namespace tarnel::calendar {

namespace detail {

// Month starts of the published calendar that differ from astronomy. In each
// case the true new moon fell a few minutes after midnight by UTC+8, and the
// calendars of the time (computed for the Beijing meridian, 116°25′ E, whose
// clock runs 14 minutes behind UTC+8) began the month one day earlier. We keep
// the calendars as printed, since dates people were born on follow them:
//   lunar 1914 month 10 began 1914-11-17 (astronomy with UTC+8: 11-18);
//   lunar 1916 month 1 began 1916-02-03 (02-04), so the new year is 02-03;
//   lunar 1920 month 10 began 1920-11-10 (11-11).
const std::vector<PublishedMonthStart>& publishedMonthStarts() {
    static const std::vector<PublishedMonthStart> table = {{1914, 11, 17}, {1916, 2, 3}, {1920, 11, 10}};
    return table;
}

int YearTable::termAtOrBefore(std::int64_t second) const {
    const auto it = std::upper_bound(terms.begin(), terms.end(), second,
                                     [](std::int64_t s, const TermMoment& t) { return s < t.second; });
    return static_cast<int>(it - terms.begin()) - 1;
}

int YearTable::monthOf(std::int64_t day) const {
    if (months.size() < 2 || day < months.front().day || day >= months.back().day) return -1;
    const auto it = std::upper_bound(months.begin(), months.end(), day,
                                     [](std::int64_t d, const MonthStart& m) { return d < m.day; });
    return static_cast<int>(it - months.begin()) - 1;
}

LunarCycle computeLunarCycle(const Astronomy& astronomy, const YearTerms& previousYear, const YearTerms& year,
                             int yearNumber) {
    std::vector<std::int64_t> days =
        searchNewMoons(astronomy, previousYear[23].second, floorDiv(year[23].second, 86400));
    for (auto& d : days) d = floorDiv(d, 86400);
    return labelLunarCycle(std::move(days), year, yearNumber);
}

LunarCycle labelLunarCycle(std::vector<std::int64_t> days, const YearTerms& year, int yearNumber) {
    const std::int64_t lastSolstice = floorDiv(year[23].second, 86400);
    for (const auto& p : publishedMonthStarts()) {
        const std::int64_t published = CivilDateTime{p.year, p.month, p.day}.daysSinceEpoch();
        for (auto& d : days) {
            if (d == published + 1) d = published;
        }
    }

    // The month holding the second 冬至 opens the next cycle.
    std::size_t next = days.size() - 1;
    while (days[next] > lastSolstice) --next;

    // The month holding 冬至 is the 11th; a cycle of 13 months has one leap
    // month, the first that holds no principal term (中气: the even positions
    // of the term list, from 冬至). This is the rule of the Shixian calendar,
    // in use since 1645.
    std::vector<std::int64_t> principal;
    for (const auto& t : year) {
        if (t.index % 2 == 0) principal.push_back(floorDiv(t.second, 86400));
    }
    auto holdsPrincipal = [&](std::int64_t from, std::int64_t to) {
        return std::any_of(principal.begin(), principal.end(), [&](std::int64_t d) { return d >= from && d < to; });
    };
    std::size_t leapAt = next;  // none: no month of the cycle sits at `next`
    if (next == 13) {
        for (std::size_t i = 1; i < next; ++i) {
            if (!holdsPrincipal(days[i], days[i + 1])) {
                leapAt = i;
                break;
            }
        }
    }
    LunarCycle cycle;
    int number = 11;
    int lunarYear = yearNumber - 1;  // the 11th and 12th months close the previous lunar year
    for (std::size_t i = 0; i < next; ++i) {
        const bool leap = i == leapAt;
        if (i != 0 && !leap) {
            number = number % 12 + 1;
            if (number == 1) ++lunarYear;
        }
        cycle.months.push_back({days[i], lunarYear, number, leap});
    }
    cycle.endDay = days[next];
    return cycle;
}

YearTable assembleYearTable(int year, const YearTerms& previous, const YearTerms& current, const YearTerms& next,
                            const LunarCycle& cycle, const LunarCycle& nextCycle) {
    YearTable table;
    table.year = year;
    table.terms.reserve(50);
    table.terms.push_back(previous[22]);  // 大雪
    table.terms.push_back(previous[23]);  // 冬至
    table.terms.insert(table.terms.end(), current.begin(), current.end());
    table.terms.insert(table.terms.end(), next.begin(), next.end());
    table.liChun = current[2].second;
    table.months = cycle.months;
    table.months.insert(table.months.end(), nextCycle.months.begin(), nextCycle.months.end());
    table.months.push_back({nextCycle.endDay, 0, 0, false});  // sentinel
    return table;
}

YearTable buildYearTable(const Astronomy& astronomy, int year) {
    const YearTerms previous = computeYearTerms(astronomy, year - 1);
    const YearTerms current = computeYearTerms(astronomy, year);
    const YearTerms next = computeYearTerms(astronomy, year + 1);
    return assembleYearTable(year, previous, current, next, computeLunarCycle(astronomy, previous, current, year),
                             computeLunarCycle(astronomy, current, next, year + 1));
}

}  // namespace detail

namespace {

using detail::floorDiv;

constexpr const char* kRangeMessage = "日期超出历法范围：只支持公元1年至2200年";

// The sexagenary day count: 1970-01-01 was a 辛巳 day (cycle index 17). The
// count has run without a break since at least the 8th century BC.
constexpr int kDayIndexAt1970 = 17;

int mod(std::int64_t a, int m) { return static_cast<int>(((a % m) + m) % m); }

int pillarFrom(int stem, int branch) { return mod(6 * stem - 5 * branch, 60); }

void checkMoment(const CivilDateTime& m) {
    if (m.year < detail::kMinYear || m.year > detail::kMaxYear) throw CalendarError(kRangeMessage);
    if (!m.isValid()) {
        throw CalendarError("日期时间无效：" + m.toString() + "（没有这一天或这一时刻）");
    }
}

int yearIndex(int gregorianYear) { return mod(gregorianYear - 4, 60); }

// Hour branch index: 子 from 23:00 to 00:59, 丑 from 01:00, and so on.
int hourBranch(int hour) { return ((hour + 1) / 2) % 12; }

// Day pillar with the 23:00 boundary: from 23:00 the next date's pillar.
int dayIndexOf(const CivilDateTime& m) {
    return mod(m.daysSinceEpoch() + (m.hour >= 23 ? 1 : 0) + kDayIndexAt1970, 60);
}

// Day pillar of the calendar date itself (the 00:00 boundary of the 夜子时 school,
// where 23:00–24:00 is the late 子 hour of the same day).
int dateIndexOf(const CivilDateTime& m) { return mod(m.daysSinceEpoch() + kDayIndexAt1970, 60); }

// Five rats rule: the 子 hour of a 甲 or 己 day is 甲子, of 乙/庚 丙子, of 丙/辛
// 戊子, of 丁/壬 庚子, of 戊/癸 壬子; stem index = (day stem mod 5) × 2 + branch.
int hourIndex(int dayIndex, int hour) {
    const int branch = hourBranch(hour);
    return pillarFrom(((dayIndex % 10) % 5 * 2 + branch) % 10, branch);
}

PillarInfo pillarInfo(int k) {
    PillarInfo p;
    p.pillar = ganzhi::pillar(k);
    p.stem = std::string(ganzhi::kStems[static_cast<std::size_t>(k % 10)]);
    p.branch = std::string(ganzhi::kBranches[static_cast<std::size_t>(k % 12)]);
    p.nayin = detail::nayinOfIndex(k);
    p.elements = std::string(ganzhi::kStemElements[static_cast<std::size_t>(k % 10)]) +
                 std::string(ganzhi::kBranchElements[static_cast<std::size_t>(k % 12)]);
    return p;
}

}  // namespace

detail::YearTerms ChineseCalendar::Impl::termsOf(int year) const {
    if (precomputed && precomputed->holdsYear(year)) {
        detail::YearTerms out;
        for (int n = 0; n < 24; ++n)
            out[static_cast<std::size_t>(n)] = {(n + 1) % 24, precomputed->termSecond(year, n)};
        return out;
    }
    return detail::computeYearTerms(*astronomy, year);
}

detail::LunarCycle ChineseCalendar::Impl::cycleOf(int year, const detail::YearTerms& previous,
                                                  const detail::YearTerms& current) const {
    if (precomputed) {
        // The new moons searchNewMoons would find: from the last one on or
        // before the first 冬至's day to the first one after the second's.
        const std::int64_t firstDay = floorDiv(previous[23].second, 86400);
        const std::int64_t lastDay = floorDiv(current[23].second, 86400);
        const auto& t = *precomputed;
        auto dayAt = [&](std::size_t k) { return floorDiv(t.newMoonSecond(k), 86400); };
        // First new moon after firstDay (the moons are in time order).
        std::size_t lo = 0, hi = t.newMoonCount;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (dayAt(mid) <= firstDay)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo > 0) {
            std::vector<std::int64_t> days;
            for (std::size_t k = lo - 1; k < t.newMoonCount; ++k) {
                days.push_back(dayAt(k));
                if (days.back() > lastDay) return detail::labelLunarCycle(std::move(days), current, year);
            }
        }
        // The tables end inside this cycle: the astronomy gives it.
    }
    return detail::computeLunarCycle(*astronomy, previous, current, year);
}

const detail::YearTable& ChineseCalendar::Impl::table(int year) const {
    if (!decltype(tables)::holds(year)) throw CalendarError(kRangeMessage);
    return tables.get(year, [&] {
        auto yearTerms = [&](int y) -> const detail::YearTerms& { return terms.get(y, [&] { return termsOf(y); }); };
        auto lunarCycle = [&](int y) -> const detail::LunarCycle& {
            return cycles.get(y, [&] { return cycleOf(y, yearTerms(y - 1), yearTerms(y)); });
        };
        return detail::assembleYearTable(year, yearTerms(year - 1), yearTerms(year), yearTerms(year + 1),
                                         lunarCycle(year), lunarCycle(year + 1));
    });
}

ChineseCalendar::ChineseCalendar(std::shared_ptr<const Astronomy> astronomy)
    : impl_(std::make_unique<Impl>(std::move(astronomy), nullptr)) {}

ChineseCalendar::ChineseCalendar(std::shared_ptr<const Astronomy> astronomy, const detail::EphemerisTables& tables)
    : impl_(std::make_unique<Impl>(std::move(astronomy), &tables)) {}

ChineseCalendar::~ChineseCalendar() = default;

const ChineseCalendar& ChineseCalendar::instance() {
    // The Swiss Ephemeris' own terms and new moons, made at build time: the
    // ephemeris itself is asked only for a year the tables do not hold.
    static const ChineseCalendar calendar(swissEphemeris(), detail::swissEphemerisTables());
    return calendar;
}

std::vector<SolarTerm> ChineseCalendar::termsOfYear(int year) const {
    if (year < detail::kMinYear || year > detail::kMaxYear) throw CalendarError(kRangeMessage);
    const auto& t = impl_->table(year);
    std::vector<SolarTerm> out;
    for (const auto& term : t.terms) {
        const auto moment = CivilDateTime::fromSecondsSinceEpoch(term.second);
        if (moment.year == year)
            out.push_back({std::string(ganzhi::kTermNames[static_cast<std::size_t>(term.index)]), moment});
    }
    return out;
}

SolarTerm ChineseCalendar::previousTerm(const CivilDateTime& moment) const {
    checkMoment(moment);
    const auto& t = impl_->table(moment.year);
    const int i = t.termAtOrBefore(moment.secondsSinceEpoch());
    const auto& term = t.terms[static_cast<std::size_t>(i)];
    return {std::string(ganzhi::kTermNames[static_cast<std::size_t>(term.index)]),
            CivilDateTime::fromSecondsSinceEpoch(term.second)};
}

LunarDate ChineseCalendar::lunarDate(const CivilDateTime& moment) const {
    checkMoment(moment);
    const auto& t = impl_->table(moment.year);
    const std::int64_t day = moment.daysSinceEpoch();
    const auto& m = t.months[static_cast<std::size_t>(t.monthOf(day))];
    return {m.year, m.month, m.leap, static_cast<int>(day - m.day) + 1};
}

CivilDateTime ChineseCalendar::lunarToSolar(const LunarDate& lunar) const {
    if (lunar.month < 1 || lunar.month > 12 || lunar.day < 1 || lunar.day > 30) {
        throw CalendarError("农历日期无效：月应为1至12，日应为1至30");
    }
    if (lunar.year < detail::kFirstTableYear || lunar.year > detail::kMaxYear) throw CalendarError(kRangeMessage);
    const auto& t = impl_->table(lunar.year);
    for (std::size_t i = 0; i + 1 < t.months.size(); ++i) {
        const auto& m = t.months[i];
        if (m.year != lunar.year || m.month != lunar.month || m.leap != lunar.leap) continue;
        const auto length = static_cast<int>(t.months[i + 1].day - m.day);
        if (lunar.day > length) {
            throw CalendarError("农历" + std::to_string(lunar.year) + "年" + lunarMonthName(lunar.month, lunar.leap) +
                                "月只有" + std::to_string(length) + "天，没有" + lunarDayName(lunar.day));
        }
        const auto date = CivilDateTime::fromDaysSinceEpoch(m.day + lunar.day - 1);
        if (date.year < detail::kMinYear || date.year > detail::kMaxYear) throw CalendarError(kRangeMessage);
        return date;
    }
    throw CalendarError("农历" + std::to_string(lunar.year) + "年没有" + lunarMonthName(lunar.month, lunar.leap) +
                        "月");
}

std::string ChineseCalendar::yearPillar(const CivilDateTime& moment) const {
    checkMoment(moment);
    const auto& t = impl_->table(moment.year);
    return ganzhi::pillar(yearIndex(moment.secondsSinceEpoch() >= t.liChun ? moment.year : moment.year - 1));
}

std::string ChineseCalendar::yearPillarByLichunDay(const CivilDateTime& moment) const {
    checkMoment(moment);
    const auto& t = impl_->table(moment.year);
    return ganzhi::pillar(
        yearIndex(moment.daysSinceEpoch() >= floorDiv(t.liChun, 86400) ? moment.year : moment.year - 1));
}

std::string ChineseCalendar::monthPillar(const CivilDateTime& moment) const { return chart(moment).month.pillar; }

std::string ChineseCalendar::dayPillar(const CivilDateTime& moment, school::DayBoundary boundary) const {
    checkMoment(moment);
    return ganzhi::pillar(boundary == school::DayBoundary::at0000 ? dateIndexOf(moment) : dayIndexOf(moment));
}

std::string ChineseCalendar::hourPillar(const CivilDateTime& moment) const {
    checkMoment(moment);
    return ganzhi::pillar(hourIndex(dayIndexOf(moment), moment.hour));
}

MomentChart ChineseCalendar::chart(const CivilDateTime& moment, school::DayBoundary boundary) const {
    checkMoment(moment);
    const auto& t = impl_->table(moment.year);
    const std::int64_t second = moment.secondsSinceEpoch();
    const std::int64_t day = moment.daysSinceEpoch();

    MomentChart c;
    c.moment = moment;
    const auto& m = t.months[static_cast<std::size_t>(t.monthOf(day))];
    c.lunar = {m.year, m.month, m.leap, static_cast<int>(day - m.day) + 1};

    // Year: changes at the exact second of 立春.
    const int year = yearIndex(second >= t.liChun ? moment.year : moment.year - 1);
    c.year = pillarInfo(year);
    c.yearByLichunDay = ganzhi::pillar(yearIndex(day >= floorDiv(t.liChun, 86400) ? moment.year : moment.year - 1));

    // Month: the latest jie at or before the moment gives the branch; the stem
    // follows the exact year stem by the five tigers rule (the 寅 month of a
    // 甲 or 己 year is 丙寅, of 乙/庚 戊寅, of 丙/辛 庚寅, of 丁/壬 壬寅, of 戊/癸 甲寅).
    const int termPos = t.termAtOrBefore(second);
    int jiePos = termPos;
    while (t.terms[static_cast<std::size_t>(jiePos)].index % 2 == 0) --jiePos;
    const int monthOrder = mod((t.terms[static_cast<std::size_t>(jiePos)].index - 3) / 2, 12);  // 寅 = 0
    const int monthStem = ((year % 10) % 5 * 2 + 2 + monthOrder) % 10;
    const int monthBranch = (monthOrder + 2) % 12;
    const int month = pillarFrom(monthStem, monthBranch);
    c.month = pillarInfo(month);

    // The hour pillar always follows the day that begins at 23:00 (five rats
    // from the next day's stem); with the 00:00 boundary only the day pillar
    // stays on the calendar date: 夜子时 keeps the day, takes the next 子 hour.
    const int dayIndex = dayIndexOf(moment);
    c.day = pillarInfo(boundary == school::DayBoundary::at0000 ? dateIndexOf(moment) : dayIndex);
    c.hour = pillarInfo(hourIndex(dayIndex, moment.hour));

    // Conception palace (胎元): the stem after the month stem on the branch
    // three after the month branch.
    c.conceptionPalace = ganzhi::pillar(pillarFrom((monthStem + 1) % 10, (monthBranch + 3) % 12));
    c.conceptionNayin = nayinOf(c.conceptionPalace);
    c.dayVoid = ganzhi::xunKong(c.day.pillar);
    c.hourVoid = ganzhi::xunKong(c.hour.pillar);

    const auto& term = t.terms[static_cast<std::size_t>(termPos)];
    c.prevTerm = {std::string(ganzhi::kTermNames[static_cast<std::size_t>(term.index)]),
                  CivilDateTime::fromSecondsSinceEpoch(term.second)};
    return c;
}

std::string MomentChart::siZhu() const {
    return year.pillar + " " + month.pillar + " " + day.pillar + " " + hour.pillar;
}

}  // namespace tarnel::calendar
