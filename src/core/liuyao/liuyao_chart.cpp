#include "core/liuyao/liuyao_chart.h"

#include "core/ganzhi.h"
#include "core/liuyao/liushen_calculator.h"
#include "core/liuyao/nadizhi_peiliuqin.h"
#include "core/liuyao/xingsha_calculator.h"

namespace tarnel::liuyao {

namespace {

constexpr std::array<std::string_view, 7> kWeekdays = {"日", "一", "二", "三", "四", "五", "六"};

/// Last character of a text ("" for an empty text).
std::string lastChar(std::string_view text) {
    const auto chars = ganzhi::utf8Chars(text);
    return chars.empty() ? std::string() : chars.back();
}

}  // namespace

std::optional<std::string> checkDayText(std::string_view day) {
    if (day.empty()) return std::string("干支日期不能为空");
    if (ganzhi::pillarIndex(day) < 0) return std::string("干支日期不正确");
    return std::nullopt;
}

std::optional<std::string> checkMonthText(std::string_view month) {
    if (month.empty()) return std::string("地支月份不能为空");
    if (ganzhi::branchIndex(lastChar(month)) < 0) return std::string("地支月份不正确");
    return std::nullopt;
}

LiuyaoTime liuyaoTimeFromPillars(std::string_view month, std::string_view day) {
    LiuyaoTime time;
    time.month = std::string(month);
    time.day = std::string(day);
    time.dateLine = time.month + "月" + time.day + "日";
    const auto dayChars = ganzhi::utf8Chars(day);
    if (!dayChars.empty()) {
        time.dayStem = dayChars.front();
        for (std::size_t i = 1; i < dayChars.size(); ++i) time.dayBranch += dayChars[i];
    }
    time.monthBranch = lastChar(month);
    time.voidBranches = ganzhi::xunKong(day);
    return time;
}

LiuyaoTime liuyaoTimeFromDate(const CivilDateTime& date, std::string_view yearByLichunDay, std::string_view monthPillar,
                              std::string_view dayPillar, std::string_view hourPillar) {
    LiuyaoTime time;
    time.date = date;
    time.dateLine = date.toMinuteString() + "  星期" +
                    std::string(kWeekdays[static_cast<std::size_t>(date.weekday())]) + "  " +
                    std::string(yearByLichunDay) + "年 " + std::string(hourPillar) + "时";
    time.month = std::string(monthPillar);
    time.day = std::string(dayPillar);
    time.dayStem = std::string(ganzhi::pillarStem(dayPillar));
    time.dayBranch = std::string(ganzhi::pillarBranch(dayPillar));
    time.monthBranch = std::string(ganzhi::pillarBranch(monthPillar));
    time.voidBranches = ganzhi::xunKong(dayPillar);
    return time;
}

std::string LiuyaoChart::monthDayCell() const { return "[" + time.month + "月  " + time.day + "日]"; }

std::string LiuyaoChart::voidCell() const { return "[旬空：" + time.voidBranches + "]"; }

std::string displayGua(const Gua& gua) {
    auto text = gua.p + ":" + gua.f;
    if (!gua.a.empty()) text += "(" + gua.a + ")";
    return text;
}

LiuyaoChart buildLiuyaoChart(const YaoList& lines, LiuyaoTime time, const GuaRepository& repository,
                             const school::School& school) {
    LiuyaoChart chart;
    chart.lines = lines;
    chart.time = std::move(time);
    chart.stars = displayXingsha(chart.time.dayStem, chart.time.dayBranch, chart.time.monthBranch);
    chart.code = hexagramCode(lines);
    chart.changedLines = calculateBianGua(lines);
    if (chart.changedLines) chart.changedCode = hexagramCode(*chart.changedLines);

    chart.main = repository.getGuaByCode(chart.code);
    if (chart.main && chart.changedCode) chart.changed = repository.getGuaByCode(*chart.changedCode);
    if (chart.main) {
        chart.mainNameLine = displayGua(*chart.main);
        try {
            chart.hidden = getZangFu(*chart.main, repository, school.fushen);
        } catch (const GuaCatalogueError&) {
            // A palace without its head hexagram: the chart goes on without hidden spirits.
            chart.hidden.clear();
        }
    }
    if (chart.changed) chart.changedNameLine = displayGua(*chart.changed);

    const bool validStem = ganzhi::stemIndex(chart.time.dayStem) >= 0;
    for (std::size_t position = 0; position < 6; ++position) {
        auto& row = chart.rows[position];
        row.line = 6 - static_cast<int>(position);
        row.yao = lines[position];
        row.moving = isMoving(row.yao);
        if (validStem) row.spirit = LiuShenCalculator::calculateLiuShen(chart.time.dayStem, row.line);
        if (const auto it = chart.hidden.find(row.line); it != chart.hidden.end()) row.hidden = it->second;
        if (chart.main) {
            row.main = getZhuGuaDiZhiLiuQin(*chart.main, row.line);
            if (row.line == chart.main->s) {
                row.mark = "世";
            } else if (row.line == chart.main->y) {
                row.mark = "应";
            }
        }
        if (chart.changedLines) {
            row.changedYao = (*chart.changedLines)[position];
            if (chart.main && chart.changed) row.changed = getBianGuaDiZhiLiuQin(*chart.main, *chart.changed, row.line);
        }
    }
    if (chart.main) {
        // The branch and element of a line text "兄弟申金" are its last two characters.
        const auto branchAndElement = [](const std::string& text) -> std::pair<std::string, std::string> {
            const auto chars = ganzhi::utf8Chars(text);
            if (chars.size() != 4) return {};
            return {chars[2], chars[3]};
        };
        std::vector<std::string> mainBranches(6), changedBranches(6);
        std::vector<bool> moving(6);
        for (auto& row : chart.rows) {
            const auto [branch, element] = branchAndElement(row.main);
            const auto [changedBranch, changedElement] = branchAndElement(row.changed);
            row.reading = readYao(branch, element, row.moving, changedBranch, changedElement, chart.time.monthBranch,
                                  chart.time.dayBranch, chart.time.voidBranches, school);
            const auto i = static_cast<std::size_t>(row.line - 1);
            mainBranches[i] = branch;
            changedBranches[i] = changedBranch;
            moving[i] = row.moving;
        }
        chart.reading =
            readGua(*chart.main, chart.changed ? &*chart.changed : nullptr, mainBranches, changedBranches, moving);
    }
    return chart;
}

}  // namespace tarnel::liuyao
