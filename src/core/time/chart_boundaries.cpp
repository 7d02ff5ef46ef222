/*
 * Finds the moments around a chart's time at which the chart would read differently.
 * chartBoundaries collects candidate instants (solar terms, double-hour and day turns, zone
 * changes), sorts them, and keeps those where the chart one second earlier differs from the chart
 * at the instant. All arithmetic is in UTC+8 seconds; the clock time of the zone is converted on
 * entry and again only for display. The functions after it work on the finished list, picking the
 * nearest boundary and putting it into words.
 */
#include "core/time/chart_boundaries.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/ganzhi.h"
#include "core/qimen/qimen_board.h"
#include "core/qimen/qimen_calculator.h"
#include "core/time/clock_zone.h"

namespace tarnel::boundary {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Serves the wording of a boundary only; whether a pillar really turns is read from the charts on
// its two sides.
bool isJie(std::string_view term) {
    return std::find(ganzhi::kJieNames.begin(), ganzhi::kJieNames.end(), term) != ganzhi::kJieNames.end();
}

// The 元 of a 拆补 chart: the fu tou's branch, 子午卯酉 上元, 寅申巳亥 中元,
// 辰戌丑未 下元 (the rule of the three yuan of each term).
std::string chaibuYuan(std::string_view dayPillar) {
    const std::string head = qimen::getFuTou(dayPillar);
    if (head == "子" || head == "午" || head == "卯" || head == "酉") return "上元";
    if (head == "寅" || head == "申" || head == "巳" || head == "亥") return "中元";
    return "下元";
}

// What a chart of each kind shows that a moment decides, in display order.
Fields fieldsAt(school::ChartKind kind, const CivilDateTime& standard, const calendar::ChineseCalendar& calendar,
                const school::School& school) {
    // The fields of a kind must keep the same order at every moment, because changesBetween pairs
    // them by index and takes the label from the earlier side.
    switch (kind) {
    case school::ChartKind::bazi: {
        // The school's day boundary is passed on here, so the same instant may turn the day pillar
        // under one school and not under another.
        const auto c = calendar.chart(standard, school.zishi);
        return {{"年柱", c.year.pillar}, {"月柱", c.month.pillar}, {"日柱", c.day.pillar}, {"时柱", c.hour.pillar}};
    }
    case school::ChartKind::liuyao: {
        // The six-line chart reads the month (月建) and the day (日辰, its
        // void branches) of the moment, and its hour.
        const auto c = calendar.chart(standard);
        // The chart for these fields is cast without the school's day boundary, so a different
        // zishi does not alter them.
        return {{"月建", c.month.pillar}, {"日辰", c.day.pillar}, {"旬空", c.dayVoid}, {"时辰", c.hour.pillar}};
    }
    case school::ChartKind::qimen: {
        const auto board = qimen::buildQimenBoard(standard, calendar, school);
        // The board's own yuan is used when it has a zhiRun, with 0 上元, 1 中元 and anything else 下元;
        // otherwise it is derived from the day pillar.
        const std::string yuan = board.zhiRun ? std::string(board.zhiRun->yuan == 0   ? "上元"
                                                            : board.zhiRun->yuan == 1 ? "中元"
                                                                                      : "下元")
                                              : chaibuYuan(board.input.dayPillar);
        return {{"节气", board.input.termName}, {"元", yuan},
                {"局", board.dunJu.toString()}, {"四柱", board.pillarsText()},
                {"值符", board.zhi.zhiFu},      {"值使", board.zhi.zhiShi}};
    }
    }
    return {};
}

std::vector<FieldChange> changesBetween(const Fields& before, const Fields& after) {
    std::vector<FieldChange> out;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i].second != after[i].second) out.push_back({before[i].first, before[i].second, after[i].second});
    }
    return out;
}

// An instant that might change the chart. It becomes a Boundary only if the comparison further
// down finds a difference.
struct Candidate {
    std::int64_t second;  // UTC+8 seconds since 1970
    BoundaryKind kind;
    std::string name;
};

}  // namespace

