// tarnel-cli boundaries: the boundaries near a moment that change a chart of
// one kind — solar terms, 时辰, the day change, the Qimen 元 and 局, a
// daylight-saving change — to the second, each with what it changes.

#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "core/calendar/chinese_calendar.h"
#include "core/time/chart_boundaries.h"

namespace tarnel::cli {

namespace {

using nlohmann::ordered_json;

// Answers one query: which boundaries lie within a number of minutes of a moment, and which chart
// fields each one changes. runBoundaries turns the options into a chart kind, window, zone and
// school, refusing bad text with BadInput, then hands them to boundary::chartBoundaries. The
// resulting list is printed either as one JSON object or as text lines, and an empty list still
// counts as success. Registration at the end ties the handler and this usage text to the
// subcommand name.
constexpr const char* kUsage =
    "用法: tarnel-cli boundaries --date \"YYYY-MM-DD HH:MM[:SS]\" [--zone 时区] [--kind bazi|qimen|liuyao]\n"
    "                            [--window 分钟] [--school 选项=取值]... [--json]\n"
    "      列出时刻前后 --window 分钟内（默认120）所有会改变该类盘面的界限，精确到秒：二十四节气（节、立春注明）、\n"
    "      时辰交替、日界（23:00 与 00:00，注明本盘子时换日用哪一个）、奇门的元与局、夏令时的拨钟；\n"
    "      每条列出跨过它时改变的盘面项。--kind 默认 bazi；--zone 默认 Asia/Shanghai（北京时间）。\n";

school::ChartKind kindOf(const std::string& text) {
    if (text == "bazi") return school::ChartKind::bazi;
    if (text == "qimen") return school::ChartKind::qimen;
    if (text == "liuyao") return school::ChartKind::liuyao;
    throw BadInput{"--kind 只能是 bazi、qimen 或 liuyao（收到“" + text + "”）"};
}

// Accepts whole minutes from 1 to 1440, one day. std::stoi stops at the first non-digit, so the
// count of characters used must equal the text's length: "90" uses 2 of 2 and passes, "90m" uses 2
// of 3 and is refused.
int windowOf(const std::string& text) {
    std::size_t used = 0;
    int value = -1;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        // Non-numeric or overflowing text lands here with value still -1, so the range test below
        // refuses it with the same message as any other bad window.
        used = 0;
    }
    if (text.empty() || used != text.size() || value < 1 || value > 1440) {
        throw BadInput{"--window 应为1至1440之间的分钟数（收到“" + text + "”）"};
    }
    return value;
}

const char* kindName(boundary::BoundaryKind k) {
    switch (k) {
    case boundary::BoundaryKind::term: return "term";
    case boundary::BoundaryKind::hour: return "hour";
    case boundary::BoundaryKind::day: return "day";
    case boundary::BoundaryKind::zone: return "zone";
    }
    return "";
}

int runBoundaries(CliContext& ctx) {
    const auto date = ctx.option("--date");
    if (!date || date->empty()) throw BadInput{"需要 --date 时刻“YYYY-MM-DD HH:MM”"};
    const auto kindText = ctx.option("--kind");
    // The default applies only when the option is absent; a value that is present but unknown is
    // refused by kindOf.
    const school::ChartKind kind = kindText ? kindOf(*kindText) : school::ChartKind::bazi;
    const auto windowText = ctx.option("--window");
    const int window = windowText ? windowOf(*windowText) : 120;
    const std::string zone = zoneOf(ctx);
    // The kind must be settled first, because the school is derived for that kind.
    const school::School school = school::schoolFor(schoolOf(ctx), kind);
    CivilDateTime moment;
    std::vector<boundary::Boundary> list;
    try {
        moment = calendar::parseMoment(*date);
        list = boundary::chartBoundaries(kind, moment, zone, window, calendar::ChineseCalendar::instance(), school);
    } catch (const std::invalid_argument& e) {
        throw BadInput{e.what()};  // a moment outside the calendar's years
    }
    if (ctx.hasFlag("--json")) {
        ordered_json items = ordered_json::array();
        // With no boundaries the loop adds nothing and "boundaries" is written as an empty array,
        // so the key is present either way.
        for (const auto& b : list) {
            ordered_json changes = ordered_json::array();
            for (const auto& c : b.changes)
                changes.push_back({{"field", c.field}, {"before", c.before}, {"after", c.after}});
            items.push_back({{"kind", kindName(b.kind)},
                             {"name", b.name},
                             {"moment", b.clock.toString()},
                             {"standardTime", b.standard.toString()},
                             {"offsetSeconds", b.offsetSeconds},
                             {"changes", changes}});
        }
        ordered_json out{{"moment", moment.toString()}, {"zone", zone}, {"window", window}, {"boundaries", items}};
        // Added last, and ordered_json keeps insertion order, so output under the default school
        // simply lacks this final key.
        if (!school.isDefault()) out["school"] = schoolJson(school);
        ctx.out << dumpLine(out) << '\n';
        return kExitOk;
    }
    ctx.out << "时刻：" << moment.toString() << "（" << zone::zoneDisplayName(zone) << "），前后" << window
            << "分钟内的界限：";
    if (list.empty()) {
        ctx.out << "无\n";
        return kExitOk;
    }
    ctx.out << list.size() << "个\n";
    for (const auto& b : list) {
        // An offset of exactly 0 is labelled 后, since only negative offsets count as before the
        // moment.
        ctx.out << "  " << b.clock.toString() << "  " << (b.offsetSeconds < 0 ? "前 " : "后 ")
                << boundary::distanceText(b.offsetSeconds) << "  " << b.name << "：";
        for (std::size_t i = 0; i < b.changes.size(); ++i) {
            const auto& c = b.changes[i];
            ctx.out << (i ? "；" : "") << c.field << " " << c.before << "→" << c.after;
        }
        ctx.out << '\n';
    }
    return kExitOk;
}

// Constructed during static initialization, before main's body runs.
const CliCommandRegistrar kRegistrar{
    {"boundaries", "界限：时刻前后改变盘面的节气、时辰、日界、元局与夏令时", runBoundaries, kUsage}};

}  // namespace

}  // namespace tarnel::cli
