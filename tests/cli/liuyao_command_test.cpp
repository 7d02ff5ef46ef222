// tarnel-cli liuyao, run in-process.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "cli_test_util.h"

namespace {

// The second argument becomes the command's standard input, which the sweep tests use in place of
// --lines.
CliResult run(const std::vector<std::string>& args, const std::string& input = "") { return runTarnelCli(args, input); }

// parse throws on a line that is not JSON, a blank one included, so this also checks that the
// output is one JSON value per line.
std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(LiuyaoCommand, JsonFromPillars) {
    const auto r = run({"liuyao", "--lines", "012300", "--month", "丙寅", "--day", "甲子", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["lines"], nlohmann::json({"laoyin", "laoyin", "laoyang", "shaoyin", "shaoyang", "laoyin"}));
    // One character per line from the top, 1 for yang: 0, 0, 3, 2, 1, 0 becomes 001010. The moving
    // lines, 0 and 3, then flip, which gives 110011.
    EXPECT_EQ(j["code"], "001010");
    EXPECT_EQ(j["changedCode"], "110011");
    EXPECT_EQ(j["main"]["f"], "雷水解");
    EXPECT_EQ(j["main"]["p"], "震宫");
    EXPECT_EQ(j["changed"]["a"], "游魂");
    EXPECT_EQ(j["month"], "丙寅");
    EXPECT_EQ(j["day"], "甲子");
    EXPECT_EQ(j["void"], "戌亥");
    EXPECT_EQ(j["dateLine"], "丙寅月甲子日");
    EXPECT_TRUE(j["stars"].get<std::string>().starts_with("禄神-寅 羊刃-卯")) << j["stars"];
    ASSERT_EQ(j["rows"].size(), 6u);
    EXPECT_EQ(j["rows"][0]["line"], 6);
    EXPECT_EQ(j["rows"][4], (nlohmann::json{{"line", 2},
                                            {"yao", "shaoyang"},
                                            {"spirit", "朱雀"},
                                            {"hidden", "兄弟寅木"},
                                            {"main", "妻财辰土"},
                                            {"mark", "世"},
                                            {"moving", false},
                                            {"movingMark", ""},
                                            {"changedYao", "shaoyang"},
                                            {"changed", "兄弟卯木"}}));
    EXPECT_EQ(j["rows"][5]["spirit"], "青龙");
    // A moving yin line is marked × and turns to shaoyang; a moving yang line is marked ○.
    EXPECT_EQ(j["rows"][5]["movingMark"], "×");
    EXPECT_EQ(j["rows"][5]["changedYao"], "shaoyang");
    EXPECT_EQ(j["rows"][2]["movingMark"], "○");  // line 4, 老阳
    // The panel's own cells.
    EXPECT_EQ(j["monthDayCell"], "[丙寅月  甲子日]");
    EXPECT_EQ(j["voidCell"], "[旬空：戌亥]");
    EXPECT_EQ(j["dayValid"], true);
    EXPECT_EQ(j["hasChanged"], true);
    // Asserted before the first item is read, so a wrong count stops the test here.
    ASSERT_EQ(j["starItems"].size(), 13u);
    EXPECT_EQ(j["starItems"][0], "禄神-寅");
    EXPECT_EQ(j["changedNameParts"], (nlohmann::json{"艮宫:风泽中孚", "(游魂)"}));
}

TEST(LiuyaoCommand, JsonFromDateWithoutMovingLines) {
    // 121212 contains neither 0 nor 3, so no line moves and there is no changed hexagram.
    const auto r = run({"liuyao", "--lines", "121212", "--date", "2024-05-06 23:30", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The changed code, hexagram and line kinds are null without a moving line, while the text
    // cells meant for display are empty strings.
    EXPECT_TRUE(j["changedCode"].is_null());
    EXPECT_TRUE(j["changed"].is_null());
    EXPECT_EQ(j["month"], "己巳");
    EXPECT_EQ(j["day"], "辛未");  // 23:00 starts the next day
    // The date line keeps the calendar date and its weekday; just the day pillar above has moved
    // on to the next day.
    EXPECT_EQ(j["dateLine"], "2024-05-06 23:30  星期一  甲辰年 戊子时");
    for (const auto& row : j["rows"]) {
        EXPECT_EQ(row["changed"], "");
        EXPECT_EQ(row["moving"], false);
        EXPECT_EQ(row["movingMark"], "");
        EXPECT_TRUE(row["changedYao"].is_null());
    }
    EXPECT_EQ(j["hasChanged"], false);
    EXPECT_EQ(j["changedName"], "");
    EXPECT_EQ(j["monthDayCell"], "[己巳月  辛未日]");
}

TEST(LiuyaoCommand, TextShowsThePanelRows) {
    // The month may be given as a branch alone; the headings then show 寅月 without a stem.
    const auto r = run({"liuyao", "--lines", "012300", "--month", "寅", "--day", "甲子"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 10u) << r.out;
    EXPECT_EQ(lines[0], "寅月甲子日");
    EXPECT_TRUE(lines[1].starts_with("禄神-"));
    EXPECT_NE(lines[2].find("[寅月  甲子日]"), std::string::npos);
    EXPECT_NE(lines[2].find("[旬空：戌亥]"), std::string::npos);
    EXPECT_NE(lines[3].find("震宫:雷水解"), std::string::npos);
    EXPECT_NE(lines[3].find("艮宫:风泽中孚(游魂)"), std::string::npos);
    EXPECT_TRUE(lines[4].starts_with("玄武")) << lines[4];  // line 6 first
    EXPECT_NE(lines[5].find("官鬼申金 -- -- 应 ×→"), std::string::npos) << lines[5];
    EXPECT_TRUE(lines[9].starts_with("青龙")) << lines[9];
    EXPECT_NE(lines[9].find("父母子水"), std::string::npos) << lines[9];
}

TEST(LiuyaoCommand, BadInputExitsWithTwo) {
    // The message is a part of the expected error, not its full wording.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // Each case has one fault in otherwise good arguments, so the message found must belong to
    // that fault. The last four check how the ways of giving the time combine: none, both, an
    // impossible date, or a date without a cast.
    const Case cases[] = {
        {"five digits", {"--lines", "01230", "--month", "寅", "--day", "甲子"}, "阳面数需要6位"},
        {"digit 4", {"--lines", "012340", "--month", "寅", "--day", "甲子"}, "阳面数每位只能是0-3"},
        {"letter", {"--lines", "01a300", "--month", "寅", "--day", "甲子"}, "阳面数只能是数字0-3"},
        {"unknown day", {"--lines", "012300", "--month", "寅", "--day", "甲丑"}, "干支日期不正确"},
        {"month with 月", {"--lines", "012300", "--month", "寅月", "--day", "甲子"}, "地支月份不正确"},
        {"day missing", {"--lines", "012300", "--month", "寅"}, "干支日期不能为空"},
        {"impossible date", {"--lines", "012300", "--date", "2023-02-30 10:00"}, "2023-02-30"},
        {"no time", {"--lines", "012300"}, "需要时间"},
        {"date and pillars", {"--lines", "012300", "--date", "2024-05-06 09:30", "--day", "甲子"}, "只能选其一"},
        {"date without lines", {"--date", "2024-05-06 09:30"}, "缺少 --lines"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"liuyao"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run(args);
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        // For a single cast the error goes to standard error and standard output stays empty. In a
        // sweep, below, errors are part of the output.
        EXPECT_EQ(r.out, "") << c.name;
    }
}

TEST(LiuyaoCommand, StandardInputSweepGoesOnAfterABadLine) {
    // Two forms are mixed here: a cast with a date and time, and a cast with month and day
    // pillars. The blank line, the short cast, the impossible month, the Windows line ending and
    // the missing day each test one edge.
    const std::string input =
        "012300|2024-05-06 09:30\n"
        "333000|丙寅|甲子\n"
        "\n"
        "0123|寅|甲子\n"
        "222222|2024-13-01 10:00\r\n"
        "222222|寅\n"
        "111111|亥|癸亥\n";
    const auto r = run({"liuyao", "--json"}, input);
    // Three of the six casts are refused. One bad line is enough for exit code 2, though the lines
    // after it are still answered.
    EXPECT_EQ(r.code, 2);
    const auto lines = jsonLines(r.out);
    // Seven input lines give six results, because the blank one yields none and leaves no gap: the
    // fourth input line is lines[2].
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0]["code"], "001010");
    EXPECT_EQ(lines[0]["month"], "己巳");
    // 333000 has its three old yang lines at the bottom, so read from the top it is 000111.
    EXPECT_EQ(lines[1]["code"], "000111");
    EXPECT_EQ(lines[1]["main"]["f"], "地天泰");
    EXPECT_EQ(lines[2]["input"], "0123|寅|甲子");
    EXPECT_NE(lines[2]["error"].get<std::string>().find("阳面数需要6位"), std::string::npos);
    // The echoed input has lost the carriage return, so a file with Windows line endings can be
    // matched against its results.
    EXPECT_EQ(lines[3]["input"], "222222|2024-13-01 10:00");
    EXPECT_TRUE(lines[3].contains("error"));
    EXPECT_EQ(lines[4]["input"], "222222|寅");
    EXPECT_TRUE(lines[4].contains("error"));
    EXPECT_EQ(lines[5]["main"]["f"], "乾为天");
    EXPECT_EQ(lines[5]["void"], "子丑");
}

TEST(LiuyaoCommand, CleanSweepExitsWithZero) {
    // Both forms of input are good here, the pillars and the date, so nothing raises the exit
    // code.
    const auto r = run({"liuyao", "--json"}, "222222|寅|甲子\n333333|2000-01-01 00:00\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(jsonLines(r.out).size(), 2u);
}

}  // namespace

TEST(LiuyaoCommand, JsonReadsEachLineAndTheHexagram) {
    // 雷水解 moving to 风泽中孚 on a 寅 month and a 甲子 day.
    const auto r = run({"liuyao", "--lines", "012300", "--month", "寅", "--day", "甲子", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["guaShen"], "丑");
    // 丑 is on none of the six lines, so the list is empty and the text says 不上卦.
    EXPECT_EQ(j["guaShenLines"], nlohmann::json::array());
    EXPECT_EQ(j["guaLine"], "卦身：丑（不上卦）");
    ASSERT_EQ(j["readings"].size(), 6u);
    EXPECT_EQ(j["readings"][0]["line"], 6);
    const auto& line5 = j["readings"][1];  // 官鬼申金, moving to 子孙巳火
    EXPECT_EQ(line5["wangShuai"], "囚");
    // The month branch 寅 clashes with 申, which breaks the line. It moves to 巳火, and fire overcomes
    // metal, hence 回头克.
    EXPECT_EQ(line5["yuePo"], true);
    EXPECT_EQ(line5["ri"], nlohmann::json::array());
    EXPECT_EQ(line5["hua"], (nlohmann::json{"回头克"}));
    const auto& line3 = j["readings"][3];  // 子孙午火, still, clashed by 子
    // Wood feeds fire, so 午火 is 相 in a 寅 month. The day branch 子 is water, which gives 日克, and its
    // clash stirs a line that is strong but still, which gives 暗动.
    EXPECT_EQ(line3["wangShuai"], "相");
    EXPECT_EQ(line3["yuePo"], false);
    EXPECT_EQ(line3["ri"], (nlohmann::json{"日克", "暗动"}));
    EXPECT_EQ(line3["hua"], nlohmann::json::array());
    EXPECT_EQ(line3["words"], "三爻午火 相；日克、暗动");
    // Where schools differ, a key gives the other reading: 午火 is weak in a 辰 month.
    const auto weak =
        nlohmann::json::parse(run({"liuyao", "--lines", "012300", "--month", "辰", "--day", "甲子", "--json"}).out);
    // Cast and day are as before, and just the month differs. The same clash from 子 now breaks the
    // weak line: 日破 instead of 暗动.
    EXPECT_EQ(weak["readings"][3]["ri"], (nlohmann::json{"日克", "日破"}));
    const auto all = nlohmann::json::parse(run({"liuyao", "--lines", "012300", "--month", "辰", "--day", "甲子",
                                                "--school", "liuyao.andong=all", "--json"})
                                               .out);
    EXPECT_EQ(all["readings"][3]["ri"], (nlohmann::json{"日克", "暗动"}));
    // 坎为水 turning wholly into 离为火: both trigrams turn to their opposite.
    const auto kan =
        nlohmann::json::parse(run({"liuyao", "--lines", "030030", "--month", "寅", "--day", "甲子", "--json"}).out);
    // 030030 has six moving lines, so each trigram turns from 坎 to 离. The first and third marks
    // are checked in full, the others just by the count.
    ASSERT_EQ(kan["guaMarks"].size(), 4u) << kan["guaMarks"].dump();
    EXPECT_EQ(kan["guaMarks"][0], (nlohmann::json{{"name", "六冲"}, {"why", "本卦六冲"}}));
    EXPECT_EQ(kan["guaMarks"][2], (nlohmann::json{{"name", "反吟"}, {"why", "内卦坎化离，方位相冲"}}));
}
