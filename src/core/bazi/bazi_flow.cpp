#include "core/bazi/bazi_flow.h"

#include <algorithm>

#include "core/bazi/nayin.h"
#include "core/bazi/shishen.h"
#include "core/ganzhi.h"

namespace tarnel::bazi {

namespace {

/// The moment of a jie term within the Gregorian year's list of terms.
CivilDateTime termMoment(int year, std::string_view name, const calendar::ChineseCalendar& calendar) {
    for (const auto& term : calendar.termsOfYear(year)) {
        if (term.name == name) return term.moment;
    }
    // Every jie falls once in every Gregorian year: 小寒 in January … 大雪 in December.
    throw calendar::CalendarError(std::to_string(year) + "年没有节气“" + std::string(name) + "”");
}

}  // namespace

std::string FlowMonth::startText() const { return term + " " + start.toMinuteString(); }

std::vector<FlowMonth> flowMonths(int year, std::string_view dayStem, const calendar::ChineseCalendar& calendar,
                                  const school::School& school) {
    // Thirteen jie moments: 立春 … 大雪 of the year, 小寒 and 立春 of the next.
    std::vector<CivilDateTime> starts;
    for (std::size_t i = 0; i < ganzhi::kJieNames.size(); ++i) {
        const bool nextYear = i == ganzhi::kJieNames.size() - 1;  // 小寒 opens the 丑 month in January
        starts.push_back(termMoment(nextYear ? year + 1 : year, ganzhi::kJieNames[i], calendar));
    }
    starts.push_back(termMoment(year + 1, "立春", calendar));
    std::vector<FlowMonth> months;
    months.reserve(12);
    for (std::size_t i = 0; i < 12; ++i) {
        FlowMonth m;
        m.number = static_cast<int>(i) + 1;
        m.term = ganzhi::kJieNames[i];
        m.start = starts[i];
        m.end = starts[i + 1];
        // At the jie's own second the new month is already in force.
        m.pillar = calendar.monthPillar(m.start);
        m.god = calculateShiShenGan(dayStem, ganzhi::pillarStem(m.pillar), school.shishen);
        m.nayin = fixNaYin(calendar::nayinOf(m.pillar), school.nayin);
        months.push_back(std::move(m));
    }
    return months;
}

std::vector<FlowDay> flowDays(const FlowMonth& month, std::string_view dayStem,
                              const calendar::ChineseCalendar& calendar, const school::School& school) {
    std::vector<FlowDay> days;
    const std::int64_t first = month.start.daysSinceEpoch();
    const std::int64_t last = month.end.daysSinceEpoch() - 1;
    days.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, last - first + 1)));
    for (std::int64_t d = first; d <= last; ++d) {
        FlowDay day;
        day.date = CivilDateTime::fromDaysSinceEpoch(d);
        // Noon: the date's own pillar, whatever the day boundary at 23:00.
        day.pillar = calendar.dayPillar(CivilDateTime::fromDaysSinceEpoch(d, 12));
        day.god = calculateShiShenGan(dayStem, ganzhi::pillarStem(day.pillar), school.shishen);
        day.nayin = fixNaYin(calendar::nayinOf(day.pillar), school.nayin);
        days.push_back(std::move(day));
    }
    return days;
}

}  // namespace tarnel::bazi
