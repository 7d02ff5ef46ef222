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
#include "core/bazi/bazi_find.h"
#include "core/bazi/bazi_flow.h"
#include "core/bazi/bazi_professional.h"
#include "core/bazi/bazi_relations.h"
#include "core/calendar/chinese_calendar.h"
#include "core/common/random_date.h"
#include "core/ganzhi.h"
#include "core/region/region_search.h"

namespace tarnel::cli {

namespace {

using bazi::BaziChartContent;
using bazi::BirthInput;
using bazi::LuckRow;
using nlohmann::json;

constexpr const char* kUsage =
    "用法: tarnel-cli bazi --date \"YYYY-MM-DD HH:MM\" [--gender 男|女] [--solar (--longitude 经度 | --city 市 --area "
    "区)]\n"
    "                      [--year 年份] [--luck 步数] [--months | --month 月序 --days] [--pro]\n"
    "                      [--zone 时区] [--hour-unknown] [--school 选项=取值]... [--json | --format "
    "text|markdown|json]\n"
    "      tarnel-cli bazi --find \"甲子 丙寅 戊辰 庚申\" [--from 年 --to 年] [--zone 时区] [--school 选项=取值]... "
    "[--json]\n"
    "      不带 --date 时从标准输入逐行读取“YYYY-MM-DD "
    "HH:MM|男或女|经度”（经度留空则不用真太阳时），每行输出一个结果。\n"
    "      --year 决定大运、流年中哪一行标红（文本中以“*”开头），默认今年。\n"
    "      --luck 选定第几步大运（1至10），刑冲合会与专业排盘表加上该步大运；同时给出 --year 时再加上该年流年\n"
    "      （该年须在这步大运之内）。\n"
    "      --months 列出 --year 那一年的十二个流月（寅月至丑月，各自交节时刻起）；\n"
    "      --month 月序 --days 列出该年第几个流月（1为寅月，12为丑月）的流日。\n"
    "      --pro 文本中另列专业排盘表（主星、藏干、星运、自坐、空亡、纳音、神煞）；JSON 总是包含。\n"
    "      --school 选用排盘流派（可重复），tarnel-cli schools 列出全部选项。\n"
    "      --format text 输出适合粘贴到聊天窗口的文本，markdown 输出 Markdown，json 同 --json。\n"
    "      --zone 出生时刻所用的时区（IANA 名），默认 Asia/Shanghai（北京时间，含夏令时）；Etc/GMT-8 为固定东八区。\n"
    "      --hour-unknown 时辰不详：只排年、月、日三柱，起运按正午估算。\n"
    "      --find 按四柱（或年月日三柱）反查出生时间，列出 --from 至 --to 年（默认 1801—2100）间所有相符的时段。\n";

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

/// What the options select beyond the chart itself.
struct Selection {
    int currentYear = 0;
    bool yearGiven = false;  ///< --year was given: it is also the selected 流年
    std::optional<int> luck;  ///< --luck N
    bool months = false;  ///< --months
    std::optional<int> month;  ///< --month M (with --days)
    bool professional = false;  ///< --pro (text; JSON always has the table)
};

/// The readings that depend on the selection, for one chart.
struct Reading {
    bazi::LuckSelection luck;
    std::vector<bazi::Relation> relations;
    bazi::ProfessionalTable table;
    std::vector<bazi::FlowMonth> months;  ///< with --months, or the one month of --month
    std::vector<bazi::FlowDay> days;  ///< with --month M --days
};

int parseNumber(const std::string& text, const char* option, int low, int high) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (text.empty() || used != text.size() || value < low || value > high) {
        throw BadInput{std::string(option) + " 必须是" + std::to_string(low) + "至" + std::to_string(high) +
                       "之间的整数（收到“" + text + "”）"};
    }
    return value;
}

Reading readingOf(const BirthInput& input, const BaziChartContent& c, const Selection& sel) {
    Reading r;
    if (sel.luck) {
        const auto& cycle = c.luck.cycles.at(static_cast<std::size_t>(*sel.luck));
        r.luck.luckPillar = cycle.pillar;
        if (sel.yearGiven) {
            if (sel.currentYear < cycle.startYear || sel.currentYear > cycle.endYear) {
                throw BadInput{std::to_string(sel.currentYear) + "年不在第" + std::to_string(*sel.luck) + "步大运（" +
                               std::to_string(cycle.startYear) + "—" + std::to_string(cycle.endYear) + "年）之内"};
            }
            r.luck.yearPillar = ganzhi::pillarText(sel.currentYear - 4);
        }
    }
    r.relations = bazi::chartRelations(c.chart, c.school, r.luck.luckPillar, r.luck.yearPillar);
    r.table = bazi::buildProfessionalTable(c.chart, input.gender, c.school, r.luck);
    if (sel.months || sel.month) {
        try {
            r.months =
                bazi::flowMonths(sel.currentYear, c.chart.day.stem, calendar::ChineseCalendar::instance(), c.school);
        } catch (const calendar::CalendarError& e) {
            throw BadInput{e.what()};
        }
    }
    if (sel.month) {
        const bazi::FlowMonth month = r.months.at(static_cast<std::size_t>(*sel.month - 1));
        r.days = bazi::flowDays(month, c.chart.day.stem, calendar::ChineseCalendar::instance(), c.school);
        r.months = {month};
    }
    return r;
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

json relationJson(const bazi::Relation& r) {
    json j{{"type", r.type}, {"pillars", r.pillars}};
    if (!r.stems.empty()) j["stems"] = r.stems;
    if (!r.branches.empty()) j["branches"] = r.branches;
    if (!r.element.empty()) j["element"] = r.element;
    return j;
}

json professionalJson(const bazi::ProfessionalTable& t) {
    json rows = json::array();
    for (std::size_t i = 0; i < t.rowLabels.size(); ++i)
        rows.push_back({{"label", t.rowLabels[i]}, {"cells", t.cells[i]}});
    return json{{"columns", t.columns}, {"rows", rows}};
}

json monthJson(const bazi::FlowMonth& m) {
    return json{{"number", m.number}, {"term", m.term}, {"start", m.start.toMinuteString()},
                {"pillar", m.pillar}, {"god", m.god},   {"nayin", m.nayin}};
}

json contentJson(const BirthInput& input, const BaziChartContent& c, const Reading& reading) {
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
        {"siZhu", bazi::siZhuOf(input, c.enteredMoment, calendar::ChineseCalendar::instance(), c.school.zishi)},
        {"chartMoment", c.chartMoment.toMinuteString()},
        {"gender", input.gender == 1 ? "男" : "女"},
        {"isSolar", input.isSolar},
        {"longitude", input.longitude ? json(*input.longitude) : json(nullptr)},
        {"pillars",
         {{"year", c.chart.year.pillar},
          {"month", c.chart.month.pillar},
          {"day", c.chart.day.pillar},
          {"hour", c.chart.hour.pillar}}},
        {"rows", rows},
        {"stars", c.stars},
        {"luck",
         {{"tabs", c.luckCard.tabs}, {"cycles", cycles}, {"years", years}, {"start", bazi::luckStartLine(c.luck)}}},
    };
    json relations = json::array();
    for (const auto& r : reading.relations) relations.push_back(relationJson(r));
    out["relations"] = relations;
    out["professional"] = professionalJson(reading.table);
    if (reading.luck.luckPillar) out["selectedLuck"] = *reading.luck.luckPillar;
    if (reading.luck.yearPillar) out["selectedYear"] = *reading.luck.yearPillar;
    if (!reading.months.empty() && reading.days.empty()) {
        json months = json::array();
        for (const auto& m : reading.months) months.push_back(monthJson(m));
        out["months"] = months;
    }
    if (!reading.days.empty()) {
        out["month"] = monthJson(reading.months.front());
        json days = json::array();
        for (const auto& d : reading.days) {
            days.push_back({{"date", d.date.toDateString()}, {"pillar", d.pillar}, {"god", d.god}, {"nayin", d.nayin}});
        }
        out["days"] = days;
    }
    // The choices in effect, only when they are not the house's (default output unchanged).
    if (!c.school.isDefault()) out["school"] = schoolJson(c.school);
    addZoneJson(out, c.standardTime);
    if (c.hourUnknown) {
        out["pillars"]["hour"] = nullptr;
        out["hourUnknown"] = true;
        out["luckNote"] = c.luckNote;
    }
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

void printReading(std::ostream& out, const Reading& r, const Selection& sel) {
    out << "刑冲合会：";
    if (r.relations.empty()) out << "无";
    for (std::size_t i = 0; i < r.relations.size(); ++i) out << (i ? "、" : "") << r.relations[i].text();
    out << '\n';
    if (sel.professional) {
        out << '\n' << "[专业排盘]\n";
        std::vector<std::vector<std::string>> rows;
        rows.emplace_back(1, "");
        rows.back().insert(rows.back().end(), r.table.columns.begin(), r.table.columns.end());
        for (std::size_t i = 0; i < r.table.rowLabels.size(); ++i) {
            std::vector<std::string> row{r.table.rowLabels[i]};
            for (const auto& cell : r.table.cells[i]) {
                std::string text;
                for (const auto& line : cell) text += (text.empty() ? "" : "/") + line;
                row.push_back(text.empty() ? "-" : text);
            }
            rows.push_back(std::move(row));
        }
        printColumns(out, rows);
    }
    if (!r.days.empty()) {
        const auto& m = r.months.front();
        out << '\n'
            << "[" << sel.currentYear << "年第" << m.number << "个流月 " << m.pillar << "（" << m.startText()
            << " 起）流日]\n";
        std::vector<std::vector<std::string>> rows{{"日期", "干支", "十神", "纳音"}};
        for (const auto& d : r.days) rows.push_back({d.date.toDateString(), d.pillar, d.god, d.nayin});
        printColumns(out, rows);
    } else if (!r.months.empty()) {
        out << '\n' << "[" << sel.currentYear << "年流月]\n";
        std::vector<std::vector<std::string>> rows{{"月", "交节", "干支", "十神", "纳音"}};
        for (const auto& m : r.months) {
            rows.push_back({std::string(ganzhi::kMonthBranches[static_cast<std::size_t>(m.number - 1)]) + "月",
                            m.startText(), m.pillar, m.god, m.nayin});
        }
        printColumns(out, rows);
    }
}

void printText(std::ostream& out, const BirthInput& input, const BaziChartContent& c, const Reading& reading,
               const Selection& sel) {
    out << c.birthday << '\n';
    if (!c.zoneNote.empty()) out << c.zoneNote << '\n';
    out << "四柱（输入时刻）："
        << bazi::siZhuOf(input, c.enteredMoment, calendar::ChineseCalendar::instance(), c.school.zishi) << '\n';
    out << "排盘时刻：" << c.chartMoment.toMinuteString() << "  "
        << (c.hourUnknown ? c.chart.year.pillar + " " + c.chart.month.pillar + " " + c.chart.day.pillar
                          : c.chart.siZhu())
        << '\n';
    if (c.solarTimeWithoutLongitude) out << "（未设经度，未作真太阳时校正）\n";
    if (c.hourUnknown) out << bazi::kHourUnknown << "，" << c.luckNote << '\n';
    if (!c.school.isDefault()) out << schoolLine(c.school) << '\n';
    out << '\n';
    std::vector<std::vector<std::string>> table;
    for (const auto& row : c.table.rows()) table.emplace_back(row.begin(), row.end());
    printColumns(out, table);
    out << '\n';
    printColumns(out, c.starRows);
    out << '\n';
    printReading(out, reading, sel);
    out << '\n';
    out << "起运：" << bazi::luckStartLine(c.luck) << '\n';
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

void emit(CliContext& ctx, const BirthInput& input, const BaziChartContent& content, OutputFormat format,
          const Selection& sel) {
    const Reading reading = readingOf(input, content, sel);
    switch (format) {
    case OutputFormat::json: ctx.out << dumpLine(contentJson(input, content, reading)) << '\n'; break;
    case OutputFormat::terminal: printText(ctx.out, input, content, reading, sel); break;
    case OutputFormat::text:
    case OutputFormat::markdown:
        if (!content.zoneNote.empty()) ctx.out << content.zoneNote << '\n';
        ctx.out << sheetText(share::sheetOf(content), format);
        break;
    }
}

// ---- the two modes ------------------------------------------------------------

/// Birth data of one `date|gender|longitude` line of a sweep.
BirthInput parseLine(const std::string& line, const std::string& zone, bool hourUnknown) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    if (!line.empty() && line.back() == '|') parts.emplace_back();
    if (parts.size() < 2 || parts.size() > 3) {
        throw BadInput{"每行应写作“YYYY-MM-DD HH:MM|男或女|经度”（经度可留空）"};
    }
    BirthInput input;
    input.zone = zone;
    input.hourUnknown = hourUnknown;
    input.date = parseDate(trim(parts[0]));
    input.gender = parseGender(trim(parts[1]));
    if (parts.size() == 3 && !trim(parts[2]).empty()) {
        input.isSolar = true;
        input.longitude = parseLongitude(trim(parts[2]));
    }
    return input;
}

int runSweep(CliContext& ctx, OutputFormat format, const Selection& sel, const school::School& school,
             const std::string& zone) {
    const bool asJson = format == OutputFormat::json;
    const bool hourUnknown = ctx.hasFlag("--hour-unknown");
    return forEachInputLine(ctx, asJson, [&](const std::string& line) {
        const auto input = parseLine(line, zone, hourUnknown);
        emit(ctx, input, chartOf(input, sel.currentYear, school), format, sel);
        if (!asJson) ctx.out << '\n';
    });
}

int runOne(CliContext& ctx, const std::string& dateText, OutputFormat format, const Selection& sel,
           const school::School& school, const std::string& zone) {
    BirthInput input;
    input.zone = zone;
    input.hourUnknown = ctx.hasFlag("--hour-unknown");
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
            found =
                area ? region::getRegionLongitude(*area, city ? std::optional<std::string_view>(*city) : std::nullopt)
                     : region::getRegionLongitude(*city);
        } catch (const region::RegionDataError& e) {
            ctx.err << "错误: " << e.what() << '\n';
            return kExitFailure;
        }
        if (!found) {
            ctx.err << "提示: 地区数据中没有“" << (city ? *city : "") << (city && area ? " " : "")
                    << (area ? *area : "") << "”，按默认经度 " << json(region::kFallbackLongitude).dump()
                    << " 计算真太阳时\n";
        }
        input.longitude = found.value_or(region::kFallbackLongitude);
    } else if (input.isSolar) {
        throw BadInput{"真太阳时需要出生地：请给出 --longitude，或 --city 与 --area"};
    }
    emit(ctx, input, chartOf(input, sel.currentYear, school), format, sel);
    return kExitOk;
}

