// tarnel-cli bazi: the Four Pillars chart as the chart panel shows it — the
// birthday line, the chart table, the symbolic stars and the luck card — as
// text or JSON; one chart from options, or a sweep of lines from standard input.

#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/common/random_date.h"
#include "core/region/region_search.h"

namespace tarnel::cli {

namespace {

using bazi::BaziChartContent;
using bazi::BirthInput;
using bazi::LuckRow;
using nlohmann::json;

constexpr const char* kUsage =
    "用法: tarnel-cli bazi --date \"YYYY-MM-DD HH:MM\" [--gender 男|女] [--solar (--longitude 经度 | --city 市 --area 区)]\n"
    "                      [--year 年份] [--school 选项=取值]... [--json | --format text|markdown|json]\n"
    "      不带 --date 时从标准输入逐行读取“YYYY-MM-DD HH:MM|男或女|经度”（经度留空则不用真太阳时），每行输出一个结果。\n"
    "      --year 决定大运、流年中哪一行标红（文本中以“*”开头），默认今年。\n"
    "      --school 选用排盘流派（可重复），tarnel-cli schools 列出全部选项。\n"
    "      --format text 输出适合粘贴到聊天窗口的文本，markdown 输出 Markdown，json 同 --json。\n";

/// Input the user must correct: reported in Chinese, exit code 2.
int parseGender(const std::string& text) {
    if (text == "男") return 1;
    if (text == "女") return 0;
    throw BadInput{"性别只能是“男”或“女”（收到“" + text + "”）"};
}

double parseLongitude(const std::string& text) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (text.empty() || used != text.size() || !std::isfinite(value)) {
        throw BadInput{"经度必须为数字（收到“" + text + "”）"};
    }
    if (value < -180.0 || value > 180.0) throw BadInput{"经度必须在-180~180之间（收到“" + text + "”）"};
    return value;
}

int parseYear(const std::string& text) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (text.empty() || used != text.size() || value < 1 || value > 9999) {
        throw BadInput{"--year 必须是1至9999之间的整数（收到“" + text + "”）"};
    }
    return value;
}

CivilDateTime parseDate(const std::string& text) {
    try {
        return calendar::parseMoment(text);
    } catch (const calendar::CalendarError& e) {
        throw BadInput{e.what()};
    }
}

BaziChartContent chartOf(const BirthInput& input, int currentYear, const school::School& school) {
    try {
        return bazi::buildBaziChart(input, localNow(), currentYear, calendar::ChineseCalendar::instance(), school);
    } catch (const calendar::CalendarError& e) {
        // True solar time can carry a moment at the edge of the range outside it.
        throw BadInput{e.what()};
    }
}

// ---- output -------------------------------------------------------------------

json rowJson(const LuckRow& row) { return json{{"texts", row.texts}, {"red", row.red}}; }

json contentJson(const BirthInput& input, const BaziChartContent& c) {
    json rows = json::array();
    for (const auto& row : c.table.rows()) rows.push_back(row);
    json cycles = json::array();
    for (const auto& row : c.luckCard.cycles) cycles.push_back(rowJson(row));
    json years = json::array();
    for (const auto& tab : c.luckCard.years) {
        json list = json::array();
        for (const auto& row : tab) list.push_back(rowJson(row));
        years.push_back(std::move(list));
    }
    json out{
        {"birthday", c.birthday},
        {"siZhu", bazi::siZhuOf(c.enteredMoment, calendar::ChineseCalendar::instance(), c.school.zishi)},
        {"chartMoment", c.chartMoment.toMinuteString()},
        {"gender", input.gender == 1 ? "男" : "女"},
        {"isSolar", input.isSolar},
        {"longitude", input.longitude ? json(*input.longitude) : json(nullptr)},
        {"pillars",
         {{"year", c.chart.year.pillar}, {"month", c.chart.month.pillar}, {"day", c.chart.day.pillar},
          {"hour", c.chart.hour.pillar}}},
        {"rows", rows},
        {"stars", c.stars},
        {"luck", {{"tabs", c.luckCard.tabs}, {"cycles", cycles}, {"years", years}}},
    };
    // The choices in effect, only when they are not the house's (default output unchanged).
    if (!c.school.isDefault()) out["school"] = schoolJson(c.school);
    return out;
}

void printColumns(std::ostream& out, const std::vector<std::vector<std::string>>& rows, const std::string& lead = "",
                  const std::vector<bool>& marks = {}) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], displayWidth(row[i]));
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A red row of the panel is marked by a leading "*".
        std::string line = marks.empty() ? lead : (marks[r] ? "*" : " ") + lead;
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            line += rows[r][i];
            if (i + 1 < rows[r].size()) line += std::string(widths[i] - displayWidth(rows[r][i]) + 2, ' ');
        }
        out << line << '\n';
    }
}

void printLuckRows(std::ostream& out, const std::vector<LuckRow>& rows) {
    std::vector<std::vector<std::string>> texts;
    std::vector<bool> marks;
    for (const auto& row : rows) {
        texts.emplace_back(row.texts.begin(), row.texts.end());
        marks.push_back(row.red);
    }
    printColumns(out, texts, " ", marks);
}

