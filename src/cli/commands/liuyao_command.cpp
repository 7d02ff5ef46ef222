// tarnel-cli liuyao: a six-line chart as the chart panel shows it — the date line,
// the star row, the table's two head rows and one row per line from line 6 down
// to line 1 — as text or JSON; one chart from options, or a sweep of lines from
// standard input. The texts are the panel's own (liuyao_panel_content), so the
// window and the terminal always show the same chart.

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/liuyao_panel_content.h"

namespace tarnel::cli {

namespace {

using liuyao::LiuyaoPanelContent;
using liuyao::YaoList;
using nlohmann::json;

constexpr const char* kUsage =
    "用法: tarnel-cli liuyao --lines 六位阳面数 (--date \"YYYY-MM-DD HH:MM\" | --month 月 --day 日)\n"
    "                        [--zone 时区] [--school 选项=取值]... [--json | --format text|markdown|json]\n"
    "      六位阳面数从初爻到上爻，每位0-3（0老阴 1少阳 2少阴 3老阳），例如 --lines 012300。\n"
    "      --month 可写地支（寅）或干支（丙寅），--day 为干支（甲子）。\n"
    "      不带 --lines 与日期时从标准输入逐行读取“六位阳面数|YYYY-MM-DD "
    "HH:MM”或“六位阳面数|月|日”，每行输出一个结果。\n"
    "      --school 选用排盘流派（可重复），tarnel-cli schools 列出全部选项。\n"
    "      --format text 输出适合粘贴到聊天窗口的文本，markdown 输出 Markdown，json 同 --json。\n"
    "      --zone 时刻所用的时区（IANA 名），默认 Asia/Shanghai（北京时间，含夏令时）；Etc/GMT-8 为固定东八区。\n";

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

/// The clock time read in the zone; the chart is drawn for its standard time,
/// which `time` receives for the output.
liuyao::LiuyaoTimeInput timeFromDate(const std::string& text, const std::string& zone,
                                     std::optional<zone::StandardTime>& time) {
    try {
        time = standardTimeOf(calendar::parseMoment(text), zone);
        return liuyao::LiuyaoTimeInput{time->standard, "", ""};
    } catch (const calendar::CalendarError& e) {
        throw BadInput{e.what()};
    }
}

liuyao::LiuyaoTimeInput timeFromPillars(const std::string& month, const std::string& day) {
    if (const auto error = liuyao::checkMonthText(month)) {
        throw BadInput{*error + (month.empty() ? "" : "（收到“" + month + "”）")};
    }
    if (const auto error = liuyao::checkDayText(day)) {
        throw BadInput{*error + (day.empty() ? "" : "（收到“" + day + "”）")};
    }
    return liuyao::LiuyaoTimeInput{std::nullopt, month, day};
}

/// The chart as the panel shows it, from the same code the window uses.
LiuyaoPanelContent contentOf(const YaoList& lines, const liuyao::LiuyaoTimeInput& time, const school::School& school) {
    auto content = liuyao::buildLiuyaoPanelContent(lines, time, liuyao::GuaRepository::instance(),
                                                   calendar::ChineseCalendar::instance(), school);
    if (!content.error.empty()) throw BadInput{content.error};
    return content;
}

// ---- output -------------------------------------------------------------------

json guaJson(const std::optional<liuyao::Gua>& gua) { return gua ? gua->toJson() : json(nullptr); }

json textsJson(const std::vector<std::string>& texts) {
    json list = json::array();
    for (const auto& text : texts) list.push_back(text);
    return list;
}

json guaMarksJson(const std::vector<liuyao::GuaMark>& marks) {
    json list = json::array();
    for (const auto& mark : marks) list.push_back(json{{"name", mark.name}, {"why", mark.why}});
    return list;
}

json contentJson(const LiuyaoPanelContent& content) {
    const auto& chart = content.chart;
    json lines = json::array();
    for (const auto line : chart.lines) lines.push_back(std::string(liuyao::yaoTypeName(line)));
    json rows = json::array();
    json readings = json::array();
    for (const auto& row : content.rows) {
        rows.push_back(json{
            {"line", row.line},
            {"yao", std::string(liuyao::yaoTypeName(row.yao))},
            {"spirit", row.spirit},
            {"hidden", row.hidden},
            {"main", row.main},
            {"mark", row.mark},
            {"moving", liuyao::isMoving(row.yao)},
            {"movingMark", row.movingMark},
            {"changedYao", row.changedYao ? json(std::string(liuyao::yaoTypeName(*row.changedYao))) : json(nullptr)},
            {"changed", row.changed}});
        // The reading by the month and the day, and of a moving line's change:
        // one entry per line, in the rows' order, beside the rows' own texts.
        readings.push_back(json{{"line", row.line},
                                {"wangShuai", row.reading.wangShuai},
                                {"yuePo", row.reading.yuePo},
                                {"ri", textsJson(row.reading.ri)},
                                {"hua", textsJson(row.reading.hua)},
                                {"words", row.readingWords}});
    }
    json out{
        {"digits", liuyao::yaoListToDigits(chart.lines)},
        {"lines", lines},
        {"code", chart.code},
        {"changedCode", chart.changedCode ? json(*chart.changedCode) : json(nullptr)},
        {"main", guaJson(chart.main)},
        {"changed", guaJson(chart.changed)},
        {"mainName", content.mainNameLine},
        {"changedName", content.changedNameLine},
        {"mainNameParts", textsJson(content.mainNameParts)},
        {"changedNameParts", textsJson(content.changedNameParts)},
        {"hasChanged", content.hasChanged},
        {"date", chart.time.date ? json(chart.time.date->toMinuteString()) : json(nullptr)},
        {"month", chart.time.month},
        {"day", chart.time.day},
        {"void", chart.time.voidBranches},
        {"dayValid", content.dayValid},
        {"monthDayCell", content.monthDayCell},
        {"voidCell", content.voidCell},
        {"stars", content.stars},
        {"starItems", textsJson(content.starItems)},
        {"dateLine", content.dateLine},
        {"rows", rows},
        {"readings", readings},
        {"guaShen", chart.reading.guaShen},
        {"guaShenLines", chart.reading.guaShenLines},
        {"guaMarks", guaMarksJson(chart.reading.marks)},
        {"guaLine", content.guaLine},
    };
    if (!content.school.isDefault()) out["school"] = schoolJson(content.school);
    return out;
}

std::string padRight(const std::string& text, std::size_t width) {
    const auto w = displayWidth(text);
    return w >= width ? text : text + std::string(width - w, ' ');
}

/// A drawn line: whole for yang, broken for yin.
std::string drawn(liuyao::YaoType type) { return liuyao::isYang(type) ? "-----" : "-- --"; }

void printText(std::ostream& out, const LiuyaoPanelContent& content) {
    out << content.dateLine << '\n';
    out << content.stars << '\n';
    if (!content.school.isDefault()) out << schoolLine(content.school) << '\n';
    std::vector<std::vector<std::string>> table;
    table.push_back({"", "", content.monthDayCell, content.voidCell});
    table.push_back({"", "", content.mainNameLine, content.changedNameLine, content.guaLine});
    for (const auto& row : content.rows) {
        std::string main;
        if (!row.main.empty()) {
            main = row.main + " " + drawn(row.yao) + " " + (row.mark.empty() ? "  " : row.mark) + " ";
            main += row.movingMark.empty() ? "  " : row.movingMark + "→";
        }
        std::string changed;
        if (row.changedYao) changed = drawn(*row.changedYao) + " " + row.changed;
        table.push_back({row.spirit, row.hidden, main, changed, row.readingWords});
    }
    constexpr std::size_t kColumns = 5;
    for (auto& cells : table) cells.resize(kColumns);
    std::vector<std::size_t> widths(kColumns, 0);
    for (const auto& cells : table) {
        for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], displayWidth(cells[i]));
    }
    for (const auto& cells : table) {
        std::string line;
        for (std::size_t i = 0; i < kColumns; ++i)
            line += i + 1 < kColumns ? padRight(cells[i], widths[i] + 2) : cells[i];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

void emit(CliContext& ctx, const LiuyaoPanelContent& content, OutputFormat format,
          const std::optional<zone::StandardTime>& time) {
    const std::string note = time ? zone::zoneNote(*time) : std::string();
    switch (format) {
    case OutputFormat::json: {
        json out = contentJson(content);
        if (time) {
            // "date" stays the clock time as typed; the chart is of its standard time.
            if (time->converted()) out["date"] = time->clock.toMinuteString();
            addZoneJson(out, *time);
        }
        ctx.out << dumpLine(out) << '\n';
        break;
    }
    case OutputFormat::terminal:
        if (!note.empty()) ctx.out << note << '\n';
        printText(ctx.out, content);
        break;
    case OutputFormat::text:
    case OutputFormat::markdown:
        if (!note.empty()) ctx.out << note << '\n';
        ctx.out << sheetText(share::sheetOf(content), format);
        break;
    }
}

// ---- the two modes ------------------------------------------------------------

LiuyaoPanelContent chartOfLine(const std::string& line, const school::School& school, const std::string& zone,
                               std::optional<zone::StandardTime>& time) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(trim(part));
    if (!line.empty() && line.back() == '|') parts.emplace_back();
    if (parts.size() == 2) return contentOf(parseDigits(parts[0]), timeFromDate(parts[1], zone, time), school);
    if (parts.size() == 3) return contentOf(parseDigits(parts[0]), timeFromPillars(parts[1], parts[2]), school);
    throw BadInput{"每行应写作“六位阳面数|YYYY-MM-DD HH:MM”或“六位阳面数|月|日”"};
}

int runSweep(CliContext& ctx, OutputFormat format, const school::School& school, const std::string& zone) {
    const bool asJson = format == OutputFormat::json;
    return forEachInputLine(ctx, asJson, [&](const std::string& line) {
        std::optional<zone::StandardTime> time;
        const auto content = chartOfLine(line, school, zone, time);
        emit(ctx, content, format, time);
        if (!asJson) ctx.out << '\n';
    });
}

int runLiuyao(CliContext& ctx) {
    const auto format = outputFormatOf(ctx);
    const auto digits = ctx.option("--lines");
    const auto date = ctx.option("--date");
    const auto month = ctx.option("--month");
    const auto day = ctx.option("--day");
    const auto school = schoolOf(ctx);
    const std::string zone = zoneOf(ctx);
    if (!digits && !date && !month && !day) return runSweep(ctx, format, school, zone);
    if (!digits) throw BadInput{"缺少 --lines（六位阳面数，从初爻到上爻，每位0-3）"};
    const auto lines = parseDigits(*digits);
    if (date && (month || day)) throw BadInput{"--date 与 --month/--day 只能选其一"};
    liuyao::LiuyaoTimeInput time;
    std::optional<zone::StandardTime> zoned;
    if (date) {
        time = timeFromDate(*date, zone, zoned);
    } else if (month || day) {
        time = timeFromPillars(month.value_or(""), day.value_or(""));
    } else {
        throw BadInput{"需要时间：--date \"YYYY-MM-DD HH:MM\"，或 --month 月 与 --day 日"};
    }
    emit(ctx, contentOf(lines, time, school), format, zoned);
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{
    {"liuyao", "六爻：本卦、变卦、六亲、六神、伏神、神煞、旺衰动变、卦身", runLiuyao, kUsage}};

}  // namespace

}  // namespace tarnel::cli