/// --find: the spans of clock time (in the zone) whose pillars are the given ones.
int runFind(CliContext& ctx, const std::string& text, bool asJson, const school::School& school,
            const std::string& zone) {
    const auto fromText = ctx.option("--from");
    const auto toText = ctx.option("--to");
    const int from = fromText ? parseYear(*fromText) : 1801;
    const int to = toText ? parseYear(*toText) : 2100;
    std::vector<std::string> pillars;
    std::vector<bazi::PillarSpan> spans;
    try {
        pillars = bazi::parsePillars(trim(text));
        spans = bazi::findPillars(pillars, from, to, calendar::ChineseCalendar::instance(), school);
    } catch (const bazi::FindError& e) {
        throw BadInput{e.what()};
    }
    const bool fixed = zone == zone::kFixedUtc8;
    const auto clockOf = [&](const CivilDateTime& standard) { return zone::fromStandardTime(standard, zone); };
    std::string joined;
    for (const auto& p : pillars) joined += (joined.empty() ? "" : " ") + p;
    if (asJson) {
        json list = json::array();
        for (const auto& span : spans) {
            json item{{"from", clockOf(span.from).toIso()}, {"to", clockOf(span.to).toIso()}};
            if (!fixed) {
                item["standardFrom"] = span.from.toIso();
                item["standardTo"] = span.to.toIso();
            }
            list.push_back(std::move(item));
        }
        json out{{"pillars", pillars}, {"fromYear", from}, {"toYear", to}, {"spans", list}};
        if (!fixed) out["zone"] = zone;
        if (!school.isDefault()) out["school"] = schoolJson(school::schoolFor(school, school::ChartKind::bazi));
        ctx.out << dumpLine(out) << '\n';
        return kExitOk;
    }
    ctx.out << (pillars.size() == 4 ? "四柱 " : "三柱 ") << joined << "（" << from << "—" << to << "年，"
            << zone::zoneDisplayName(zone) << "）：";
    if (spans.empty()) {
        ctx.out << "没有相符的时间\n";
        return kExitOk;
    }
    ctx.out << "共" << spans.size() << "段（不含结束时刻）\n";
    for (const auto& span : spans) {
        ctx.out << "  " << clockOf(span.from).toString() << " 至 " << clockOf(span.to).toString() << '\n';
    }
    return kExitOk;
}

