// tarnel-cli qimen: the Qimen board of a moment as the chart panel shows it —
// the four pillars, escape and ju, the header line and the nine palaces laid out
// 4 9 2 / 3 5 7 / 8 1 6 — as text or JSON; one board from --date, or a sweep of
// moments from standard input.

#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "core/calendar/chinese_calendar.h"
#include "core/qimen/qimen_board.h"

namespace tarnel::cli {

namespace {

using nlohmann::json;
using qimen::QimenBoard;

constexpr const char* kUsage =
    "用法: tarnel-cli qimen --date \"YYYY-MM-DD HH:MM\" [--zone 时区] [--school 选项=取值]... [--json | --format "
    "text|markdown|json]\n"
    "      不带 --date 时从标准输入逐行读取时刻“YYYY-MM-DD HH:MM”，每行输出一个结果。\n"
    "      --school 选用排盘流派（可重复），tarnel-cli schools 列出全部选项。\n"
    "      --format text 输出适合粘贴到聊天窗口的文本，markdown 输出 Markdown，json 同 --json。\n"
    "      --zone 时刻所用的时区（IANA 名），默认 Asia/Shanghai（北京时间，含夏令时）；Etc/GMT-8 为固定东八区。\n";

/// A board and the clock time it was asked for, read in its zone.
struct ZonedBoard {
    QimenBoard board;
    zone::StandardTime time;
};

/// Input the user must correct: reported in Chinese, exit code 2.
ZonedBoard boardOf(const std::string& text, const school::School& school, const std::string& zone) {
    try {
        const auto time = standardTimeOf(calendar::parseMoment(trim(text)), zone);
        return {qimen::buildQimenBoard(time.standard, calendar::ChineseCalendar::instance(), school), time};
    } catch (const calendar::CalendarError& e) {
        throw BadInput{e.what()};
    }
}

// ---- output -------------------------------------------------------------------

json anGanJson(const qimen::Plate& plate) {
    json out = json::object();
    for (const auto& [palace, stem] : plate) out[std::to_string(palace)] = stem;
    return out;
}

/// The patterns: a list of {"name", "palace", "why"}; "palace" is null for a
/// pattern of the whole board (伏吟, 五不遇时 …).
json gejuJson(const std::vector<qimen::GeJu>& geju) {
    json list = json::array();
    for (const auto& g : geju) {
        list.push_back(
            json{{"name", g.name}, {"palace", g.palace == 0 ? json(nullptr) : json(g.palace)}, {"why", g.why}});
    }
    return list;
}

json boardJson(const QimenBoard& board) {
    json palaces = json::object();
    for (const auto& cell : board.cells) {
        palaces[std::to_string(cell.palace)] = json{{"earth", cell.diPan},
                                                    {"heaven", cell.tianPan.value_or("")},
                                                    {"star", cell.star.value_or("")},
                                                    {"door", cell.door.value_or("")},
                                                    {"god", cell.god.value_or("")},
                                                    {"marks", cell.marks()}};
    }
    json out{
        {"date", board.moment ? json(board.moment->toMinuteString()) : json(nullptr)},
        {"pillars", board.pillarsText()},
        {"term", board.input.termName},
        {"dunJu", board.dunJu.toString()},
        {"zhiFu", board.zhi.zhiFu},
        {"zhiShi", board.zhi.zhiShi},
        {"xunHead", board.zhi.xunHead},
        {"fuShouGan", board.zhi.fuShouGan},
        {"shiGan", board.shiGan},
        {"dayVoid", board.input.dayVoid},
        {"hourVoid", board.input.hourVoid},
        {"horse", board.horse},
        {"header", board.headerLine()},
        {"palaces", palaces},
        {"termLine", board.termLine()},
        {"jiGong", board.jiGong},
        {"anGan", anGanJson(board.anGan)},
        {"anGanRule", qimen::kAnGanRule},
        {"geju", gejuJson(board.geju)},
    };
    if (board.zhiRun) {
        // The run of the leap method: the term whose ju is used, its yuan, and
        // how its fu tou stands to that term.
        out["zhiRun"] = json{{"term", board.zhiRun->termName()}, {"yuan", board.zhiRun->yuan},
                             {"leap", board.zhiRun->leap},       {"chaoShen", board.zhiRun->chaoShen},
                             {"text", board.zhiRun->text()},     {"alignment", board.zhiRun->alignment()}};
    }
    if (!board.school.isDefault()) out["school"] = schoolJson(board.school);
    return out;
}

constexpr std::size_t kCellWidth = 14;

/// One cell line: left text, blanks, right text, kCellWidth columns in all.
std::string cellLine(const std::string& left, const std::string& right) {
    const auto used = displayWidth(left) + displayWidth(right);
    return " " + left + std::string(used < kCellWidth ? kCellWidth - used : 1, ' ') + right + " ";
}

std::string centred(const std::string& text) {
    const auto w = displayWidth(text);
    const auto space = w < kCellWidth ? kCellWidth - w : 0;
    return " " + std::string(space / 2, ' ') + text + std::string(space - space / 2, ' ') + " ";
}

void printText(std::ostream& out, const QimenBoard& board) {
    if (board.moment) out << board.moment->toDateString() << "  " << board.moment->toTimeString() << "  ";
    out << board.pillarsText() << '\n';
    out << board.input.termName << "  " << board.dunJu.toString();
    if (board.zhiRun) out << "  置闰：" << board.zhiRun->text() << "，" << board.zhiRun->alignment();
    out << '\n';
    out << board.headerLine() << '\n';
    if (!board.school.isDefault()) out << schoolLine(board.school) << '\n';
    const std::string rule = "+" + std::string(kCellWidth + 2, '-') + "+" + std::string(kCellWidth + 2, '-') + "+" +
                             std::string(kCellWidth + 2, '-') + "+";
    out << rule << '\n';
    for (const auto& row : qimen::kBoardRows) {
        std::vector<std::string> lines(3, "|");
        for (const int palace : row) {
            const auto& cell = board.cell(palace);
            lines[0] += cellLine(cell.god.value_or(""), cell.marks()) + "|";
            if (palace == 5) {
                lines[1] += centred(cell.dunJu.toString()) + "|";
            } else {
                lines[1] += cellLine(cell.star.value_or(""), cell.tianPan.value_or("")) + "|";
            }
            lines[2] += cellLine(cell.door.value_or(""), cell.diPan) + "|";
        }
        for (const auto& line : lines) out << line << '\n';
        out << rule << '\n';
    }
}

void emit(CliContext& ctx, const ZonedBoard& zoned, OutputFormat format) {
    const QimenBoard& board = zoned.board;
    const std::string note = zone::zoneNote(zoned.time);
    switch (format) {
    case OutputFormat::json: {
        json out = boardJson(board);
        // "date" stays the clock time as typed; the board is of its standard time.
        if (board.moment && zoned.time.converted()) out["date"] = zoned.time.clock.toMinuteString();
        addZoneJson(out, zoned.time);
        ctx.out << dumpLine(out) << '\n';
        break;
    }
    case OutputFormat::terminal:
        if (!note.empty()) ctx.out << note << '\n';
        printText(ctx.out, board);
        break;
    case OutputFormat::text:
    case OutputFormat::markdown:
        if (!note.empty()) ctx.out << note << '\n';
        ctx.out << sheetText(share::sheetOf(board), format);
        break;
    }
}

// ---- the two modes ------------------------------------------------------------

int runSweep(CliContext& ctx, OutputFormat format, const school::School& school, const std::string& zone) {
    const bool asJson = format == OutputFormat::json;
    return forEachInputLine(ctx, asJson, [&](const std::string& line) {
        const auto board = boardOf(line, school, zone);
        emit(ctx, board, format);
        if (!asJson) ctx.out << '\n';
    });
}

int runQimen(CliContext& ctx) {
    const auto format = outputFormatOf(ctx);
    const auto school = schoolOf(ctx);
    const auto date = ctx.option("--date");
    const std::string zone = zoneOf(ctx);
    if (!date) return runSweep(ctx, format, school, zone);
    if (date->empty()) throw BadInput{"--date 需要一个时刻“YYYY-MM-DD HH:MM”"};
    emit(ctx, boardOf(*date, school, zone), format);
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{
    {"qimen", "奇门遁甲：阴阳遁局、九宫天地盘、九星八门八神、暗干、格局", runQimen, kUsage}};

}  // namespace

}  // namespace tarnel::cli
