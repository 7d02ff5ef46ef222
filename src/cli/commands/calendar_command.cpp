// tarnel-cli calendar: the calendar of a moment — lunar date, four pillars,
// previous solar term, void branches, conception palace, sounds and, with
// --luck, the luck of both genders — as text for people or as one compact JSON
// object per line for other tools. Without --date it streams: one moment per
// line of standard input, one result per line of output, so thousands of
// moments go through one process.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_support.h"
#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"

namespace tarnel::cli {

namespace {

using calendar::ChineseCalendar;
using calendar::Luck;
using calendar::MomentChart;

constexpr const char* kUsage =
    "用法: tarnel-cli calendar [--date \"YYYY-MM-DD HH:MM[:SS]\" | --lunar YYYY-MM-DD [--leap] [--time HH:MM]]\n"
    "                          [--zone 时区] [--luck] [--school 选项=取值]... [--json]\n"
    "      --lunar 给出农历日期（年-月-日，--leap 表示闰月，--time 为钟点，默认 00:00），输出它对应时刻的历法。\n"
    "      不带 --date 时从标准输入逐行读取时刻，每行输出一个结果（JSON 模式下无效的行输出 error 字段，继续处理）。\n"
    "      时刻按 --zone 的时区理解（IANA 名，默认 Asia/Shanghai 北京时间，含夏令时；Etc/GMT-8 为固定东八区），\n"
    "      换算为北京时间（UTC+8）后排盘；--luck 同时给出男、女两命的大运、流年与小运。\n"
    "      --school 选用排盘流派（可重复）：bazi.zishi 影响日柱，bazi.qiyun 影响起运；tarnel-cli schools "
    "列出全部选项。\n";

// The JSON is written by hand rather than through nlohmann::json, for two
// reasons. Other tools read these lines, some as plain text, so the keys stand
// in a fixed documented order (moment first, luck last) where nlohmann::json
// sorts them. And in streaming mode a run is thousands of moments of 7 KB
// each (the luck of both genders holds 440 pillars): every text here is one
// the engine made itself (pillars, names, clock times), valid UTF-8 with
// nothing to escape, so it is copied straight into one buffer, each piece
// with a fixed-size copy where its size is known, with no tree of nodes and
// no per-byte escape or UTF-8 check. Anything that echoes the user's input
// (an error line) goes through nlohmann::json instead, which escapes and
// repairs what was typed.

/// Writes into a byte buffer (a string used as one) through a raw cursor:
/// room is made once per block (`room`), then each piece is a plain copy.
/// The buffer only grows, and is never trimmed here: a stream keeps one
/// buffer, whose bytes beyond end() are left over from earlier lines.
class JsonWriter {
public:
    JsonWriter(std::string& buffer, std::size_t at) : out_(buffer) {
        if (out_.size() < at + 1024) out_.resize(at + 1024);
        p_ = out_.data() + at;
    }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    /// Makes sure `n` more bytes fit without another check.
    void room(std::size_t n) {
        const std::size_t used = end();
        if (out_.size() - used < n) {
            out_.resize(std::max(out_.size() * 2, used + n));
            p_ = out_.data() + used;
        }
    }
    /// Offset just past what was written.
    [[nodiscard]] std::size_t end() const { return static_cast<std::size_t>(p_ - out_.data()); }

