// tarnel-cli bazi, run in-process: JSON keys and values, text marks, region
// fallback, refused input and the stdin sweep.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_test_util.h"

using nlohmann::json;

namespace {
CliResult run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "bazi");
    return runTarnelCli(args, input);
}

json runJson(std::vector<std::string> args) {
    args.push_back("--json");
    const auto r = run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    return json::parse(r.out);
}
}  // namespace

TEST(BaziCli, JsonOfOneChart) {
    const auto j = runJson({"--date", "2024-03-01 08:00", "--solar", "--longitude", "116.4", "--year", "2025"});
    EXPECT_EQ(j["birthday"], "生日：2024-03-01 08:00 龙 2024-03-01 07:46");
    EXPECT_EQ(j["chartMoment"], "2024-03-01 07:46");
    EXPECT_EQ(j["siZhu"].get<std::string>().size(), 8u * 3 + 3u);  // 8 characters of 3 bytes, 3 blanks
    ASSERT_EQ(j["rows"].size(), 8u);
    for (const auto& row : j["rows"]) EXPECT_EQ(row.size(), 4u);
    EXPECT_EQ(j["rows"][0][2], "男");
    EXPECT_EQ(j["rows"][1][0], "甲");  // 2024 after 立春: 甲辰
    EXPECT_EQ(j["pillars"]["year"], "甲辰");
    EXPECT_EQ(j["stars"].size(), 18u);
    EXPECT_EQ(j["stars"][0].get<std::string>().rfind("贵人-", 0), 0u);
    const auto& luck = j["luck"];
    EXPECT_EQ(luck["tabs"][0], "大运");
    EXPECT_EQ(luck["cycles"].size(), 10u);
    EXPECT_EQ(luck["years"].size(), luck["tabs"].size() - 1);
    int redCycles = 0;
    for (const auto& c : luck["cycles"]) {
        EXPECT_EQ(c["texts"].size(), 4u);
        redCycles += c["red"].get<bool>();
    }
    EXPECT_EQ(redCycles, 1);
    int redYears = 0;
    for (const auto& tab : luck["years"]) {
        for (const auto& row : tab) {
            if (row["red"].get<bool>()) {
                ++redYears;
                EXPECT_EQ(row["texts"][0], "2025年");
            }
        }
    }
    EXPECT_EQ(redYears, 1);
}

TEST(BaziCli, ClockTimePillarsAndTrueSolarTime) {
    const auto j = runJson({"--date", "2024-03-01 13:05", "--gender", "女", "--longitude", "116.4"});
    EXPECT_EQ(j["chartMoment"], "2024-03-01 12:51");
    const std::string siZhu = j["siZhu"];
    EXPECT_EQ(siZhu.substr(siZhu.size() - 3), "未") << siZhu;
    EXPECT_EQ(j["pillars"]["hour"].get<std::string>().substr(3), "午");
    EXPECT_EQ(j["rows"][0][2], "女");
    EXPECT_EQ(j["stars"][13].get<std::string>().rfind("地网-", 0), 0u);

    const auto off = runJson({"--date", "2024-03-01 08:00"});
    EXPECT_EQ(off["birthday"], "生日：2024-03-01 08:00 龙 ");
    EXPECT_EQ(off["chartMoment"], "2024-03-01 08:00");
    EXPECT_EQ(runJson({"--date", "2024-02-05 12:00"})["birthday"], "生日：2024-02-05 12:00 兔 ");
}

TEST(BaziCli, TextMarksRedRows) {
    const auto r = run({"--date", "1990-05-17 10:20", "--year", "2001"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("生日：1990-05-17 10:20 马 \n", 0), 0u) << r.out.substr(0, 80);
    std::istringstream lines(r.out);
    int marked = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("*", 0) == 0) {
            ++marked;
            // The cycle 1996–2005 and the year 2001.
            EXPECT_TRUE(line.find("1996年6岁") != std::string::npos || line.rfind("* 2001年", 0) == 0) << line;
        }
    }
    EXPECT_EQ(marked, 2) << "one cycle and one year row";
}

