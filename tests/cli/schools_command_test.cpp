// tarnel-cli schools and --school on the chart subcommands, run in-process.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_test_util.h"

namespace {

using nlohmann::json;

TEST(SchoolsCommand, ListsEveryKeyWithItsDefault) {
    const auto r = runTarnelCli({"schools", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto list = json::parse(r.out);
    ASSERT_EQ(list.size(), 17u);
    EXPECT_EQ(list[0]["key"], "bazi.shishen");
    EXPECT_EQ(list[0]["title"], "八字十神");
    EXPECT_EQ(list[0]["default"], "table");
    EXPECT_EQ(list[0]["choices"][1], (json{{"value", "derived"}, {"name", "生克推算"}, {"default", false}}));
    for (const auto& key : list) {
        EXPECT_EQ(key["choices"][0]["value"], key["default"]) << key["key"];
        EXPECT_TRUE(key["choices"][0]["default"].get<bool>()) << key["key"];
        EXPECT_FALSE(key["changes"].get<std::string>().empty()) << key["key"];
    }

    const auto text = runTarnelCli({"schools"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("qimen.ju  奇门定局\n  chaibu  拆补（默认）\n  zhirun  置闰\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("bazi.zishi  子时换日\n  2300  23:00换日（默认）\n  0000  0:00换日\n"), std::string::npos)
        << text.out;

    const auto bad = runTarnelCli({"schools", "--all"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("不认识的参数“--all”"), std::string::npos) << bad.err;
}

TEST(SchoolOption, RefusedAssignmentsOnEveryChartCommand) {
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    const Row rows[] = {
        {{"bazi", "--date", "2024-03-01 10:00", "--school", "bazi.foo=table"}, "不认识的流派选项“bazi.foo”"},
        {{"qimen", "--date", "2024-03-01 10:00", "--school", "qimen.ju=fast"}, "流派选项 qimen.ju 没有“fast”这一项"},
        {{"liuyao", "--lines", "111111", "--month", "寅", "--day", "甲子", "--school", "liuyao.fushen"},
         "流派应写作“选项=取值”"},
        {{"calendar", "--date", "2024-03-01 10:00", "--school"}, "--school 需要“选项=取值”"},
        {{"bazi", "--date", "2024-03-01 10:00", "--school", "bazi.wuji=fire", "--school=bazi.wuji=water"},
         "流派选项 bazi.wuji 给了不止一次"},
    };
    for (const auto& row : rows) {
        const auto r = runTarnelCli(row.args);
        EXPECT_EQ(r.code, 2) << row.args[0] << ": " << r.out;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << row.args[0] << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(SchoolOption, DefaultOutputHasNoSchoolAndNamingDefaultsChangesNothing) {
    const std::vector<std::vector<std::string>> commands = {
        {"bazi", "--date", "2024-03-01 10:00", "--year", "2025", "--json"},
        {"qimen", "--date", "2024-12-26 03:30", "--json"},
        {"liuyao", "--lines", "211111", "--date", "2024-05-06 09:30", "--json"},
        {"calendar", "--date", "2024-03-01 10:00", "--luck", "--json"},
    };
    for (const auto& args : commands) {
        const auto plain = runTarnelCli(args);
        ASSERT_EQ(plain.code, 0) << args[0] << plain.err;
        EXPECT_FALSE(json::parse(plain.out).contains("school")) << args[0];
        auto withDefaults = args;
        for (const char* a : {"bazi.shishen=table", "qimen.gods=baihu", "liuyao.fushen=all", "bazi.zishi=2300"}) {
            withDefaults.push_back("--school");
            withDefaults.push_back(a);
        }
        const auto same = runTarnelCli(withDefaults);
        ASSERT_EQ(same.code, 0) << args[0] << same.err;
        EXPECT_EQ(same.out, plain.out) << args[0];
    }
}

TEST(SchoolOption, OnlyTheChoicesOfTheChartKindShow) {
    // A script may pass one set of choices to every subcommand: a chart shows
    // (and is changed by) only its own kind's.
    const std::vector<std::string> mixed = {"--school", "qimen.gods=gouchen",    "--school", "bazi.shishen=derived",
                                            "--school", "liuyao.fushen=missing", "--json"};
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), mixed.begin(), mixed.end());
        const auto r = runTarnelCli(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return json::parse(r.out);
    };
    EXPECT_EQ(with({"bazi", "--date", "2024-03-01 10:00", "--year", "2025"})["school"],
              (json{{"bazi.shishen", "derived"}}));
    EXPECT_EQ(with({"qimen", "--date", "2024-12-26 03:30"})["school"], (json{{"qimen.gods", "gouchen"}}));
    EXPECT_EQ(with({"liuyao", "--lines", "211111", "--month", "寅", "--day", "甲子"})["school"],
              (json{{"liuyao.fushen", "missing"}}));
    // The calendar shows the day boundary and the start of luck only.
    EXPECT_FALSE(with({"calendar", "--date", "2024-03-01 10:00"}).contains("school"));
}

TEST(SchoolOption, ChartsFollowTheChoiceAndSayWhichIsInEffect) {
    // qimen: a yang escape board with 白虎 in palace 2 and 玄武 in palace 7.
    const auto q = runTarnelCli({"qimen", "--date", "2024-12-26 03:30", "--school", "qimen.gods=gouchen", "--json"});
    ASSERT_EQ(q.code, 0) << q.err;
    const auto board = json::parse(q.out);
    EXPECT_EQ(board["palaces"]["2"]["god"], "勾陈");
    EXPECT_EQ(board["palaces"]["7"]["god"], "朱雀");
    EXPECT_EQ(board["school"], (json{{"qimen.gods", "gouchen"}}));
    const auto qText = runTarnelCli({"qimen", "--date", "2024-12-26 03:30", "--school=qimen.gods=gouchen"});
    ASSERT_EQ(qText.code, 0) << qText.err;
    EXPECT_NE(qText.out.find("流派：阳遁八神：勾陈朱雀\n"), std::string::npos) << qText.out;

    // liuyao: 天风姤 seeks only the missing 妻财.
    const auto l = runTarnelCli({"liuyao", "--lines", "211111", "--month", "寅", "--day", "甲子", "--school",
                                 "liuyao.fushen=missing", "--json"});
    ASSERT_EQ(l.code, 0) << l.err;
    const auto chart = json::parse(l.out);
    std::vector<std::string> hidden;
    for (const auto& row : chart["rows"]) hidden.push_back(row["hidden"]);
    EXPECT_EQ(hidden, (std::vector<std::string>{"", "", "", "", "妻财寅木", ""}));
    EXPECT_EQ(chart["school"], (json{{"liuyao.fushen", "missing"}}));

    // bazi: two keys at once; the palace row and the school both show.
    const auto b = runTarnelCli({"bazi", "--date", "1999-12-31 23:30", "--year", "2025", "--school", "bazi.zishi=0000",
                                 "--school", "bazi.minggong=classical", "--json"});
    ASSERT_EQ(b.code, 0) << b.err;
    const auto bazi = json::parse(b.out);
    EXPECT_EQ(bazi["pillars"]["day"], "丁巳");
    EXPECT_EQ(bazi["pillars"]["hour"], "壬子");
    EXPECT_EQ(bazi["siZhu"], "己卯 丙子 丁巳 壬子");
    EXPECT_EQ(bazi["school"], (json{{"bazi.minggong", "classical"}, {"bazi.zishi", "0000"}}));
    const auto house =
        json::parse(runTarnelCli({"bazi", "--date", "1999-12-31 23:30", "--year", "2025", "--json"}).out);
    EXPECT_EQ(house["pillars"]["day"], "戊午");

    // calendar: the day boundary and the minutes count of the start of luck.
    const auto c = runTarnelCli({"calendar", "--date", "1999-12-31 23:30", "--luck", "--school", "bazi.zishi=0000",
                                 "--school", "bazi.qiyun=minutes", "--json"});
    ASSERT_EQ(c.code, 0) << c.err;
    const auto cj = json::parse(c.out);
    EXPECT_EQ(cj["pillars"]["day"], "丁巳");
    EXPECT_EQ(cj["void"]["day"], "子丑");
    EXPECT_TRUE(cj["luck"]["male"].contains("startHours"));
    EXPECT_EQ(cj["school"], (json{{"bazi.zishi", "0000"}, {"bazi.qiyun", "minutes"}}));
    const auto cText = runTarnelCli({"calendar", "--date", "1999-12-31 23:30", "--school", "bazi.zishi=0000"});
    ASSERT_EQ(cText.code, 0) << cText.err;
    EXPECT_TRUE(cText.out.starts_with("流派：子时换日：0:00换日\n")) << cText.out;
    EXPECT_NE(cText.out.find("四柱：己卯 丙子 丁巳 壬子"), std::string::npos) << cText.out;
}

TEST(SchoolOption, QimenLeapMethodShowsItsRun) {
    // The day before 夏至 1598: 拆补 reads 芒种 (yang); the leap method already
    // serves 夏至 (its fu tou came nine days early) with the yin ju.
    const auto house = json::parse(runTarnelCli({"qimen", "--date", "1598-06-20 12:00", "--json"}).out);
    EXPECT_EQ(house["dunJu"], "阳遁3局");
    EXPECT_FALSE(house.contains("zhiRun"));
    const auto r = runTarnelCli({"qimen", "--date", "1598-06-20 12:00", "--school", "qimen.ju=zhirun", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto leap = json::parse(r.out);
    EXPECT_EQ(leap["dunJu"], "阴遁3局");
    EXPECT_EQ(leap["term"], "芒种");  // the term in force stays what it is
    EXPECT_EQ(leap["zhiRun"], (json{{"term", "夏至"},
                                    {"yuan", 1},
                                    {"leap", false},
                                    {"chaoShen", 9},
                                    {"text", "夏至中元"},
                                    {"alignment", "超神9日"}}));
    EXPECT_EQ(leap["school"], (json{{"qimen.ju", "zhirun"}}));
    const auto text = runTarnelCli({"qimen", "--date", "1598-06-20 12:00", "--school", "qimen.ju=zhirun"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("\n芒种  阴遁3局  置闰：夏至中元，超神9日\n"), std::string::npos) << text.out;
}

TEST(SchoolOption, SweepAppliesTheSchoolToEveryLine) {
    const auto r =
        runTarnelCli({"qimen", "--school", "qimen.gods=gouchen", "--json"}, "2024-12-26 03:30\n2024-06-29 11:30\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream in(r.out);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(json::parse(first)["palaces"]["2"]["god"], "勾陈");  // yang escape
    // 夏至, a yin escape: 白虎 and 玄武 stay.
    const auto yin = json::parse(second);
    std::set<std::string> gods;
    for (const auto& [palace, cell] : yin["palaces"].items()) gods.insert(cell["god"].get<std::string>());
    EXPECT_TRUE(gods.count("白虎") && gods.count("玄武") && !gods.count("勾陈"));
}

}  // namespace
