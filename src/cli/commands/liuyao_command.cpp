// tarnel-cli liuyao: a six-line chart as the chart panel shows it — the date line,
// the star row, the table's two head rows and one row per line from line 6 down
// to line 1 — as text or JSON; one chart from options, or a sweep of lines from
// standard input.

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/liuyao_chart.h"

namespace tarnel::cli {

namespace {

using liuyao::LiuyaoChart;
using liuyao::LiuyaoTime;
using liuyao::YaoList;
using nlohmann::json;

constexpr const char* kUsage =
    "用法: tarnel-cli liuyao --lines 六位阳面数 (--date \"YYYY-MM-DD HH:MM\" | --month 月 --day 日) [--json]\n"
    "      六位阳面数从初爻到上爻，每位0-3（0老阴 1少阳 2少阴 3老阳），例如 --lines 012300。\n"
    "      --month 可写地支（寅）或干支（丙寅），--day 为干支（甲子）。\n"
    "      不带 --lines 与日期时从标准输入逐行读取“六位阳面数|YYYY-MM-DD HH:MM”或“六位阳面数|月|日”，每行输出一个结果。\n";

/// Input the user must correct: reported in Chinese, exit code 2.
YaoList parseDigits(const std::string& digits) {
    if (digits.find_first_not_of("0123456789") != std::string::npos) {
        throw BadInput{"阳面数只能是数字0-3（收到“" + digits + "”）"};
    }
    if (digits.size() != 6) {
        throw BadInput{"阳面数需要6位，从初爻到上爻（收到" + std::to_string(digits.size()) + "位“" + digits + "”）"};
    }
    const auto lines = liuyao::yaoListFromDigits(digits);
    if (!lines) throw BadInput{"阳面数每位只能是0-3（收到“" + digits + "”）"};
    return *lines;
}

LiuyaoTime timeFromDate(const std::string& text) {
    try {
        return liuyao::liuyaoTimeFromDate(calendar::parseMoment(text), calendar::ChineseCalendar::instance());
    } catch (const calendar::CalendarError& e) {
        throw BadInput{e.what()};
    }
}

LiuyaoTime timeFromPillars(const std::string& month, const std::string& day) {
    if (const auto error = liuyao::checkMonthText(month)) {
        throw BadInput{*error + (month.empty() ? "" : "（收到“" + month + "”）")};
    }
    if (const auto error = liuyao::checkDayText(day)) {
        throw BadInput{*error + (day.empty() ? "" : "（收到“" + day + "”）")};
    }
    return liuyao::liuyaoTimeFromPillars(month, day);
}

// ---- output -------------------------------------------------------------------

json guaJson(const std::optional<liuyao::Gua>& gua) { return gua ? gua->toJson() : json(nullptr); }

json chartJson(const LiuyaoChart& chart) {
    json lines = json::array();
    for (const auto line : chart.lines) lines.push_back(std::string(liuyao::yaoTypeName(line)));
    json rows = json::array();
    for (const auto& row : chart.rows) {
        rows.push_back(json{{"line", row.line},
                            {"spirit", row.spirit},
                            {"hidden", row.hidden},
                            {"main", row.main},
                            {"mark", row.mark},
                            {"moving", row.moving},
                            {"changed", row.changed}});
    }
    return json{
        {"digits", liuyao::yaoListToDigits(chart.lines)},
        {"lines", lines},
        {"code", chart.code},
        {"changedCode", chart.changedCode ? json(*chart.changedCode) : json(nullptr)},
        {"main", guaJson(chart.main)},
        {"changed", guaJson(chart.changed)},
        {"mainName", chart.mainNameLine},
        {"changedName", chart.changedNameLine},
        {"date", chart.time.date ? json(chart.time.date->toMinuteString()) : json(nullptr)},
        {"month", chart.time.month},
        {"day", chart.time.day},
        {"void", chart.time.voidBranches},
        {"stars", chart.stars},
        {"dateLine", chart.time.dateLine},
        {"rows", rows},
    };
}

std::string padRight(const std::string& text, std::size_t width) {
    const auto w = displayWidth(text);
    return w >= width ? text : text + std::string(width - w, ' ');
}

/// A drawn line: whole for yang, broken for yin.
std::string drawn(liuyao::YaoType type) { return liuyao::isYang(type) ? "-----" : "-- --"; }

void printText(std::ostream& out, const LiuyaoChart& chart) {
    out << chart.time.dateLine << '\n';
    out << chart.stars << '\n';
    std::vector<std::vector<std::string>> table;
    table.push_back({"", "", chart.monthDayCell(), chart.voidCell()});
    table.push_back({"", "", chart.mainNameLine, chart.changedNameLine});
    for (const auto& row : chart.rows) {
        std::string main;
        if (!row.main.empty()) {
            main = row.main + " " + drawn(row.yao) + " " + (row.mark.empty() ? "  " : row.mark) + " ";
            main += row.yao == liuyao::YaoType::laoyang ? "○→" : row.yao == liuyao::YaoType::laoyin ? "×→" : "  ";
        }
        std::string changed;
        if (row.changedYao) changed = drawn(*row.changedYao) + " " + row.changed;
        table.push_back({row.spirit, row.hidden, main, changed});
    }
    std::vector<std::size_t> widths(4, 0);
    for (const auto& cells : table) {
        for (std::size_t i = 0; i < 4; ++i) widths[i] = std::max(widths[i], displayWidth(cells[i]));
    }
    for (const auto& cells : table) {
        std::string line;
        for (std::size_t i = 0; i < 4; ++i) line += i + 1 < 4 ? padRight(cells[i], widths[i] + 2) : cells[i];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

void emit(CliContext& ctx, const LiuyaoChart& chart, bool asJson) {
    if (asJson) {
        ctx.out << dumpLine(chartJson(chart)) << '\n';
    } else {
        printText(ctx.out, chart);
    }
}

// ---- the two modes ------------------------------------------------------------

LiuyaoChart chartOfLine(const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(trim(part));
    if (!line.empty() && line.back() == '|') parts.emplace_back();
    if (parts.size() == 2) return liuyao::buildLiuyaoChart(parseDigits(parts[0]), timeFromDate(parts[1]));
    if (parts.size() == 3) return liuyao::buildLiuyaoChart(parseDigits(parts[0]), timeFromPillars(parts[1], parts[2]));
    throw BadInput{"每行应写作“六位阳面数|YYYY-MM-DD HH:MM”或“六位阳面数|月|日”"};
}

int runSweep(CliContext& ctx, bool asJson) {
    return forEachInputLine(ctx, asJson, [&](const std::string& line) {
        const auto chart = chartOfLine(line);
        emit(ctx, chart, asJson);
        if (!asJson) ctx.out << '\n';
    });
}

int runLiuyao(CliContext& ctx) {
    const bool asJson = ctx.hasFlag("--json");
    const auto digits = ctx.option("--lines");
    const auto date = ctx.option("--date");
    const auto month = ctx.option("--month");
    const auto day = ctx.option("--day");
    if (!digits && !date && !month && !day) return runSweep(ctx, asJson);
    if (!digits) throw BadInput{"缺少 --lines（六位阳面数，从初爻到上爻，每位0-3）"};
    const auto lines = parseDigits(*digits);
    if (date && (month || day)) throw BadInput{"--date 与 --month/--day 只能选其一"};
    LiuyaoTime time;
    if (date) {
        time = timeFromDate(*date);
    } else if (month || day) {
        time = timeFromPillars(month.value_or(""), day.value_or(""));
    } else {
        throw BadInput{"需要时间：--date \"YYYY-MM-DD HH:MM\"，或 --month 月 与 --day 日"};
    }
    emit(ctx, liuyao::buildLiuyaoChart(lines, std::move(time)), asJson);
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{{"liuyao", "六爻：本卦、变卦、六亲、六神、伏神、神煞", runLiuyao, kUsage}};

}  // namespace

}  // namespace tarnel::cli