void printText(std::ostream& out, const BaziChartContent& c) {
    out << c.birthday << '\n';
    out << "四柱（输入时刻）：" << bazi::siZhuOf(c.enteredMoment, calendar::ChineseCalendar::instance(), c.school.zishi)
        << '\n';
    out << "排盘时刻：" << c.chartMoment.toMinuteString() << "  " << c.chart.siZhu() << '\n';
    if (c.solarTimeWithoutLongitude) out << "（未设经度，未作真太阳时校正）\n";
    if (!c.school.isDefault()) out << schoolLine(c.school) << '\n';
    out << '\n';
    std::vector<std::vector<std::string>> table;
    for (const auto& row : c.table.rows()) table.emplace_back(row.begin(), row.end());
    printColumns(out, table);
    out << '\n';
    printColumns(out, c.starRows);
    out << '\n';
    out << "运程：";
    for (std::size_t i = 0; i < c.luckCard.tabs.size(); ++i) out << (i ? " | " : "") << c.luckCard.tabs[i];
    out << '\n';
    out << "[" << c.luckCard.tabs.front() << "]\n";
    printLuckRows(out, c.luckCard.cycles);
    for (std::size_t t = 0; t < c.luckCard.years.size(); ++t) {
        out << "[" << c.luckCard.tabs[t + 1] << "]\n";
        printLuckRows(out, c.luckCard.years[t]);
    }
}

void emit(CliContext& ctx, const BirthInput& input, const BaziChartContent& content, OutputFormat format) {
    switch (format) {
        case OutputFormat::json: ctx.out << dumpLine(contentJson(input, content)) << '\n'; break;
        case OutputFormat::terminal: printText(ctx.out, content); break;
        case OutputFormat::text:
        case OutputFormat::markdown: ctx.out << sheetText(share::sheetOf(content), format); break;
    }
}

// ---- the two modes ------------------------------------------------------------

/// Birth data of one `date|gender|longitude` line of a sweep.
BirthInput parseLine(const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    if (!line.empty() && line.back() == '|') parts.emplace_back();
    if (parts.size() < 2 || parts.size() > 3) {
        throw BadInput{"每行应写作“YYYY-MM-DD HH:MM|男或女|经度”（经度可留空）"};
    }
    BirthInput input;
    input.date = parseDate(trim(parts[0]));
    input.gender = parseGender(trim(parts[1]));
    if (parts.size() == 3 && !trim(parts[2]).empty()) {
        input.isSolar = true;
        input.longitude = parseLongitude(trim(parts[2]));
    }
    return input;
}

int runSweep(CliContext& ctx, OutputFormat format, int currentYear, const school::School& school) {
    const bool asJson = format == OutputFormat::json;
    return forEachInputLine(ctx, asJson, [&](const std::string& line) {
        const auto input = parseLine(line);
        emit(ctx, input, chartOf(input, currentYear, school), format);
        if (!asJson) ctx.out << '\n';
    });
}

int runOne(CliContext& ctx, const std::string& dateText, OutputFormat format, int currentYear,
           const school::School& school) {
    BirthInput input;
    input.date = parseDate(dateText);
    if (const auto g = ctx.option("--gender")) input.gender = parseGender(*g);
    const auto longitude = ctx.option("--longitude");
    const auto city = ctx.option("--city");
    const auto area = ctx.option("--area");
    // A birthplace implies true solar time even without --solar.
    input.isSolar = ctx.hasFlag("--solar") || longitude || city || area;
    if (longitude && (city || area)) throw BadInput{"--longitude 与 --city/--area 只能选其一"};
    if (longitude) {
        input.longitude = parseLongitude(*longitude);
    } else if (city || area) {
        if ((city && city->empty()) || (area && area->empty())) throw BadInput{"--city 和 --area 需要地名"};
        std::optional<double> found;
        try {
            found = area ? region::getRegionLongitude(*area, city ? std::optional<std::string_view>(*city)
                                                                  : std::nullopt)
                         : region::getRegionLongitude(*city);
        } catch (const region::RegionDataError& e) {
            ctx.err << "错误: " << e.what() << '\n';
            return kExitFailure;
        }
        if (!found) {
            ctx.err << "提示: 地区数据中没有“" << (city ? *city : "") << (city && area ? " " : "") << (area ? *area : "")
                    << "”，按默认经度 " << json(region::kFallbackLongitude).dump() << " 计算真太阳时\n";
        }
        input.longitude = found.value_or(region::kFallbackLongitude);
    } else if (input.isSolar) {
        throw BadInput{"真太阳时需要出生地：请给出 --longitude，或 --city 与 --area"};
    }
    emit(ctx, input, chartOf(input, currentYear, school), format);
    return kExitOk;
}

int runBazi(CliContext& ctx) {
    const auto format = outputFormatOf(ctx);
    const auto yearText = ctx.option("--year");
    const int currentYear = yearText ? parseYear(*yearText) : localNow().year;
    const auto school = schoolOf(ctx);
    const auto date = ctx.option("--date");
    if (date) return runOne(ctx, *date, format, currentYear, school);
    return runSweep(ctx, format, currentYear, school);
}

const CliCommandRegistrar kRegistrar{{"bazi", "八字：四柱、十神、神煞、大运流年", runBazi, kUsage}};

}  // namespace

}  // namespace tarnel::cli
