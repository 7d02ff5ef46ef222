// tarnel-cli calendar, run in-process: the JSON keys other tools read, text
// output, luck, streaming from standard input, and refused input.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "cli_test_util.h"

using nlohmann::json;

namespace {

CliResult run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "calendar");
    return runTarnelCli(args, input);
}

std::vector<std::string> keysOf(const json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

TEST(CalendarCli, JsonOfOneMomentHasExactlyTheDocumentedKeys) {
    const auto r = run({"--date", "2024-02-04 16:27:08", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(lines(r.out).size(), 1u);  // one compact line
    const json j = json::parse(r.out);
    using V = std::vector<std::string>;
    // (nlohmann::json lists keys sorted.)
    EXPECT_EQ(keysOf(j), (V{"conceptionPalace", "lunar", "moment", "nayin", "pillars", "prevTerm", "void", "weekday",
                            "yearByLichunDay"}));
    EXPECT_EQ(j["moment"], "2024-02-04 16:27:08");
    EXPECT_EQ(j["weekday"], "日");
    EXPECT_EQ(
        j["lunar"],
        json::parse(R"({"year":2023,"month":12,"leap":false,"day":25,"text":"二〇二三年腊月廿五","animal":"兔"})"));
    EXPECT_EQ(j["pillars"], json::parse(R"({"year":"甲辰","month":"丙寅","day":"戊戌","hour":"庚申"})"));
    EXPECT_EQ(j["yearByLichunDay"], "甲辰");
    EXPECT_EQ(j["prevTerm"]["name"], "立春");
    EXPECT_EQ(j["prevTerm"]["moment"], "2024-02-04 16:27:08");
    EXPECT_EQ(j["void"], json::parse(R"({"day":"辰巳","hour":"子丑"})"));
    EXPECT_EQ(j["conceptionPalace"], "丁巳");
    // Raw table names: 覆灯火, not the display form.
    EXPECT_EQ(j["nayin"],
              json::parse(
                  R"({"year":"覆灯火","month":"炉中火","day":"平地木","hour":"石榴木","conceptionPalace":"沙中土"})"));
    EXPECT_FALSE(j.contains("luck"));
    // Key order as documented (other tools may read the line as text).
    EXPECT_LT(r.out.find("\"moment\""), r.out.find("\"weekday\""));
    EXPECT_LT(r.out.find("\"yearByLichunDay\""), r.out.find("\"prevTerm\""));
    EXPECT_LT(r.out.find("\"void\""), r.out.find("\"conceptionPalace\""));
}

TEST(CalendarCli, LuckForBothGenders) {
    const auto r = run({"--date", "1921-04-29 09:33:53", "--json", "--luck"});
    ASSERT_EQ(r.code, 0) << r.err;
    const json j = json::parse(r.out);
    ASSERT_TRUE(j.contains("luck"));
    for (const char* gender : {"male", "female"}) {
        SCOPED_TRACE(gender);
        const json& l = j["luck"][gender];
        EXPECT_EQ(keysOf(l),
                  (std::vector<std::string>{"cycles", "forward", "start", "startDays", "startMonths", "startYears"}));
        ASSERT_EQ(l["cycles"].size(), 11u);
        for (std::size_t i = 0; i < 11; ++i) {
            const json& c = l["cycles"][i];
            EXPECT_EQ(keysOf(c), (std::vector<std::string>{"endAge", "endYear", "index", "pillar", "smallLuck",
                                                           "startAge", "startYear", "years"}));
            EXPECT_EQ(c["index"], i);
        }
    }
    // Reference values for this moment: the year stem 辛 is yin, so the woman
    // counts forward, the man backward.
    const json& f = j["luck"]["female"];
    EXPECT_EQ(f["forward"], true);
    EXPECT_EQ(f["startYears"], 2);
    EXPECT_EQ(f["startMonths"], 4);
    EXPECT_EQ(f["startDays"], 0);
    EXPECT_EQ(f["start"], "1923-08-29 09:33:53");
    EXPECT_EQ(f["cycles"][0]["years"], json::parse(R"(["辛酉","壬戌"])"));
    EXPECT_EQ(f["cycles"][0]["smallLuck"], json::parse(R"(["丙午","丁未"])"));
    EXPECT_EQ(f["cycles"][0]["pillar"], "");
    EXPECT_EQ(f["cycles"][1]["pillar"], "癸巳");
    const json& m = j["luck"]["male"];
    EXPECT_EQ(m["forward"], false);
    EXPECT_EQ(m["start"], "1929-03-29 09:33:53");
    EXPECT_EQ(m["cycles"][1]["pillar"], "辛卯");
}

TEST(CalendarCli, StreamedLuckRunsAreTheTextFormsRuns) {
    // A stream's JSON spells each cycle's yearly and small-luck pillars from
    // their places in the cycle of sixty; the text form lists the engine's own
    // texts. Both genders give both directions, and a birth just after its jie
    // gives a short cycle before luck one way and none the other.
    const std::vector<std::string> moments = {"1921-04-29 09:33:53", "2024-02-04 16:30:00", "1990-05-05 10:10:00",
                                              "1984-03-21 23:45:00"};
    std::string input;
    for (const auto& m : moments) input += m + "\n";
    const auto streamed = run({"--json", "--luck", "--zone", "Etc/GMT-8"}, input);
    ASSERT_EQ(streamed.code, 0) << streamed.err;
    const auto jsonLines = lines(streamed.out);
    ASSERT_EQ(jsonLines.size(), moments.size());
    int runsCompared = 0;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        SCOPED_TRACE(moments[i]);
        const json j = json::parse(jsonLines[i]);
        // "  1923—1932年 3—12岁 癸巳  流年 癸亥 甲子 …  小运 丁未 …", men first.
        const auto text = run({"--date", moments[i], "--luck", "--zone", "Etc/GMT-8"});
        ASSERT_EQ(text.code, 0) << text.err;
        std::vector<std::string> textRuns;
        for (const auto& line : lines(text.out)) {
            const auto years = line.find("  流年 ");
            if (years == std::string::npos) continue;
            textRuns.push_back(line.substr(years + std::string("  流年 ").size()));
        }
        std::vector<std::string> jsonRuns;
        for (const char* gender : {"male", "female"}) {
            for (const json& c : j["luck"][gender]["cycles"]) {
                if (c["years"].empty()) continue;
                std::string runs;
                for (const auto& p : c["years"]) runs += (runs.empty() ? "" : " ") + p.get<std::string>();
                runs += "  小运";
                for (const auto& p : c["smallLuck"]) runs += " " + p.get<std::string>();
                jsonRuns.push_back(runs);
            }
        }
        EXPECT_EQ(jsonRuns, textRuns);
        runsCompared += static_cast<int>(jsonRuns.size());
    }
    EXPECT_GE(runsCompared, static_cast<int>(moments.size()) * 2 * 10);
}

TEST(CalendarCli, StreamsLinesAndAnswersBadOnesWithoutStopping) {
    const std::string input =
        "2024-02-10 00:00\n"
        "2023-02-30 10:00\n"
        "\n"
        "2023-01-01 24:00\n"
        "0000-01-01\n"
        "2201-01-01 00:00\n"
        "hello \"world\"\n"
        "2024-02-09 23:30:00\r\n";
    const auto r = run({"--json"}, input);
    EXPECT_EQ(r.code, tarnel::cli::kExitBadInput) << "the run goes on, and its code tells of the refused lines";
    EXPECT_EQ(run({"--json"}, "2024-02-10 00:00\n").code, 0);
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 7u) << r.out;  // the blank line is skipped
    struct Row {
        std::size_t line;
        const char* moment;
        const char* error;
    };
    const Row errors[] = {
        {1, "2023-02-30 10:00", "日期无效：2023年2月没有30日（“2023-02-30 10:00”）"},
        {2, "2023-01-01 24:00", "时刻无效：小时应为00至23，24:00 请写作次日 00:00（“2023-01-01 24:00”）"},
        {3, "0000-01-01", "日期超出历法范围：只支持公元1年至2200年（收到“0000-01-01”）"},
        {4, "2201-01-01 00:00", "日期超出历法范围：只支持公元1年至2200年（收到“2201-01-01 00:00”）"},
        {5, "hello \"world\"", "无法识别的日期时间“hello \"world\"”：应写作 YYYY-MM-DD HH:MM 或 YYYY-MM-DD HH:MM:SS"},
    };
    for (const auto& e : errors) {
        const json j = json::parse(out[e.line]);
        // The shape every streaming subcommand answers with, plus the line under "moment".
        EXPECT_EQ(keysOf(j), (std::vector<std::string>{"error", "input", "moment"})) << out[e.line];
        EXPECT_EQ(j["input"], e.moment);
        EXPECT_EQ(j["moment"], e.moment);
        EXPECT_EQ(j["error"], e.error);
    }
    const json first = json::parse(out[0]);
    EXPECT_EQ(first["lunar"]["text"], "二〇二四年正月初一");
    EXPECT_EQ(first["lunar"]["animal"], "龙");
    const json last = json::parse(out[6]);
    EXPECT_EQ(last["pillars"]["day"], first["pillars"]["day"]);  // 23:30 takes the next date's day
    EXPECT_EQ(last["lunar"]["day"], 30);  // but the lunar date stays
}

TEST(CalendarCli, TextForPeople) {
    const auto r = run({"--date", "2024-02-05 12:00", "--luck"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("农历：二〇二三年腊月廿六（兔年）"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("四柱：甲辰 丙寅"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("节气：立春 2024-02-04 16:27"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("大运（男）：顺排"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("大运（女）：逆排"), std::string::npos) << r.out;
    // Streaming text: one block per moment, a blank line between blocks; a bad
    // line is reported on standard error as by the other subcommands.
    const auto s = run({}, "2024-02-05 12:00\nbad\n2024-02-06 12:00\n");
    EXPECT_EQ(s.code, tarnel::cli::kExitBadInput);
    EXPECT_EQ(s.out.find("bad"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("（兔年）\n"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("\n\n时刻：2024-02-06 12:00"), std::string::npos) << s.out;
    EXPECT_EQ(s.err, "错误: “bad”：无法识别的日期时间“bad”：应写作 YYYY-MM-DD HH:MM 或 YYYY-MM-DD HH:MM:SS\n");
}

TEST(CalendarCli, RefusedArguments) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Row rows[] = {
        {"impossible date", {"--date", "2023-02-30"}, "日期无效：2023年2月没有30日"},
        {"24:00", {"--date", "2023-01-01 24:00"}, "时刻无效"},
        {"year 0", {"--date", "0000-06-01 00:00"}, "日期超出历法范围"},
        {"year 2201", {"--date", "2201-06-01 00:00"}, "日期超出历法范围"},
        {"date without value", {"--date"}, "--date 需要一个时刻"},
        {"unknown option", {"--gender", "男"}, "不认识的参数“--gender”"},
    };
    for (const auto& r : rows) {
        const auto got = run(r.args);
        EXPECT_EQ(got.code, tarnel::cli::kExitBadInput) << r.name;
        EXPECT_NE(got.err.find(r.message), std::string::npos) << r.name << ": " << got.err;
    }
    // With --json a refused --date is also answered as a JSON line.
    const auto j = run({"--date", "2023-02-30", "--json"});
    EXPECT_EQ(j.code, tarnel::cli::kExitBadInput);
    EXPECT_EQ(json::parse(j.out)["moment"], "2023-02-30");
    EXPECT_EQ(json::parse(j.out)["input"], "2023-02-30");
}

TEST(CalendarCli, ALunarDateGivesTheCalendarOfItsMoment) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* moment;
    };
    const Row rows[] = {
        {"new year 2024", {"--lunar", "2024-01-01"}, "2024-02-10 00:00:00"},
        {"leap second month 2023", {"--lunar", "2023-02-01", "--leap", "--time", "08:05"}, "2023-03-22 08:05:00"},
        {"the second month before it", {"--lunar", "2023-02-30", "--time", "23:59"}, "2023-03-21 23:59:00"},
        {"year 1", {"--lunar", "1-01-01"}, nullptr},
    };
    for (const auto& r : rows) {
        auto args = r.args;
        args.push_back("--json");
        const auto got = run(args);
        ASSERT_EQ(got.code, 0) << r.name << ": " << got.err;
        const auto j = json::parse(got.out);
        if (r.moment) {
            EXPECT_EQ(j["moment"], r.moment) << r.name;
        }
        // The same JSON as --date gives for that moment.
        const auto same = run({"--date", j["moment"].get<std::string>(), "--json"});
        EXPECT_EQ(json::parse(same.out), j) << r.name;
    }
    const auto leap = json::parse(run({"--lunar", "2023-02-01", "--leap", "--json"}).out);
    EXPECT_EQ(leap["lunar"]["leap"], true);
    EXPECT_EQ(leap["lunar"]["text"], "二〇二三年闰二月初一");
}

TEST(CalendarCli, AnImpossibleLunarDateIsRefused) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Row rows[] = {
        {"no such leap month", {"--lunar", "2023-03-01", "--leap"}, "农历2023年没有闰三月"},
        {"day 30 of a short month", {"--lunar", "2023-01-30"}, "正月只有29天，没有三十"},
        {"month 13", {"--lunar", "2023-13-01"}, "月应为1至12"},
        {"after the calendar", {"--lunar", "2201-01-01"}, "日期超出历法范围"},
        {"before year 1", {"--lunar", "0-01-01"}, "日期超出历法范围"},
        {"not a date", {"--lunar", "2023/01/01"}, "无法识别的农历日期"},
        {"bad time", {"--lunar", "2023-01-01", "--time", "24:00"}, "无法识别的钟点"},
        {"both dates", {"--lunar", "2023-01-01", "--date", "2023-01-01"}, "只能选其一"},
        {"leap alone", {"--date", "2023-01-01", "--leap"}, "只能与 --lunar 一起使用"},
        {"no value", {"--lunar"}, "--lunar 需要一个农历日期"},
    };
    for (const auto& r : rows) {
        const auto got = run(r.args);
        EXPECT_EQ(got.code, tarnel::cli::kExitBadInput) << r.name;
        EXPECT_NE(got.err.find(r.message), std::string::npos) << r.name << ": " << got.err;
    }
    const auto j = run({"--lunar", "2023-03-01", "--leap", "--json"});
    EXPECT_EQ(j.code, tarnel::cli::kExitBadInput);
    EXPECT_EQ(json::parse(j.out)["lunar"], "2023-03-01");
}

namespace {
/// Standard input as a tool feeding one line at a time gives it: a line is
/// there only once the previous answer could have been read. Each time the
/// command asks for more, how many answer lines it has written by then.
class OneLineAtATime final : public std::streambuf {
public:
    OneLineAtATime(std::vector<std::string> lines, const std::ostringstream& out)
        : lines_(std::move(lines)), out_(out) {}
    std::vector<std::size_t> answeredWhenAsked;

protected:
    int_type underflow() override {
        const std::string written = out_.str();
        answeredWhenAsked.push_back(static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')));
        if (next_ == lines_.size()) return traits_type::eof();
        current_ = lines_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }

private:
    std::vector<std::string> lines_;
    const std::ostringstream& out_;
    std::size_t next_ = 0;
    std::string current_;
};
}  // namespace

TEST(CalendarCli, EachAnswerIsOutBeforeTheNextLineIsWaitedFor) {
    // Lines piped in at once are answered in blocks; a line typed (or sent by
    // a tool that waits for the answer) is answered before the next is read,
    // refusals included, in order.
    std::ostringstream out, err;
    OneLineAtATime feed({"2024-02-10 00:00", "2023-02-30 10:00", "1990-05-05 10:10", "2000-01-01 12:00"}, out);
    std::istream in(&feed);
    const int code = tarnel::cli::runCli({"calendar", "--json", "--luck"}, in, out, err);
    EXPECT_EQ(code, tarnel::cli::kExitBadInput);
    EXPECT_EQ(feed.answeredWhenAsked, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    const auto answers = lines(out.str());
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_TRUE(json::parse(answers[1]).contains("error")) << answers[1];
    EXPECT_EQ(json::parse(answers[2])["moment"], "1990-05-05 10:10:00");
    // The same lines given at once give the same answers.
    EXPECT_EQ(run({"--json", "--luck"}, "2024-02-10 00:00\n2023-02-30 10:00\n1990-05-05 10:10\n2000-01-01 12:00\n").out,
              out.str());
}