TEST(BaziCli, RegionLookupAndFallback) {
    const auto known =
        run({"--date", "2024-03-01 08:00", "--solar", "--city", "乌鲁木齐市", "--area", "天山区", "--json"});
    ASSERT_EQ(known.code, 0) << known.err;
    EXPECT_TRUE(known.err.empty()) << known.err;
    // 87.631986° E: (87.631986 − 120) × 4 = −129.47 min → −129.
    EXPECT_EQ(json::parse(known.out)["chartMoment"], "2024-03-01 05:51");

    const auto unknown =
        run({"--date", "2024-03-01 08:00", "--solar", "--city", "不存在市", "--area", "某区", "--json"});
    ASSERT_EQ(unknown.code, 0) << unknown.err;
    EXPECT_NE(unknown.err.find("116.3683244"), std::string::npos) << unknown.err;
    // (116.3683244 − 120) × 4 = −14.5 min → −14.
    EXPECT_EQ(json::parse(unknown.out)["chartMoment"], "2024-03-01 07:46");
}

TEST(BaziCli, RefusedInput) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"longitude above 180", {"--date", "2024-03-01 08:00", "--solar", "--longitude", "181"}, "-180~180"},
        {"longitude below -180", {"--date", "2024-03-01 08:00", "--longitude", "-180.5"}, "-180~180"},
        {"longitude not a number", {"--date", "2024-03-01 08:00", "--longitude", "abc"}, "经度必须为数字"},
        {"impossible date", {"--date", "2023-02-30 08:00"}, "2月没有30日"},
        {"malformed date", {"--date", "tomorrow"}, "无法识别"},
        {"24:00", {"--date", "2024-03-01 24:00"}, "小时"},
        {"gender", {"--date", "2024-03-01 08:00", "--gender", "M"}, "性别"},
        {"solar without a place", {"--date", "2024-03-01 08:00", "--solar"}, "出生地"},
        {"bad year", {"--date", "2024-03-01 08:00", "--year", "20x5"}, "--year"},
    };
    for (const auto& c : cases) {
        const auto r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.name;
    }
    // The edges of the range are accepted.
    EXPECT_EQ(run({"--date", "2024-03-01 08:00", "--longitude", "-180"}).code, 0);
    EXPECT_EQ(run({"--date", "2024-03-01 08:00", "--longitude", "180"}).code, 0);
}

TEST(BaziCli, SweepFromStandardInput) {
    const std::string input =
        "2024-03-01 08:00|男|116.4\n"
        "2023-02-30 08:00|女|\n"
        "\n"
        "2024-03-01 13:05|女|\r\n"
        "2024-03-01 08:00|X|120\n"
        "2024-03-01 08:00|男|200\n";
    const auto r = run({"--json", "--year", "2025"}, input);
    EXPECT_EQ(r.code, 2) << "some lines were refused";
    std::istringstream lines(r.out);
    std::vector<json> results;
    for (std::string line; std::getline(lines, line);) results.push_back(json::parse(line));
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0]["birthday"], "生日：2024-03-01 08:00 龙 2024-03-01 07:46");
    EXPECT_EQ(results[1]["input"], "2023-02-30 08:00|女|");
    EXPECT_NE(results[1]["error"].get<std::string>().find("没有30日"), std::string::npos);
    EXPECT_EQ(results[2]["birthday"], "生日：2024-03-01 13:05 龙 ");
    EXPECT_EQ(results[2]["rows"][0][2], "女");
    EXPECT_NE(results[3]["error"].get<std::string>().find("性别"), std::string::npos);
    EXPECT_NE(results[4]["error"].get<std::string>().find("-180~180"), std::string::npos);

    const auto clean = run({"--json"}, "2000-01-01 00:00|男|\n");
    EXPECT_EQ(clean.code, 0) << clean.err;
}