int runBazi(CliContext& ctx) {
    const auto format = outputFormatOf(ctx);
    const auto yearText = ctx.option("--year");
    Selection sel;
    sel.currentYear = yearText ? parseYear(*yearText) : localNow().year;
    sel.yearGiven = yearText.has_value();
    if (const auto luck = ctx.option("--luck")) sel.luck = parseNumber(*luck, "--luck", 1, 10);
    sel.months = ctx.hasFlag("--months");
    const auto month = ctx.option("--month");
    const bool days = ctx.hasFlag("--days");
    if (month && !days) throw BadInput{"--month 需与 --days 一起使用（列出该流月的流日）"};
    if (days && !month) throw BadInput{"--days 需要 --month 月序（1为寅月，12为丑月）"};
    if (month && sel.months) throw BadInput{"--months 与 --month 只能选其一"};
    if (month) sel.month = parseNumber(*month, "--month", 1, 12);
    sel.professional = ctx.hasFlag("--pro");
    const auto school = schoolOf(ctx);
    const std::string zone = zoneOf(ctx);
    if (const auto pillars = ctx.option("--find")) {
        return runFind(ctx, *pillars, format == OutputFormat::json, school, zone);
    }
    const auto date = ctx.option("--date");
    if (date) return runOne(ctx, *date, format, sel, school, zone);
    return runSweep(ctx, format, sel, school, zone);
}

const CliCommandRegistrar kRegistrar{{"bazi", "八字：四柱、十神、神煞、大运流年", runBazi, kUsage}};

}  // namespace

}  // namespace tarnel::cli
