#include "core/bazi/bazi_find.h"

#include <algorithm>
#include <sstream>

#include "core/ganzhi.h"

namespace tarnel::bazi {

namespace {

bool isJie(std::string_view term) {
    return std::find(ganzhi::kJieNames.begin(), ganzhi::kJieNames.end(), term) != ganzhi::kJieNames.end();
}

// The 立春 of a Gregorian year (it falls on 3 to 5 February).
CivilDateTime lichunOf(int year, const calendar::ChineseCalendar& calendar) {
    for (const auto& t : calendar.termsOfYear(year)) {
        if (t.name == "立春") return t.moment;
    }
    return CivilDateTime{year, 2, 4, 0, 0, 0};  // not reached: every year has one
}

}  // namespace

std::vector<std::string> parsePillars(const std::string& text) {
    // Pillars may be typed with blanks between them or run together.
    std::string compact;
    std::istringstream in(text);
    for (std::string word; in >> word;) compact += word;
    std::vector<std::string> pillars;
    // Each stem and branch is one CJK character, three bytes of UTF-8.
    for (std::size_t i = 0; i + 6 <= compact.size(); i += 6) pillars.push_back(compact.substr(i, 6));
    const bool whole = compact.size() % 6 == 0;
    if (!whole || (pillars.size() != 3 && pillars.size() != 4) ||
        std::any_of(pillars.begin(), pillars.end(), [](const std::string& p) { return ganzhi::pillarIndex(p) < 0; })) {
        throw FindError{"无法识别的四柱“" + text + "”：应为三柱或四柱干支，如“甲子 丙寅 戊辰 庚申”或“甲子 丙寅 戊辰”"};
    }
    return pillars;
}

std::vector<PillarSpan> findPillars(const std::vector<std::string>& pillars, int fromYear, int toYear,
                                    const calendar::ChineseCalendar& calendar, const school::School& school) {
    if (pillars.size() != 3 && pillars.size() != 4) throw FindError{"反查需要三柱或四柱"};
    if (fromYear < 1 || toYear > 2199 || fromYear > toYear) {
        throw FindError{"反查的年份范围应在1至2199之间，且起始年不晚于结束年"};
    }
    const bool withHour = pillars.size() == 4;
    std::vector<PillarSpan> spans;
    const CivilDateTime rangeStart{fromYear, 1, 1, 0, 0, 0};
    const CivilDateTime rangeEnd{toYear + 1, 1, 1, 0, 0, 0};
    // A year pillar runs from one 立春 to the next; the pillar of year Y is
    // that of (Y − 4) mod 60 in the cycle, so one year in sixty has it. The
    // year before the range is looked at too: its pillar lasts into February.
    for (int year = std::max(1, fromYear - 1); year <= toYear; ++year) {
        if (calendar.yearPillar(CivilDateTime{year, 6, 1, 0, 0, 0}) != pillars[0]) continue;
        const CivilDateTime begin = std::max(lichunOf(year, calendar), rangeStart);
        const CivilDateTime end = std::min(lichunOf(year + 1, calendar), rangeEnd);
        if (!(begin < end)) continue;

        // Every moment where a pillar can change: the terms (year and month),
        // the day change (23:00, or 00:00 under the 0:00 day boundary) and,
        // with an hour, the start of every two-hour period (odd hours).
        std::vector<std::int64_t> cuts{begin.secondsSinceEpoch(), end.secondsSinceEpoch()};
        for (int y : {year, year + 1}) {
            for (const auto& t : calendar.termsOfYear(y)) {
                if (isJie(t.name)) cuts.push_back(t.moment.secondsSinceEpoch());
            }
        }
        const bool midnight = school.zishi == school::DayBoundary::at0000;
        for (std::int64_t day = begin.daysSinceEpoch() - 1; day <= end.daysSinceEpoch(); ++day) {
            if (withHour) {
                for (int h = 1; h < 24; h += 2) cuts.push_back(day * 86400 + h * 3600);
            } else {
                cuts.push_back(day * 86400 + 23 * 3600);
            }
            if (midnight) cuts.push_back(day * 86400);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            if (cuts[i] < begin.secondsSinceEpoch() || cuts[i + 1] > end.secondsSinceEpoch()) continue;
            const CivilDateTime at = CivilDateTime::fromSecondsSinceEpoch(cuts[i]);
            // Cheapest first: the day pillar rules out all but one day in sixty.
            if (calendar.dayPillar(at, school.zishi) != pillars[2]) continue;
            if (withHour && calendar.hourPillar(at) != pillars[3]) continue;
            if (calendar.monthPillar(at) != pillars[1]) continue;
            const CivilDateTime until = CivilDateTime::fromSecondsSinceEpoch(cuts[i + 1]);
            if (!spans.empty() && spans.back().to == at)
                spans.back().to = until;
            else
                spans.push_back({at, until});
        }
    }
    return spans;
}

}  // namespace tarnel::bazi