std::vector<Boundary> chartBoundaries(school::ChartKind kind, const CivilDateTime& clock, const std::string& zone,
                                      int windowMinutes, const calendar::ChineseCalendar& calendar,
                                      const school::School& school) {
    const CivilDateTime center = zone::toStandardTime(clock, zone).standard;
    const std::int64_t mid = center.secondsSinceEpoch();
    // A negative window counts as zero, which leaves only instants on the very second of the
    // chart. The cast comes before the multiplication so that a large window cannot overflow int.
    const std::int64_t half = static_cast<std::int64_t>(std::max(0, windowMinutes)) * 60;
    const std::int64_t from = mid - half, to = mid + half;
    const CivilDateTime first = CivilDateTime::fromSecondsSinceEpoch(from);
    const CivilDateTime last = CivilDateTime::fromSecondsSinceEpoch(to);

    std::vector<Candidate> candidates;
    // Runs over years because a window may cross New Year: 60 minutes either side of 00:30 on 1
    // January begins in the old year.
    for (int year = first.year; year <= last.year; ++year) {
        for (const auto& t : calendar.termsOfYear(year)) {
            const std::int64_t s = t.moment.secondsSinceEpoch();
            if (s < from || s > to) continue;
            candidates.push_back({s, BoundaryKind::term,
                                  t.name + (t.name == "立春" ? "（节，年柱换年）"
                                            : isJie(t.name)  ? "（节）"
                                                             : "（气）")});
        }
    }
    const std::string zishi = school.zishi == school::DayBoundary::at2300 ? "23:00" : "00:00";
    for (std::int64_t day = first.daysSinceEpoch(); day <= last.daysSinceEpoch(); ++day) {
        // Double hours begin on the odd hours. 23:00 opens 子 and may turn the day as well, so it
        // is entered as a day boundary and not also as an hour.
        for (int h = 1; h < 24; h += 2) {
            const std::int64_t s = day * 86400 + h * 3600;
            if (s < from || s > to) continue;
            if (h == 23) {
                candidates.push_back(
                    {s, BoundaryKind::day,
                     std::string("日界 23:00（子时起") +
                         (zishi == "23:00" ? "，本盘按23:00换日）" : "；本盘按00:00换日，日柱不变）")});
            } else {
                // For h = 5 the indices are 2 and 3, 寅→卯; for h = 21 they are 10 and 11, 戌→亥.
                const std::string before(ganzhi::kBranches[static_cast<std::size_t>((h - 1) / 2)]);
                const std::string after(ganzhi::kBranches[static_cast<std::size_t>((h + 1) / 2 % 12)]);
                candidates.push_back({s, BoundaryKind::hour, "时辰 " + before + "→" + after});
            }
        }
        const std::int64_t midnight = day * 86400;
        // Midnight is entered under either school, with a name that says which rule holds. Where
        // it changes no field it drops out below.
        if (midnight >= from && midnight <= to) {
            candidates.push_back({midnight, BoundaryKind::day,
                                  std::string("日界 00:00") +
                                      (zishi == "00:00" ? "（本盘按00:00换日）" : "（本盘按23:00换日，此时不换）")});
        }
    }
    for (const auto& change : zone::zoneChanges(zone, first, last)) {
        const std::string what = change.daylightSavingBegins ? "夏令时开始"
                                 : change.daylightSavingEnds ? "夏令时结束"
                                                             : "时区调整";
        candidates.push_back(
            {change.standard.secondsSinceEpoch(), BoundaryKind::zone,
             what + "（" + change.clockBefore.toTimeString() + "→" + change.clockAfter.toTimeString() + "）"});
    }
    // Stability decides ties: at the same second a term stays ahead of an hour or day turn, and
    // those ahead of a zone change, as they were collected.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.second < b.second; });

    std::vector<Boundary> out;
    for (const auto& c : candidates) {
        const CivilDateTime at = CivilDateTime::fromSecondsSinceEpoch(c.second);
        std::vector<FieldChange> changes;
        if (c.kind == BoundaryKind::zone) {
            // The chart is of standard time: the instant changes no field, but
            // the clock times on its two sides read differently.
            changes.push_back({"钟面时间", zone::fromStandardTime(at.addSeconds(-1), zone).toString(),
                               zone::fromStandardTime(at, zone).toString()});
        } else {
            // One second is the finest step used here, and the instant itself belongs to the new
            // side. Candidates on the same second therefore report the same changes.
            changes = changesBetween(fieldsAt(kind, at.addSeconds(-1), calendar, school),
                                     fieldsAt(kind, at, calendar, school));
        }
        // A 气, for instance, turns no month pillar and so normally vanishes from a Four Pillars
        // list, while a Qimen chart keeps it because its 节气 field changes.
        if (changes.empty()) continue;
        Boundary b;
        b.kind = c.kind;
        b.standard = at;
        b.clock = zone::fromStandardTime(at, zone);
        b.name = c.name;
        b.changes = std::move(changes);
        // Positive means still ahead of the chart, negative already past; 0 means the chart stands
        // on the first second of the new side.
        b.offsetSeconds = c.second - mid;
        out.push_back(std::move(b));
    }
    return out;
}