    template <std::size_t N>
    void lit(const char (&s)[N]) {
        std::memcpy(p_, s, N - 1);
        p_ += N - 1;
    }
    void ch(char c) { *p_++ = c; }
    /// A text the engine made: quoted as it is.
    void text(std::string_view s) {
        *p_++ = '"';
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
        *p_++ = '"';
    }
    void number(int v) { p_ = std::to_chars(p_, p_ + 12, v).ptr; }
    void boolean(bool b) {
        if (b)
            lit("true");
        else
            lit("false");
    }
    /// A run of `n` consecutive pillars of the cycle of sixty from place
    /// `from`, forward or backward, as a list ["甲子","乙丑"]: one copy from
    /// the run's items spelled out ahead (pillarItems). Room for it must have
    /// been made (kRunRoom).
    void pillarRun(int from, int n, bool forward);

private:
    std::string& out_;
    char* p_;
};

// Room for every fixed piece of a block: its keys, punctuation and numbers.
constexpr std::size_t kBlockRoom = 512;

/// The doubled cycle of sixty as the items of a JSON list, each pillar quoted
/// and followed by a comma ("甲子","乙丑",…), once forward and once backward
/// ("癸亥","壬戌",…), with where each item starts: a run of up to sixty
/// consecutive pillars is then one slice. The luck of both genders is 44
/// such runs per moment, 440 pillars.
struct PillarItems {
    std::string forward, backward;
    std::array<std::size_t, 121> forwardAt{}, backwardAt{};
};

const PillarItems& pillarItems() {
    static const PillarItems kItems = [] {
        PillarItems items;
        const auto& cycle = ganzhi::pillarCycle();
        for (std::size_t j = 0; j < cycle.size(); ++j) {
            items.forwardAt[j] = items.forward.size();
            items.forward += '"' + cycle[j] + "\",";
            items.backwardAt[j] = items.backward.size();
            items.backward += '"' + cycle[cycle.size() - 1 - j] + "\",";
        }
        items.forwardAt[cycle.size()] = items.forward.size();
        items.backwardAt[cycle.size()] = items.backward.size();
        return items;
    }();
    return kItems;
}

// Room for the longest run: sixty pillars of two characters (at most four
// bytes each in UTF-8), their quotes and commas, and the brackets.
constexpr std::size_t kRunRoom = 60 * (2 * 4 + 3) + 2;

void JsonWriter::pillarRun(int from, int n, bool forward) {
    *p_++ = '[';
    if (n > 0) {
        const PillarItems& items = pillarItems();
        // Forward from place k: items k … k + n − 1 of the forward list; backward
        // from k: the backward list holds place 59 − j at item j (modulo 60),
        // so the run starts at item 59 − k.
        const auto first = static_cast<std::size_t>(forward ? from : 59 - from);
        const auto& at = forward ? items.forwardAt : items.backwardAt;
        const std::string& list = forward ? items.forward : items.backward;
        const std::size_t bytes = at[first + static_cast<std::size_t>(n)] - at[first] - 1;  // without the last comma
        std::memcpy(p_, list.data() + at[first], bytes);
        p_ += bytes;
    }
    *p_++ = ']';
}

// `withHours`: the minutes count of the start of luck also gives hours; the key
// is only written then, so the default output keeps its documented keys.
void appendLuckJson(JsonWriter& w, const Luck& luck, bool withHours) {
    const std::string start = luck.start.toString();
    w.room(kBlockRoom + start.size());
    w.lit("{\"forward\":");
    w.boolean(luck.forward);
    w.lit(",\"startYears\":");
    w.number(luck.startYears);
    w.lit(",\"startMonths\":");
    w.number(luck.startMonths);
    w.lit(",\"startDays\":");
    w.number(luck.startDays);
    if (withHours) {
        w.lit(",\"startHours\":");
        w.number(luck.startHours);
    }
    w.lit(",\"start\":");
    w.text(start);
    w.lit(",\"cycles\":[");
    for (std::size_t i = 0; i < luck.cycles.size(); ++i) {
        const auto& c = luck.cycles[i];
        w.room(kBlockRoom + c.pillar.size() + 2 * kRunRoom);
        if (i) w.ch(',');
        w.lit("{\"index\":");
        w.number(c.index);
        w.lit(",\"startYear\":");
        w.number(c.startYear);
        w.lit(",\"endYear\":");
        w.number(c.endYear);
        w.lit(",\"startAge\":");
        w.number(c.startAge);
        w.lit(",\"endAge\":");
        w.number(c.endAge);
        w.lit(",\"pillar\":");
        w.text(c.pillar);
        w.lit(",\"years\":");
        w.pillarRun(c.yearsFrom, c.runLength, true);
        w.lit(",\"smallLuck\":");
        w.pillarRun(c.smallLuckFrom, c.runLength, luck.forward);
        w.ch('}');
    }
    w.room(2);
    w.lit("]}");
}

/// Writes the JSON object of a chart (and luck) into `buffer` from offset
/// `at`; the offset just past it.
std::size_t writeChartJson(std::string& buffer, std::size_t at, const MomentChart& c, const zone::StandardTime& time,
                           const Luck* male, const Luck* female, const school::School& school) {
    {
        JsonWriter w(buffer, at);
        // The moment as typed, on its own clock; the rest is of its standard time.
        const std::string moment = time.clock.toString();
        const std::string lunarText = calendar::lunarDateText(c.lunar);
        const std::string termMoment = c.prevTerm.moment.toString();
        // Every text of the chart block: the engine's, a few dozen bytes each.
        std::size_t texts = moment.size() + lunarText.size() + termMoment.size() + c.prevTerm.name.size() +
                            c.year.pillar.size() + c.month.pillar.size() + c.day.pillar.size() + c.hour.pillar.size() +
                            c.yearByLichunDay.size() + c.dayVoid.size() + c.hourVoid.size() +
                            c.conceptionPalace.size() + c.year.nayin.size() + c.month.nayin.size() +
                            c.day.nayin.size() + c.hour.nayin.size() + c.conceptionNayin.size();
        w.room(kBlockRoom + texts + 64);
        w.lit("{\"moment\":");
        w.text(moment);
        w.lit(",\"weekday\":");
        w.text(calendar::weekdayName(time.clock.weekday()));
        if (time.converted() || time.kind != zone::ClockKind::unique) {
            // Only when the zone changed the reading (as addZoneJson). A known
            // zone's IANA name and the note are texts of our own: nothing to escape.
            const std::string standard = time.standard.toIso();
            const std::string note = zone::zoneNote(time);
            w.room(time.zone.size() + standard.size() + note.size() + 64);
            w.lit(",\"zone\":");
            w.text(time.zone);
            w.lit(",\"standardTime\":");
            w.text(standard);
            w.lit(",\"zoneNote\":");
            w.text(note);
        }
        w.lit(",\"lunar\":{\"year\":");
        w.number(c.lunar.year);
        w.lit(",\"month\":");
        w.number(c.lunar.month);
        w.lit(",\"leap\":");
        w.boolean(c.lunar.leap);
        w.lit(",\"day\":");
        w.number(c.lunar.day);
        w.lit(",\"text\":");
        w.text(lunarText);
        w.lit(",\"animal\":");
        w.text(calendar::lunarAnimal(c.lunar.year));
        w.lit("},\"pillars\":{\"year\":");
        w.text(c.year.pillar);
        w.lit(",\"month\":");
        w.text(c.month.pillar);
        w.lit(",\"day\":");
        w.text(c.day.pillar);
        w.lit(",\"hour\":");
        w.text(c.hour.pillar);
        w.lit("},\"yearByLichunDay\":");
        w.text(c.yearByLichunDay);
        w.lit(",\"prevTerm\":{\"name\":");
        w.text(c.prevTerm.name);
        w.lit(",\"moment\":");
        w.text(termMoment);
        w.lit("},\"void\":{\"day\":");
        w.text(c.dayVoid);
        w.lit(",\"hour\":");
        w.text(c.hourVoid);
        w.lit("},\"conceptionPalace\":");
        w.text(c.conceptionPalace);
        w.lit(",\"nayin\":{\"year\":");
        w.text(c.year.nayin);
        w.lit(",\"month\":");
        w.text(c.month.nayin);
        w.lit(",\"day\":");
        w.text(c.day.nayin);
        w.lit(",\"hour\":");
        w.text(c.hour.nayin);
        w.lit(",\"conceptionPalace\":");
        w.text(c.conceptionNayin);
        w.ch('}');
        if (male && female) {
            const bool withHours = school.qiyun == school::QiYunCount::minutes;
            w.lit(",\"luck\":{\"male\":");
            appendLuckJson(w, *male, withHours);
            w.room(16);
            w.lit(",\"female\":");
            appendLuckJson(w, *female, withHours);
            w.room(1);
            w.ch('}');
        }
        if (!school.isDefault()) {
            // The keys and values are the School's own ASCII spellings: nothing to escape.
            const auto differences = school::differences(school);
            std::size_t room = 16;
            for (const auto& [name, value] : differences) room += name.size() + value.size() + 6;
            w.room(room);
            w.lit(",\"school\":{");
            bool first = true;
            for (const auto& [name, value] : differences) {
                if (!first) w.ch(',');
                first = false;
                w.text(name);
                w.ch(':');
                w.text(value);
            }
            w.ch('}');
        }
        w.room(1);
        w.ch('}');
        return w.end();
    }
}

std::string chartJson(const MomentChart& c, const zone::StandardTime& time, const Luck* male, const Luck* female,
                      const school::School& school) {
    std::string out(male ? 8192 : 1024, '\0');
    out.resize(writeChartJson(out, 0, c, time, male, female, school));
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

std::string chartText(const MomentChart& c, const zone::StandardTime& time, const Luck* male, const Luck* female,
                      const school::School& school) {
    std::string out;
    if (!school.isDefault()) out += schoolLine(school) + '\n';
    out += "时刻：" + time.clock.toString() + " 星期" + calendar::weekdayName(time.clock.weekday()) + '\n';
    if (const std::string note = zone::zoneNote(time); !note.empty()) {
        out += "时区：" + zone::zoneDisplayName(time.zone) + "（" + time.zone + "），" + note + '\n';
    }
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
    std::string zone;  ///< --zone, 北京时间 by default
};

// One moment: the output text (without the final newline for JSON); a
// CalendarError for a moment the calendar refuses.
/// The luck of both genders, kept from one line of a stream to the next so
/// that their storage is reused.
struct LuckPair {
    Luck male, female;
};

/// The same for the JSON form written into `buffer` from its start, followed
/// by a newline (a stream reuses one buffer and one LuckPair); its length.
std::size_t renderJsonLine(std::string& buffer, const CivilDateTime& moment, const Options& options, LuckPair& luck) {
    const auto& cal = ChineseCalendar::instance();
    const auto& school = options.school;
    const zone::StandardTime time = standardTimeOf(moment, options.zone);
    const MomentChart chart = cal.chart(time.standard, school.zishi);
    std::size_t end = 0;
    if (options.luck) {
        // The JSON spells the yearly and small-luck runs from their places.
        cal.luck(chart, 1, school.qiyun, luck.male, calendar::LuckPillars::placesOnly);
        cal.luck(chart, 0, school.qiyun, luck.female, calendar::LuckPillars::placesOnly);
        end = writeChartJson(buffer, 0, chart, time, &luck.male, &luck.female, school);
    } else {
        end = writeChartJson(buffer, 0, chart, time, nullptr, nullptr, school);
    }
    if (buffer.size() <= end) buffer.resize(end + 1);
    buffer[end] = '\n';
    return end + 1;
}

std::string render(const CivilDateTime& moment, const Options& options) {
    const auto& cal = ChineseCalendar::instance();
    const auto& school = options.school;
    const zone::StandardTime time = standardTimeOf(moment, options.zone);
    const MomentChart chart = cal.chart(time.standard, school.zishi);
    if (options.luck) {
        const Luck male = cal.luck(chart, 1, school.qiyun);
        const Luck female = cal.luck(chart, 0, school.qiyun);
        return options.json ? chartJson(chart, time, &male, &female, school)
                            : chartText(chart, time, &male, &female, school);
    }
    return options.json ? chartJson(chart, time, nullptr, nullptr, school)
                        : chartText(chart, time, nullptr, nullptr, school);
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
        } else if (a == "--date" || a == "--lunar" || a == "--time" || a == "--school" || a == "--zone") {
            // Its value is read by CliContext::option; a following option is no value.
            if (i + 1 < ctx.args.size() && ctx.args[i + 1].rfind("--", 0) != 0) ++i;
        } else if (a.rfind("--date=", 0) != 0 && a.rfind("--lunar=", 0) != 0 && a.rfind("--time=", 0) != 0 &&
                   a.rfind("--school=", 0) != 0 && a.rfind("--zone=", 0) != 0) {
            throw BadInput{withUsage("不认识的参数“" + a + "”")};
        }
    }
    // Of the choices only the day boundary and the start-of-luck count reach the
    // calendar's output; the others are accepted (a script may pass one set to
    // every subcommand) but neither change nor show here.
    const auto school = schoolOf(ctx);
    options.school.zishi = school.zishi;
    options.school.qiyun = school.qiyun;
    options.zone = zoneOf(ctx);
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
    const int month = dash2 == std::string::npos
                          ? -1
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
    std::string jsonLine;  // the JSON line being written, kept for its room
    LuckPair luck;
    return forEachInputLine(
        ctx, options.json,
        [&](const std::string& line) {
            if (options.json) {
                // One buffer for the whole stream: its room is made once.
                const std::size_t n = renderJsonLine(jsonLine, calendar::parseMoment(line), options, luck);
                ctx.out.write(jsonLine.data(), static_cast<std::streamsize>(n));
                return;
            }
            const std::string text = render(calendar::parseMoment(line), options);
            if (!first) ctx.out << '\n';
            first = false;
            ctx.out << text;
        },
        echoKey);
}

const CliCommandRegistrar kRegistrar{
    {"calendar", "历法：农历、干支四柱、节气、旬空、胎元、纳音、大运", runCalendar, kUsage}};

}  // namespace

}  // namespace tarnel::cli
