#include "core/liuyao/liuyao_panel_content.h"

#include <exception>

#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"

namespace tarnel::liuyao {

LiuyaoTimeInput LiuyaoTimeInput::fromGanZhiDate(const std::string& ganZhiDate) {
    LiuyaoTimeInput input;
    const auto dash = ganZhiDate.find('-');
    input.month = ganZhiDate.substr(0, dash);
    if (dash != std::string::npos) input.day = ganZhiDate.substr(dash + 1);
    return input;
}

std::vector<std::string> splitStars(const std::string& stars) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= stars.size()) {
        const auto blank = stars.find(' ', start);
        const auto end = blank == std::string::npos ? stars.size() : blank;
        if (end > start) items.push_back(stars.substr(start, end - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return items;
}

std::vector<std::string> displayGuaParts(const Gua& gua) {
    std::vector<std::string> parts{gua.p + ":" + gua.f};
    if (!gua.a.empty()) parts.push_back("(" + gua.a + ")");
    return parts;
}

namespace {

constexpr std::array<std::string_view, 6> kLineNames = {"初爻", "二爻", "三爻", "四爻", "五爻", "上爻"};

std::string guaLineOf(const GuaReading& reading) {
    std::string text = "卦身：" + reading.guaShen + "（";
    if (reading.guaShenLines.empty()) {
        text += "不上卦";
    } else {
        for (std::size_t i = 0; i < reading.guaShenLines.size(); ++i) {
            if (i > 0) text += "、";
            text += std::string(kLineNames[static_cast<std::size_t>(reading.guaShenLines[i] - 1)]);
        }
    }
    text += "）";
    for (const auto& mark : reading.marks) {
        // 六冲 and 六合 already stand in the name lines; the line adds what the names do not say.
        if (mark.name == "反吟" || mark.name == "伏吟") text += "  " + mark.name + "：" + mark.why;
    }
    return text;
}

}  // namespace

LiuyaoPanelContent buildLiuyaoPanelContent(const YaoList& lines, const LiuyaoTimeInput& input,
                                           const GuaRepository& repository, const calendar::ChineseCalendar& calendar,
                                           const school::School& school) {
    LiuyaoPanelContent content;
    content.school = school::schoolFor(school, school::ChartKind::liuyao);
    LiuyaoTime time;
    if (input.date) {
        try {
            const auto& d = *input.date;
            time = liuyaoTimeFromDate(d, calendar.yearPillarByLichunDay(d), calendar.monthPillar(d),
                                      calendar.dayPillar(d), calendar.hourPillar(d));
        } catch (const std::exception& e) {
            // Only a stored moment outside the calendar's years gets here (the
            // pickers stop at its limits): the lines and names are still shown.
            content.error = std::string("无法排盘：") + e.what();
            time = LiuyaoTime{};
            time.date = input.date;
            time.dateLine = input.date->toMinuteString();
        }
    } else {
        time = liuyaoTimeFromPillars(input.month, input.day);
    }
    // A day text outside the sixty pillars would give spirits and a void for a
    // day that does not exist; the six spirits are keyed by the day's stem, and
    // a broken pillar says nothing reliable about it.
    content.dayValid = content.error.empty() && ganzhi::pillarIndex(time.day) >= 0;

    content.chart = buildLiuyaoChart(lines, std::move(time), repository, school);
    const auto& chart = content.chart;
    content.dateLine = chart.time.dateLine;
    content.stars = chart.stars;
    content.starItems = splitStars(chart.stars);
    if (content.error.empty()) {
        content.monthDayCell = chart.monthDayCell();
        content.voidCell = content.dayValid ? chart.voidCell() : kInvalidDayText;
    }
    content.mainNameLine = chart.mainNameLine;
    content.changedNameLine = chart.changedNameLine;
    if (chart.main) content.mainNameParts = displayGuaParts(*chart.main);
    if (chart.changed) content.changedNameParts = displayGuaParts(*chart.changed);
    content.hasChanged = chart.changedLines.has_value();

    for (std::size_t position = 0; position < 6; ++position) {
        const auto& source = chart.rows[position];
        auto& row = content.rows[position];
        row.line = source.line;
        row.position = static_cast<int>(position);
        row.yao = source.yao;
        row.spirit = content.dayValid ? source.spirit : std::string();
        row.hidden = source.hidden;
        row.main = source.main;
        row.mark = source.mark;
        row.movingMark = source.yao == YaoType::laoyang ? "○" : source.yao == YaoType::laoyin ? "×" : "";
        row.changedYao = source.changedYao;
        row.changed = source.changed;
        if (content.dayValid) {
            row.reading = source.reading;
            row.readingMark = row.reading.mark();
            if (!row.reading.branch.empty()) {
                row.readingWords =
                    std::string(kLineNames[static_cast<std::size_t>(row.line - 1)]) + row.reading.words();
            }
        }
    }
    if (chart.main && content.error.empty()) content.guaLine = guaLineOf(chart.reading);
    return content;
}

}  // namespace tarnel::liuyao