TEST(BaziCli, RelationsAsTheyAreShaped) {
    // 庚午 辛巳 壬午 乙巳.
    const auto j = runJson({"--date", "1990-05-17 10:20"});
    const json expected = json::parse(R"([
        {"type": "天干五合", "pillars": ["年", "时"], "stems": "庚乙", "element": "金"},
        {"type": "天干相冲", "pillars": ["月", "时"], "stems": "辛乙"},
        {"type": "地支自刑", "pillars": ["年", "日"], "branches": "午午"}
    ])");
    EXPECT_EQ(j["relations"], expected) << j["relations"].dump();
    EXPECT_EQ(j["luck"]["start"], "6年7个月10天起运，1996-12-27 交运");
    EXPECT_FALSE(j.contains("selectedLuck"));
    EXPECT_EQ(j["professional"]["columns"].size(), 4u);

    // The third cycle (甲申, 2016–2025) and the year 2020 (庚子) join as 大运 and 流年.
    const auto withLuck = runJson({"--date", "1990-05-17 10:20", "--luck", "3", "--year", "2020"});
    EXPECT_EQ(withLuck["selectedLuck"], "甲申");
    EXPECT_EQ(withLuck["selectedYear"], "庚子");
    const auto& relations = withLuck["relations"];
    EXPECT_EQ(relations.size(), 15u) << relations.dump();
    const json clash = {{"type", "地支六冲"}, {"pillars", {"年", "流年"}}, {"branches", "午子"}};
    const json half = {{"type", "地支半合"}, {"pillars", {"大运", "流年"}}, {"branches", "申子"}, {"element", "水"}};
    EXPECT_NE(std::find(relations.begin(), relations.end(), clash), relations.end()) << relations.dump();
    EXPECT_NE(std::find(relations.begin(), relations.end(), half), relations.end()) << relations.dump();
    EXPECT_EQ(withLuck["professional"]["columns"].back(), "流年");
    // A cycle alone adds 大运 only.
    const auto cycleOnly = runJson({"--date", "1990-05-17 10:20", "--luck", "3"});
    EXPECT_EQ(cycleOnly["professional"]["columns"].back(), "大运");
    for (const auto& r : cycleOnly["relations"]) {
        for (const auto& p : r["pillars"]) EXPECT_NE(p, "流年") << r.dump();
    }

    const auto text = run({"--date", "1990-05-17 10:20", "--luck", "3", "--year", "2020", "--pro"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("刑冲合会：庚乙合化金（年—时）、乙庚合化金（时—流年）、"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("[专业排盘]"), std::string::npos);
    EXPECT_NE(text.out.find("起运：6年7个月10天起运，1996-12-27 交运"), std::string::npos);
}

TEST(BaziCli, MonthsAndDaysOfAYear) {
    const auto j = runJson({"--date", "1990-05-17 10:20", "--year", "2024", "--months"});
    ASSERT_EQ(j["months"].size(), 12u);
    EXPECT_EQ(j["months"][0], json::parse(R"({"number": 1, "term": "立春", "start": "2024-02-04 16:27",
                                               "pillar": "丙寅", "god": "正财", "nayin": "炉中火"})"));
    EXPECT_EQ(j["months"][11]["term"], "小寒");
    EXPECT_EQ(j["months"][11]["start"].get<std::string>().substr(0, 4), "2025");

    const auto d = runJson({"--date", "1990-05-17 10:20", "--year", "2024", "--month", "1", "--days"});
    EXPECT_EQ(d["month"]["pillar"], "丙寅");
    ASSERT_EQ(d["days"].size(), 30u);  // 2024-02-04 .. 2024-03-04 (惊蛰 on 03-05)
    EXPECT_EQ(d["days"][0],
              json::parse(R"({"date": "2024-02-04", "pillar": "戊戌", "god": "七杀", "nayin": "平地木"})"));
    EXPECT_EQ(d["days"].back()["date"], "2024-03-04");
    EXPECT_FALSE(d.contains("months"));

    const auto text = run({"--date", "1990-05-17 10:20", "--year", "2024", "--months"});
    EXPECT_NE(text.out.find("寅月  立春 2024-02-04 16:27  丙寅"), std::string::npos) << text.out;
}

TEST(BaziCli, RefusedSelections) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"luck beyond ten", {"--date", "1990-05-17 10:20", "--luck", "11"}, "--luck 必须是1至10"},
        {"luck zero", {"--date", "1990-05-17 10:20", "--luck", "0"}, "--luck 必须是1至10"},
        {"year outside the cycle", {"--date", "1990-05-17 10:20", "--luck", "3", "--year", "2030"}, "不在第3步大运"},
        {"month without days", {"--date", "1990-05-17 10:20", "--month", "3"}, "--days"},
        {"days without a month", {"--date", "1990-05-17 10:20", "--days"}, "--month"},
        {"month 13", {"--date", "1990-05-17 10:20", "--month", "13", "--days"}, "--month 必须是1至12"},
        {"months and a month", {"--date", "1990-05-17 10:20", "--months", "--month", "2", "--days"}, "只能选其一"},
        {"months of the last year", {"--date", "1990-05-17 10:20", "--year", "2200", "--months"}, "2200年"},
    };
    for (const auto& c : cases) {
        const auto r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.name;
    }
}
