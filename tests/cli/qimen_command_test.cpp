// tarnel-cli qimen, run in-process.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "cli_test_util.h"

namespace {

CliResult run(const std::vector<std::string>& args, const std::string& input = "") { return runTarnelCli(args, input); }

TEST(QimenCommand, JsonBoard) {
    const auto r = run({"qimen", "--date", "2024-12-26 03:30", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["pillars"], "甲辰 丙子 甲子 丙寅");
    EXPECT_EQ(j["dunJu"], "阳遁1局");
    EXPECT_EQ(j["zhiFu"], "天蓬");
    EXPECT_EQ(j["zhiShi"], "休门");
    EXPECT_EQ(j["xunHead"], "甲子");
    EXPECT_EQ(j["fuShouGan"], "戊");
    EXPECT_EQ(j["horse"], "申");
    EXPECT_EQ(j["header"], "值符:天蓬  值使:休门   日空:戌亥  时空:戌亥  驿马:申");
    ASSERT_EQ(j["palaces"].size(), 9u);
    EXPECT_EQ(
        j["palaces"]["5"],
        (nlohmann::json{{"earth", "壬"}, {"heaven", ""}, {"star", ""}, {"door", ""}, {"god", ""}, {"marks", ""}}));
    EXPECT_EQ(
        j["palaces"]["2"],
        (nlohmann::json{
            {"earth", "己壬"}, {"heaven", "乙"}, {"star", "天英"}, {"door", "杜门"}, {"god", "白虎"}, {"marks", "🐴"}}));
    EXPECT_EQ(j["palaces"]["7"]["heaven"], "己壬");
    EXPECT_EQ(j["palaces"]["7"]["star"], "芮禽");
    EXPECT_EQ(j["palaces"]["6"]["marks"], "〇");
    EXPECT_EQ(j["palaces"]["8"]["god"], "值符");
}

TEST(QimenCommand, TextLaysOutTheBoard) {
    const auto r = run({"qimen", "--date", "2024-06-29 11:30"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 16u) << r.out;
    EXPECT_EQ(lines[0], "2024-06-29  11:30  甲辰 庚午 甲子 庚午");
    EXPECT_EQ(lines[1], "夏至  阴遁9局");
    EXPECT_EQ(lines[2], "值符:天英  值使:景门   日空:戌亥  时空:戌亥  驿马:申");
    // Row 4 9 2: gods 六合 太阴 螣蛇; row 3 5 7 carries the escape and ju in the centre.
    EXPECT_TRUE(lines[4].starts_with("| 六合")) << lines[4];
    EXPECT_NE(lines[4].find("| 太阴"), std::string::npos) << lines[4];
    EXPECT_NE(lines[9].find("阴遁9局"), std::string::npos) << lines[9];
    EXPECT_NE(lines[14].find("生门"), std::string::npos) << lines[14];  // palace 6, bottom right
}

TEST(QimenCommand, BadInputExitsWithTwo) {
    for (const char* bad : {"2023-02-30 10:00", "2024-05-06 24:00", "明天", "", "0000-01-01 00:00"}) {
        const auto r = run({"qimen", "--date", bad});
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("错误"), std::string::npos) << bad << ": " << r.err;
        EXPECT_EQ(r.out, "") << bad;
    }
}

TEST(QimenCommand, StandardInputSweep) {
    const auto r = run({"qimen", "--json"}, "2024-12-26 03:30\nnot a date\n2029-02-08 15:30\n\n2024-06-29 11:30\n");
    EXPECT_EQ(r.code, 2);
    std::vector<nlohmann::json> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0]["dunJu"], "阳遁1局");
    EXPECT_EQ(lines[1]["input"], "not a date");
    EXPECT_FALSE(lines[1]["error"].get<std::string>().empty());
    EXPECT_EQ(lines[2]["dunJu"], "阳遁5局");
    EXPECT_EQ(lines[2]["zhiFu"], "天禽");
    EXPECT_EQ(lines[3]["dunJu"], "阴遁9局");
}

}  // namespace

TEST(QimenCommand, JsonNamesTheTermThePatternsAndTheHiddenStems) {
    // 2024-06-29 11:30: 夏至上元 阴遁九局, a 甲子 day at a 庚午 hour.
    const auto r = run({"qimen", "--date", "2024-06-29 11:30", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["termLine"], "夏至上元 阴遁九局");
    EXPECT_EQ(j["jiGong"], 2);
    EXPECT_EQ(j["anGan"]["3"], "庚");  // the hour stem on 景门's palace, then backwards
    EXPECT_EQ(j["anGan"]["2"], "辛");
    EXPECT_TRUE(j["anGanRule"].get<std::string>().starts_with("暗干：时干加值使门落宫"));
    ASSERT_TRUE(j["geju"].is_array());
    EXPECT_EQ(j["geju"][0],
              (nlohmann::json{{"name", "五不遇时"}, {"palace", nullptr}, {"why", "庚午时，时干庚克日干甲"}}));
    bool menPo = false;
    for (const auto& g : j["geju"]) {
        menPo =
            menPo || g == nlohmann::json{{"name", "门迫"}, {"palace", 8}, {"why", "杜门（木）临艮八宫（土），门克宫"}};
    }
    EXPECT_TRUE(menPo) << j["geju"].dump();
    // The leap method names the term whose ju is used and its 超神 days.
    const auto zhirun = nlohmann::json::parse(
        run({"qimen", "--date", "2024-05-10 10:00", "--school", "qimen.ju=zhirun", "--json"}).out);
    EXPECT_EQ(zhirun["termLine"], "立夏下元 阳遁七局，超神5日");
    // 阳遁 under 阳艮阴坤 lodges the centre in 艮八.
    const auto gen = nlohmann::json::parse(
        run({"qimen", "--date", "2024-05-10 10:00", "--school", "qimen.jigong=genkun", "--json"}).out);
    EXPECT_EQ(gen["jiGong"], 8);
}
