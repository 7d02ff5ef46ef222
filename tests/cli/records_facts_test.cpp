// tarnel-cli records list --fact (every fact must hold) and records facts.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_test_util.h"
#include "support/temp_dir.h"

namespace {

// Runs the records commands in-process against a throwaway archive and checks how charts are found
// by the facts they hold. Each test starts from the three bazi records SetUp adds through the same
// command line. The names helper turns a list of facts into repeated --fact options and reads the
// names back in the order printed, so the expected lists fix the order too.
struct FactsCli : ::testing::Test {
    tarnel::tests::TempDir dir{"tarnel-facts"};

    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.str(), "records"});
        return runTarnelCli(args);
    }
    // Etc/GMT-8 means UTC+8, as these zone names reverse the sign, and it has no summer time,
    // which Asia/Shanghai kept in 1990. 甲 goes in first and so gets id 1, which the facts test
    // relies on.
    void SetUp() override {
        // 庚午 辛巳 壬午 乙巳 and, the same day at 03:00, 庚午 辛巳 壬午 壬寅;
        // 1990-06-10, another day, falls in the 壬午 month.
        for (const auto& [name, date] : std::vector<std::pair<std::string, std::string>>{
                 {"甲", "1990-05-17 10:20"}, {"乙", "1990-05-17 03:00"}, {"丙", "1990-06-10 10:20"}})
            ASSERT_EQ(run({"add", "--kind", "bazi", "--name", name, "--date", date, "--zone", "Etc/GMT-8"}).code, 0);
    }
    std::vector<std::string> names(std::vector<std::string> facts) {
        std::vector<std::string> args = {"list", "--kind", "bazi", "--json"};
        for (auto& f : facts) args.insert(args.end(), {"--fact", f});
        const auto r = run(args);
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(r.code, 0) << r.err;
        std::vector<std::string> out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) out.push_back(nlohmann::json::parse(line)["name"]);
        return out;
    }
};

}  // namespace

TEST_F(FactsCli, EveryFactMustHold) {
    // Blanks and a full-width ＝ still match. In the last row 甲 and 乙 hold one fact and 丙 the
    // other, so joining facts by "or" would list all three.
    const struct {
        const char* name;
        std::vector<std::string> facts;
        std::vector<std::string> names;
    } rows[] = {
        {"OneFact", {"日主=壬"}, {"乙", "甲"}},
        {"TwoFacts", {"日主=壬", "时柱=乙巳"}, {"甲"}},
        {"TypedLoosely", {" 月令 ＝ 巳 "}, {"乙", "甲"}},
        {"OtherMonth", {"月柱=壬午"}, {"丙"}},
        {"NeverTogether", {"月令=巳", "月令=午"}, {}},
    };
    for (const auto& row : rows) EXPECT_EQ(names(row.facts), row.names) << row.name;
}

TEST_F(FactsCli, AFactNoRecordHoldsIsNamed) {
    const auto r = run({"list", "--kind", "bazi", "--fact", "日元=壬"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("没有记录的盘面含有“日元=壬”"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("records facts --kind bazi"), std::string::npos) << r.err;
    // A fact that exists but not with the others: no hint, nothing is misspelt.
    EXPECT_EQ(run({"list", "--kind", "bazi", "--fact", "月令=巳", "--fact", "月令=午"}).err, "");
    const auto empty = run({"list", "--kind", "bazi", "--fact", " "});
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("--fact 需要一个盘面条件"), std::string::npos) << empty.err;
}

TEST_F(FactsCli, FactsListsWhatTheRecordsHold) {
    // 甲 and 乙 share a day and a month, hence 2 of the 3 records.
    const auto all = run({"facts", "--kind", "bazi"});
    ASSERT_EQ(all.code, 0) << all.err;
    EXPECT_NE(all.out.find("日主=壬  2\n"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("月令=巳  2\n"), std::string::npos) << all.out;
    const auto one = run({"facts", "--kind", "bazi", "--id", "1", "--json"});
    ASSERT_EQ(one.code, 0) << one.err;
    const auto j = nlohmann::json::parse(one.out);
    EXPECT_EQ(j["id"], 1);
    const auto facts = j["facts"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(facts.begin(), facts.end(), "时柱=乙巳"), facts.end()) << one.out;
}
