// tarnel-cli calendar: the calendar of a moment — lunar date, four pillars,
// previous solar term, void branches, conception palace, sounds and, with
// --luck, the luck of both genders — as text for people or as one compact JSON
// object per line for other tools. Without --date it streams: one moment per
// line of standard input, one result per line of output, so thousands of
// moments go through one process.

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_support.h"
#include "core/calendar/chinese_calendar.h"

namespace tarnel::cli {

namespace {

using calendar::ChineseCalendar;
using calendar::Luck;
using calendar::MomentChart;

constexpr const char* kUsage =
    "用法: tarnel-cli calendar [--date \"YYYY-MM-DD HH:MM[:SS]\" | --lunar YYYY-MM-DD [--leap] [--time HH:MM]]\n"
    "                          [--luck] [--school 选项=取值]... [--json]\n"
    "      --lunar 给出农历日期（年-月-日，--leap 表示闰月，--time 为钟点，默认 00:00），输出它对应时刻的历法。\n"
    "      不带 --date 时从标准输入逐行读取时刻，每行输出一个结果（JSON 模式下无效的行输出 error 字段，继续处理）。\n"
    "      时刻按北京时间（UTC+8）理解；--luck 同时给出男、女两命的大运、流年与小运。\n"
    "      --school 选用排盘流派（可重复）：bazi.zishi 影响日柱，bazi.qiyun 影响起运；tarnel-cli schools 列出全部选项。\n";

// The JSON is written by hand rather than through nlohmann::json, for two
// reasons. Other tools read these lines, some as plain text, so the keys stand
// in a fixed documented order (moment first, luck last) where nlohmann::json
// sorts them. And in streaming mode a run is thousands of moments: every text
// here is one the engine made itself (pillars, names, clock times), valid UTF-8
// with nothing to escape, so writing it straight into one reserved string
// skips a tree of nodes and a per-byte escape and UTF-8 check for each line.
// Anything that echoes the user's input (an error line) goes through
// nlohmann::json instead, which escapes and repairs what was typed.

// A text the engine made (pillars, names, clock times): valid UTF-8 with no
// quote, backslash or control character, so it goes out as it is.
void appendText(std::string& out, std::string_view s) {
    out += '"';
    out.append(s);
    out += '"';
}

void key(std::string& out, const char* name) {
    out += '"';
    out += name;
    out += "\":";
}

void appendPillarList(std::string& out, const std::vector<std::string>& pillars) {
    out += '[';
    for (std::size_t i = 0; i < pillars.size(); ++i) {
        if (i) out += ',';
        appendText(out, pillars[i]);
    }
    out += ']';
}

// `withHours`: the minutes count of the start of luck also gives hours; the key
// is only written then, so the default output keeps its documented keys.
void appendLuckJson(std::string& out, const Luck& luck, bool withHours) {
    out += '{';
    key(out, "forward");
    out += luck.forward ? "true" : "false";
    out += ',';
    key(out, "startYears");
    out += std::to_string(luck.startYears) + ',';
    key(out, "startMonths");
    out += std::to_string(luck.startMonths) + ',';
    key(out, "startDays");
    out += std::to_string(luck.startDays) + ',';
    if (withHours) {
        key(out, "startHours");
        out += std::to_string(luck.startHours) + ',';
    }
    key(out, "start");
    appendText(out, luck.start.toString());
    out += ',';
    key(out, "cycles");
    out += '[';
    for (std::size_t i = 0; i < luck.cycles.size(); ++i) {
        const auto& c = luck.cycles[i];
        if (i) out += ',';
        out += '{';
        key(out, "index");
        out += std::to_string(c.index) + ',';
        key(out, "startYear");
        out += std::to_string(c.startYear) + ',';
        key(out, "endYear");
        out += std::to_string(c.endYear) + ',';
        key(out, "startAge");
        out += std::to_string(c.startAge) + ',';
        key(out, "endAge");
        out += std::to_string(c.endAge) + ',';
        key(out, "pillar");
        appendText(out, c.pillar);
        out += ',';
        key(out, "years");
        appendPillarList(out, c.years);
        out += ',';
        key(out, "smallLuck");
        appendPillarList(out, c.smallLuck);
        out += '}';
    }
    out += "]}";
}

std::string chartJson(const MomentChart& c, const Luck* male, const Luck* female, const school::School& school) {
    std::string out;
    out.reserve(male ? 4096 : 768);
    out += '{';
    key(out, "moment");
    appendText(out, c.moment.toString());
    out += ',';
    key(out, "weekday");
    appendText(out, calendar::weekdayName(c.moment.weekday()));
    out += ',';
    key(out, "lunar");
    out += '{';
    key(out, "year");
    out += std::to_string(c.lunar.year) + ',';
    key(out, "month");
    out += std::to_string(c.lunar.month) + ',';
    key(out, "leap");
    out += c.lunar.leap ? "true," : "false,";
    key(out, "day");
    out += std::to_string(c.lunar.day) + ',';
    key(out, "text");
    appendText(out, calendar::lunarDateText(c.lunar));
    out += ',';
    key(out, "animal");
    appendText(out, calendar::lunarAnimal(c.lunar.year));
    out += "},";
    key(out, "pillars");
    out += '{';
    key(out, "year");
    appendText(out, c.year.pillar);
    out += ',';
    key(out, "month");
    appendText(out, c.month.pillar);
    out += ',';
    key(out, "day");
    appendText(out, c.day.pillar);
    out += ',';
    key(out, "hour");
    appendText(out, c.hour.pillar);
    out += "},";
    key(out, "yearByLichunDay");
    appendText(out, c.yearByLichunDay);
    out += ',';
    key(out, "prevTerm");
    out += '{';
    key(out, "name");
    appendText(out, c.prevTerm.name);
    out += ',';
    key(out, "moment");
    appendText(out, c.prevTerm.moment.toString());
    out += "},";
    key(out, "void");
    out += '{';
    key(out, "day");
    appendText(out, c.dayVoid);
    out += ',';
    key(out, "hour");
    appendText(out, c.hourVoid);
    out += "},";
    key(out, "conceptionPalace");
    appendText(out, c.conceptionPalace);
    out += ',';
    key(out, "nayin");
    out += '{';
    key(out, "year");
    appendText(out, c.year.nayin);
    out += ',';
    key(out, "month");
    appendText(out, c.month.nayin);
    out += ',';
    key(out, "day");
    appendText(out, c.day.nayin);
    out += ',';
    key(out, "hour");
    appendText(out, c.hour.nayin);
    out += ',';
    key(out, "conceptionPalace");
    appendText(out, c.conceptionNayin);
    out += '}';
    if (male && female) {
        out += ',';
        key(out, "luck");
        out += '{';
        const bool withHours = school.qiyun == school::QiYunCount::minutes;
        key(out, "male");
        appendLuckJson(out, *male, withHours);
        out += ',';
        key(out, "female");
        appendLuckJson(out, *female, withHours);
        out += '}';
    }
    if (!school.isDefault()) {
        // The keys and values are the School's own ASCII spellings: nothing to escape.
        out += ',';
        key(out, "school");
        out += '{';
        bool first = true;
        for (const auto& [name, value] : school::differences(school)) {
            if (!first) out += ',';
            first = false;
            appendText(out, name);
            out += ':';
            appendText(out, value);
        }
        out += '}';
    }
    out += '}';
    return out;
}

std::string joined(const std::vector<std::string>& pillars) {
    std::string s;
    for (const auto& p : pillars) {
        if (!s.empty()) s += ' ';
        s += p;
    }
    return s;
}

std::string luckText(const Luck& luck, const char* gender) {
    std::string out = std::string("大运（") + gender + "）：" + (luck.forward ? "顺排" : "逆排") + "，" +
                      luck.startText() + "（" + luck.start.toString() + "）\n";
    for (const auto& c : luck.cycles) {
        out += "  " + std::to_string(c.startYear) + "—" + std::to_string(c.endYear) + "年 " +
               std::to_string(c.startAge) + "—" + std::to_string(c.endAge) + "岁 " +
               (c.pillar.empty() ? std::string("未起运") : c.pillar);
        if (!c.years.empty()) out += "  流年 " + joined(c.years) + "  小运 " + joined(c.smallLuck);
        out += '\n';
    }
    return out;
}

std::string chartText(const MomentChart& c, const Luck* male, const Luck* female, const school::School& school) {
    std::string out;
    if (!school.isDefault()) out += schoolLine(school) + '\n';
    out += "时刻：" + c.moment.toString() + " 星期" + calendar::weekdayName(c.moment.weekday()) + '\n';
    out += "农历：" + calendar::lunarDateText(c.lunar) + "（" + calendar::lunarAnimal(c.lunar.year) + "年）\n";
    out += "四柱：" + c.siZhu() + "（年柱按立春日：" + c.yearByLichunDay + "）\n";
    out += "节气：" + c.prevTerm.name + " " + c.prevTerm.moment.toString() + '\n';
    out += "旬空：日 " + c.dayVoid + "  时 " + c.hourVoid + '\n';
    out += "胎元：" + c.conceptionPalace + '\n';
    out += "纳音：年 " + c.year.nayin + "  月 " + c.month.nayin + "  日 " + c.day.nayin + "  时 " + c.hour.nayin +
           "  胎元 " + c.conceptionNayin + '\n';
    if (male && female) out += luckText(*male, "男") + luckText(*female, "女");
    return out;
}

struct Options {
    school::School school;
    bool json = false;
    bool luck = false;
    bool leap = false;  ///< --leap: the --lunar month is a leap month
};

// One moment: the output text (without the final newline for JSON); a
// CalendarError for a moment the calendar refuses.
std::string render(const CivilDateTime& moment, const Options& options) {
    const auto& cal = ChineseCalendar::instance();
    const auto& school = options.school;
    const MomentChart chart = cal.chart(moment, school.zishi);
    if (options.luck) {
        const Luck male = cal.luck(chart, 1, school.qiyun);
        const Luck female = cal.luck(chart, 0, school.qiyun);
        return options.json ? chartJson(chart, &male, &female, school) : chartText(chart, &male, &female, school);
    }
    return options.json ? chartJson(chart, nullptr, nullptr, school) : chartText(chart, nullptr, nullptr, school);
}

/// The usage text after a message, for refused arguments.
std::string withUsage(const std::string& message) {
    std::string usage = kUsage;
    usage.pop_back();  // runCli ends the message with its own newline
    return message + "\n" + usage;
}

Options readOptions(const CliContext& ctx) {
    Options options;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const auto& a = ctx.args[i];
        if (a == "--json") {
            options.json = true;
        } else if (a == "--luck") {
            options.luck = true;
        } else if (a == "--leap") {
            options.leap = true;
        } else if (a == "--date" || a == "--lunar" || a == "--time" || a == "--school") {
            // Its value is read by CliContext::option; a following option is no value.
            if (i + 1 < ctx.args.size() && ctx.args[i + 1].rfind("--", 0) != 0) ++i;
        } else if (a.rfind("--date=", 0) != 0 && a.rfind("--lunar=", 0) != 0 && a.rfind("--time=", 0) != 0 &&
                   a.rfind("--school=", 0) != 0) {
            throw BadInput{withUsage("不认识的参数“" + a + "”")};
        }
    }
    // Of the choices only the day boundary and the start-of-luck count reach the
    // calendar's output; the others are accepted (a script may pass one set to
    // every subcommand) but neither change nor show here.
    const auto school = schoolOf(ctx);
    options.school.zishi = school.zishi;
    options.school.qiyun = school.qiyun;
    return options;
}

/// Whole non-negative number of one to `maxDigits` digits, or -1.
int digitsValue(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

/// The Gregorian moment of a lunar date "Y-M-D" (a leap month with --leap) at
/// "HH:MM". Raises BadInput for a malformed text and CalendarError (with the
/// calendar's reason) for a date that does not exist: a leap month the year
/// lacks, day 30 of a 29-day month, a year outside the calendar.
CivilDateTime lunarMoment(const std::string& dateText, bool leap, const std::optional<std::string>& timeText) {
    const auto dash1 = dateText.find('-');
    const auto dash2 = dash1 == std::string::npos ? std::string::npos : dateText.find('-', dash1 + 1);
    const int year = dash1 == std::string::npos ? -1 : digitsValue(std::string_view(dateText).substr(0, dash1), 4);
    const int month = dash2 == std::string::npos ? -1
                                                 : digitsValue(std::string_view(dateText).substr(dash1 + 1, dash2 - dash1 - 1), 2);
    const int day = dash2 == std::string::npos ? -1 : digitsValue(std::string_view(dateText).substr(dash2 + 1), 2);
    if (year < 0 || month < 0 || day < 0) {
        throw BadInput{withUsage("无法识别的农历日期“" + dateText + "”：应写作 YYYY-MM-DD，例如 2023-02-01")};
    }
    int hour = 0, minute = 0;
    if (timeText) {
        const auto colon = timeText->find(':');
        hour = colon == std::string::npos ? -1 : digitsValue(std::string_view(*timeText).substr(0, colon), 2);
        minute = colon == std::string::npos ? -1 : digitsValue(std::string_view(*timeText).substr(colon + 1), 2);
        if (hour < 0 || minute < 0 || hour > 23 || minute > 59) {
            throw BadInput{withUsage("无法识别的钟点“" + *timeText + "”：应写作 HH:MM，00:00 至 23:59")};
        }
    }
    const CivilDateTime date = ChineseCalendar::instance().lunarToSolar(calendar::LunarDate{year, month, leap, day});
    return CivilDateTime{date.year, date.month, date.day, hour, minute, 0};
}

int runCalendar(CliContext& ctx) {
    const Options options = readOptions(ctx);

    if (const auto lunar = ctx.option("--lunar")) {
        if (lunar->empty()) throw BadInput{withUsage("--lunar 需要一个农历日期")};
        if (ctx.option("--date")) throw BadInput{withUsage("--date 与 --lunar 只能选其一")};
        const auto time = ctx.option("--time");
        if (time && time->empty()) throw BadInput{withUsage("--time 需要一个钟点")};
        std::string text;
        try {
            text = render(lunarMoment(*lunar, options.leap, time), options);
        } catch (const calendar::CalendarError& e) {
            if (options.json) ctx.out << dumpLine(inputError(*lunar, e.what(), "lunar")) << '\n';
            throw;
        }
        ctx.out << text << (options.json ? "\n" : "");
        return kExitOk;
    }
    if (options.leap || ctx.option("--time")) throw BadInput{withUsage("--leap 和 --time 只能与 --lunar 一起使用")};
    // A refused line reads {"error", "input", "moment"}: "input" as every
    // streaming subcommand answers, "moment" as this one always has.
    const std::string echoKey = "moment";

    if (const auto date = ctx.option("--date")) {
        if (date->empty()) throw BadInput{withUsage("--date 需要一个时刻")};
        std::string text;
        try {
            text = render(calendar::parseMoment(*date), options);
        } catch (const calendar::CalendarError& e) {
            // With --json the refusal is also a JSON line for the tool reading stdout.
            if (options.json) ctx.out << dumpLine(inputError(*date, e.what(), echoKey)) << '\n';
            throw;
        }
        ctx.out << text << (options.json ? "\n" : "");
        return kExitOk;
    }

    // Streaming: text blocks are separated by a blank line, JSON results are
    // one line each.
    bool first = true;
    return forEachInputLine(
        ctx, options.json,
        [&](const std::string& line) {
            const std::string text = render(calendar::parseMoment(line), options);
            if (!options.json && !first) ctx.out << '\n';
            first = false;
            ctx.out << text;
            if (options.json) ctx.out << '\n';
        },
        echoKey);
}

const CliCommandRegistrar kRegistrar{{"calendar", "历法：农历、干支四柱、节气、旬空、胎元、纳音、大运", runCalendar, kUsage}};

}  // namespace

}  // namespace tarnel::cli