// The sign is dropped, so past and future read alike. Minutes are kept once there are hours: 3605
// gives "1小时0分5秒", 65 gives "1分5秒" and 0 gives "0秒".
std::string distanceText(std::int64_t seconds) {
    std::int64_t s = std::llabs(seconds);
    const std::int64_t h = s / 3600, m = s % 3600 / 60, sec = s % 60;
    std::string text;
    if (h) text += std::to_string(h) + "小时";
    if (h || m) text += std::to_string(m) + "分";
    text += std::to_string(sec) + "秒";
    return text;
}

// Returns a pointer into the caller's vector, valid only while that vector lives unchanged, or
// null when nothing is within its limit. Hour and day turns come round daily, so they are held to
// shortMinutes and the other kinds to minutes.
const Boundary* nearestBoundary(const std::vector<Boundary>& boundaries, int minutes, int shortMinutes) {
    const Boundary* nearest = nullptr;
    for (const auto& b : boundaries) {
        const bool small = b.kind == BoundaryKind::hour || b.kind == BoundaryKind::day;
        const std::int64_t limit = static_cast<std::int64_t>(small ? shortMinutes : minutes) * 60;
        if (std::llabs(b.offsetSeconds) > limit) continue;
        // The strict comparison keeps the earlier entry of two equally distant ones, so the order
        // of the list settles a tie.
        if (!nearest || std::llabs(b.offsetSeconds) < std::llabs(nearest->offsetSeconds)) nearest = &b;
    }
    return nearest;
}

// Cuts at the first full-width bracket and then at the first blank: "日界 23:00（…" becomes "日界
// 23:00" and then "日界". Names built in chartBoundaries have to keep this shape.
std::string shortName(const Boundary& boundary) {
    // The boundary's own short name: the term, "时辰", "日界", the zone change.
    std::string name = boundary.name.substr(0, boundary.name.find("（"));
    if (const auto blank = name.find(' '); blank != std::string::npos) name = name.substr(0, blank);
    return name;
}

// The smallest shift that puts the chart on the other side. An offset of 10 needs +10, landing on
// the first new second; -10 needs -11, the last second before the boundary; 0 needs -1.
std::int64_t secondsAcross(const Boundary& boundary) {
    return boundary.offsetSeconds > 0 ? boundary.offsetSeconds : boundary.offsetSeconds - 1;
}

// An empty string means no boundary is near enough to mention. The time shown is the clock time of
// the zone, not the UTC+8 time used for the search.
std::string boundaryChip(const std::vector<Boundary>& boundaries, int minutes, int shortMinutes) {
    const Boundary* nearest = nearestBoundary(boundaries, minutes, shortMinutes);
    if (!nearest) return "";
    return "距" + shortName(*nearest) + " " + distanceText(nearest->offsetSeconds) + " · " + nearest->clock.toString();
}

}  // namespace tarnel::boundary
