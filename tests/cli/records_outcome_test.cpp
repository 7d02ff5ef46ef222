// tarnel-cli records outcome and records stats: a reading's verdict is set
// from the command line, and the statistics of a small archive whose rates
// are known come out per kind, per school choice and per tag, every rate with
// the count it rests on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_test_util.h"
#include "store/database.h"
#include "store/database_client.h"
#include "support/temp_dir.h"

using namespace tarnel;

namespace {

struct OutcomeCli : ::testing::Test {
    tests::TempDir dir{"tarnel-outcome"};

    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.str(), "records"});
        return runTarnelCli(args);
    }
    std::unique_ptr<store::Database> open() { return store::openCurrentDatabase(store::resolveDataPaths(dir.path)); }
};

/// The counts object of the JSON output as one comparable row.
std::vector<long long> counts(const nlohmann::json& c) {
    return {c["records"].get<long long>(),  c["settled"].get<long long>(), c["应验"].get<long long>(),
            c["部分应验"].get<long long>(), c["不验"].get<long long>(),    c["hitRateOf"].get<long long>()};
}

}  // namespace

TEST_F(OutcomeCli, SetsTheVerdictWithItsDayAndNote) {
    std::int64_t id = 0;
    {
        auto db = open();
        id = db->store(store::Qimen(1).withQuestion("问"));
    }
    const auto idText = std::to_string(id);
    auto r = run({"outcome", idText, "--kind", "qimen", "--set", "应验", "--date", "2024-07-01", "--note", "成了"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, idText + "  应验  2024-07-01\n");
    {
        auto db = open();
        const auto o = db->qimenByIds({id}).at(0).outcome();
        EXPECT_EQ(o, (store::Outcome{"应验", CivilDateTime{2024, 7, 1}, std::string("成了")}));
    }
    // Without --date the day is today; the note stays unless changed.
    r = run({"outcome", idText, "--kind", "qimen", "--set", "不验", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const auto today = localNow();
    EXPECT_EQ(j["outcome"]["verdict"], "不验");
    const CivilDateTime todayDay{today.year, today.month, today.day};
    EXPECT_EQ(j["outcome"]["settledOn"], todayDay.toIso().substr(0, 10));
    EXPECT_EQ(j["outcome"]["note"], "成了");
    // Back to 未验: no settled day; an empty note clears the note.
    ASSERT_EQ(run({"outcome", idText, "--kind", "qimen", "--set", "未验", "--note", ""}).code, 0);
    EXPECT_EQ(open()->qimenByIds({id}).at(0).outcome(), store::Outcome{});
}

TEST_F(OutcomeCli, BadInputIsRefusedAndChangesNothing) {
    std::int64_t id = 0;
    {
        auto db = open();
        id = db->store(store::Bazi(1).withName("甲").withOutcome({"应验", CivilDateTime{2024, 1, 2}, std::nullopt}));
    }
    const auto idText = std::to_string(id);
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {"no verdict", {"outcome", idText, "--kind", "bazi"}, 2, "缺少 --set"},
        {"unknown verdict",
         {"outcome", idText, "--kind", "bazi", "--set", "灵"},
         2,
         "--set 应为 未验、应验、部分应验 或 不验"},
        {"day of an unsettled one",
         {"outcome", idText, "--kind", "bazi", "--set", "未验", "--date", "2024-01-01"},
         2,
         "未验的记录没有应验日期"},
        {"bad day",
         {"outcome", idText, "--kind", "bazi", "--set", "不验", "--date", "2024-13-01"},
         2,
         "--date 应为 YYYY-MM-DD"},
        {"note too long",
         {"outcome", idText, "--kind", "bazi", "--set", "不验", "--note", std::string(501, 'x')},
         2,
         "应验备注超过500个字"},
        {"no id", {"outcome", "--kind", "bazi", "--set", "不验"}, 2, "缺少记录编号"},
        {"unknown id", {"outcome", "999", "--kind", "bazi", "--set", "不验"}, 1, "八字记录中没有编号为 999 的记录"},
        {"wrong kind", {"outcome", idText, "--kind", "qimen", "--set", "不验"}, 1, "奇门记录中没有编号为"},
    };
    for (const auto& row : rows) {
        const auto r = run(row.args);
        EXPECT_EQ(r.code, row.code) << row.name;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << row.name << ": " << r.err;
    }
    EXPECT_EQ(open()->baziByIds({id}).at(0).outcome(),
              (store::Outcome{"应验", CivilDateTime{2024, 1, 2}, std::nullopt}));
}

TEST_F(OutcomeCli, StatsOfAnArchiveWhoseRatesAreKnown) {
    // Five Qimen readings: two under 置闰 (qimen.ju=zhirun), three under the
    // house's 拆补; tags 财运 on three, 出行 on two. Verdicts set through the
    // command line. One Four Pillars chart, never settled; no six-line record.
    struct Reading {
        const char* school;
        std::vector<std::string> tags;
        const char* verdict;
    };
    const Reading readings[] = {
        {"{}", {"财运"}, "应验"},
        {"{}", {"财运"}, "不验"},
        {R"({"qimen.ju":"zhirun"})", {"财运", "出行"}, "应验"},
        {R"({"qimen.ju":"zhirun"})", {"出行"}, "部分应验"},
        {"{}", {}, "未验"},
    };
    {
        auto db = open();
        db->store(store::Bazi(1).withName("甲"));
        for (const auto& r : readings) {
            const auto id = db->store(store::Qimen(2).withSchool(r.school).withTags(r.tags));
            ASSERT_EQ(run({"outcome", std::to_string(id), "--kind", "qimen", "--set", r.verdict}).code, 0);
        }
    }
    const auto r = run({"stats", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto all = nlohmann::json::parse(r.out);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["kind"], "liuyao");
    EXPECT_EQ(counts(all[0]["all"]), (std::vector<long long>{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(all[0]["all"]["hitRate"].is_null());
    EXPECT_EQ(counts(all[1]["all"]), (std::vector<long long>{1, 0, 0, 0, 0, 0}));

    const auto& q = all[2];
    ASSERT_EQ(q["kind"], "qimen");
    // records, settled, 应验, 部分应验, 不验, the count the rate rests on
    EXPECT_EQ(counts(q["all"]), (std::vector<long long>{5, 4, 2, 1, 1, 4}));
    EXPECT_DOUBLE_EQ(q["all"]["hitRate"].get<double>(), 0.5);
    // Only the key the readings differ on, both choices side by side.
    ASSERT_EQ(q["schools"].size(), 1u);
    const auto& ju = q["schools"][0];
    EXPECT_EQ(ju["key"], "qimen.ju");
    ASSERT_EQ(ju["choices"].size(), 2u);
    EXPECT_EQ(ju["choices"][0]["value"], "chaibu");
    EXPECT_EQ(counts(ju["choices"][0]["counts"]), (std::vector<long long>{3, 2, 1, 0, 1, 2}));
    EXPECT_EQ(ju["choices"][1]["value"], "zhirun");
    EXPECT_EQ(counts(ju["choices"][1]["counts"]), (std::vector<long long>{2, 2, 1, 1, 0, 2}));
    ASSERT_EQ(q["tags"].size(), 2u);
    EXPECT_EQ(q["tags"][0]["tag"], "财运");
    EXPECT_EQ(counts(q["tags"][0]["counts"]), (std::vector<long long>{3, 3, 2, 0, 1, 3}));
    EXPECT_NEAR(q["tags"][0]["counts"]["hitRate"].get<double>(), 2.0 / 3.0, 1e-12);
    EXPECT_EQ(q["tags"][1]["tag"], "出行");
    EXPECT_EQ(counts(q["tags"][1]["counts"]), (std::vector<long long>{2, 2, 1, 1, 0, 2}));

    // The text form gives each rate with its count, and says when there is none.
    const auto text = run({"stats", "--kind", "qimen"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("奇门  5 条记录，已验 4：应验 2，部分应验 1，不验 1；应验率 2/4（50%）"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("标签 财运：3 条记录，已验 3：应验 2，部分应验 0，不验 1；应验率 2/3（67%）"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("八字"), std::string::npos) << "--kind qimen shows Qimen alone";
    const auto bazi = run({"stats", "--kind", "bazi"});
    EXPECT_NE(bazi.out.find("应验率 —（0 条已验）"), std::string::npos) << bazi.out;

    // Listing by verdict.
    const auto hits = run({"list", "--kind", "qimen", "--outcome", "应验"});
    EXPECT_EQ(std::count(hits.out.begin(), hits.out.end(), '\n'), 2) << hits.out;
}
