#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_test_util.h"
#include "store/database.h"
#include "store/database_client.h"
#include "support/temp_dir.h"

namespace {

struct RecordsCli : ::testing::Test {
    tarnel::tests::TempDir dir{"tarnel-records"};

    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.str(), "records"});
        return runTarnelCli(args);
    }
    std::vector<nlohmann::json> listJson(std::vector<std::string> args) {
        args.insert(args.begin(), {"list", "--json"});
        const auto r = run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        std::vector<nlohmann::json> rows;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) rows.push_back(nlohmann::json::parse(line));
        return rows;
    }
};

}  // namespace

TEST_F(RecordsCli, AddListSearchAndRanges) {
    ASSERT_EQ(
        run({"add", "--kind", "qimen", "--date", "2024-05-01 10:00", "--question", "问财运", "--tags", "工作,50%_off"})
            .code,
        0);
    ASSERT_EQ(run({"add", "--kind", "qimen", "--date", "2024-06-01 23:30", "--question", "Job"}).code, 0);

    auto all = listJson({"--kind", "qimen"});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["question"], "Job");  // newest first
    EXPECT_EQ(listJson({"--kind", "qimen", "--oldest-first"})[0]["question"], "问财运");

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> questions;
    };
    const Case cases[] = {
        {{"--search", "%_"}, {"问财运"}},  // wildcards are plain characters
        {{"--search", "job"}, {}},  // case-sensitive
        {{"--search", "工作"}, {"问财运"}},  // a tag
        {{"--date-from", "2024-06-01", "--date-to", "2024-06-01"}, {"Job"}},
        {{"--date-from", "2024-05-02", "--date-to", "2024-05-31"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--kind", "qimen"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<std::string> got;
        for (const auto& row : listJson(args)) got.push_back(row["question"]);
        EXPECT_EQ(got, c.questions) << c.args[0] << " " << c.args[1];
    }
}

TEST_F(RecordsCli, BaziAndLiuyaoRecordsAreCompleted) {
    ASSERT_EQ(run({"add", "--kind", "bazi", "--name", "张三", "--gender", "女", "--date", "2024-02-05 10:00"}).code, 0);
    const auto bazi = listJson({"--kind", "bazi"}).at(0);
    EXPECT_EQ(bazi["siZhu"], "甲辰 丙寅 己亥 己巳");
    EXPECT_EQ(bazi["gender"], 0);

    ASSERT_EQ(run({"add", "--kind", "liuyao", "--lines", "012300", "--month", "丙寅", "--day", "甲子", "--question",
                   "能成否"})
                  .code,
              0);
    const auto liuyao = listJson({"--kind", "liuyao"}).at(0);
    EXPECT_EQ(liuyao["ganZhiDate"], "丙寅-甲子");
    EXPECT_EQ(liuyao["zhuaGua"], "解");
    EXPECT_EQ(liuyao["bianGua"], "中孚");
    EXPECT_TRUE(liuyao["date"].is_null());
    // A record cast from pillars has no date: a date range hides it.
    EXPECT_TRUE(listJson({"--kind", "liuyao", "--date-from", "2000-01-01", "--date-to", "2100-01-01"}).empty());
}

TEST_F(RecordsCli, AddCarriesTheBirthAndPlaceFieldsTheChartPagesKeep) {
    ASSERT_EQ(run({"add", "--kind", "bazi", "--name", "甲", "--date", "2024-02-05 10:00", "--hour-unknown"}).code, 0);
    ASSERT_EQ(run({"add", "--kind", "bazi", "--name", "乙", "--date", "2024-02-05 10:00", "--uncertainty", "30",
                   "--longitude", "87.6", "--region", "新疆 乌鲁木齐"})
                  .code,
              0);
    ASSERT_EQ(run({"add", "--kind", "qimen", "--date", "2024-05-01 10:00", "--question", "问", "--longitude", "121.5",
                   "--region", "上海"})
                  .code,
              0);
    const auto bazi = listJson({"--kind", "bazi", "--oldest-first"});
    ASSERT_EQ(bazi.size(), 2u);
    EXPECT_EQ(bazi[0]["siZhu"], "甲辰 丙寅 己亥");  // three pillars, as the chart page stores them
    EXPECT_EQ(bazi[0]["hourUnknown"], true);
    EXPECT_TRUE(bazi[0]["uncertainty"].is_null());
    EXPECT_EQ(bazi[1]["siZhu"], "甲辰 丙寅 己亥 己巳");  // the clock time, not true solar time
    EXPECT_EQ(bazi[1]["uncertainty"], 30);
    EXPECT_EQ(bazi[1]["isSolar"], true);
    EXPECT_EQ(bazi[1]["region"], "新疆 乌鲁木齐");
    const auto qimen = listJson({"--kind", "qimen"}).at(0);
    EXPECT_EQ(qimen["isSolar"], true);
    EXPECT_DOUBLE_EQ(qimen["longitude"].get<double>(), 121.5);
    EXPECT_EQ(qimen["region"], "上海");

    const std::vector<std::vector<std::string>> refused = {
        {"--uncertainty", "0"},
        {"--uncertainty", "721"},
        {"--uncertainty", "30分"},
        {"--uncertainty", "30", "--hour-unknown"},
    };
    for (auto args : refused) {
        args.insert(args.begin(), {"add", "--kind", "bazi", "--name", "丙", "--date", "2024-02-05 10:00"});
        const auto r = run(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_NE(r.err.find("错误"), std::string::npos) << r.err;
    }
    EXPECT_EQ(run({"add", "--kind", "qimen", "--date", "2024-05-01 10:00", "--question", "q", "--longitude", "东经"}).code,
              2);
    EXPECT_EQ(run({"count", "--kind", "bazi"}).out, "2\n");
}

TEST_F(RecordsCli, RemoveClearCountAndRefusals) {
    run({"add", "--kind", "qimen", "--date", "2024-05-01 10:00", "--question", "a"});
    run({"add", "--kind", "qimen", "--date", "2024-05-01 10:00", "--question", "b"});
    const auto id = listJson({"--kind", "qimen"}).at(0)["id"].get<std::int64_t>();
    EXPECT_EQ(run({"remove", "--kind", "qimen", "--id", std::to_string(id)}).code, 0);
    EXPECT_EQ(run({"count", "--kind", "qimen"}).out, "1\n");
    EXPECT_EQ(run({"clear", "--kind", "qimen"}).code, 2);  // needs --yes
    EXPECT_EQ(run({"count", "--kind", "qimen"}).out, "1\n");
    EXPECT_EQ(run({"clear", "--kind", "qimen", "--yes"}).code, 0);
    EXPECT_EQ(run({"count", "--kind", "qimen"}).out, "0\n");

    const std::vector<std::vector<std::string>> refused = {
        {"list", "--kind", "tarot"},
        {"add", "--kind", "qimen", "--date", "2023-02-30 10:00", "--question", "q"},
        {"add", "--kind", "qimen", "--date", "2201-01-01 10:00", "--question", "q"},
        {"add", "--kind", "qimen", "--date", "2024-01-01 10:00"},
        {"add", "--kind", "bazi", "--name", "x", "--gender", "M", "--date", "2024-01-01 10:00"},
        {"add", "--kind", "bazi", "--name", "x", "--date", "2024-01-01 10:00", "--longitude", "200"},
        {"add", "--kind", "liuyao", "--lines", "41", "--date", "2024-01-01 10:00", "--question", "q"},
        {"add", "--kind", "liuyao", "--lines", "012300", "--month", "X", "--day", "甲子", "--question", "q"},
        {"remove", "--kind", "qimen", "--id", "abc"},
        {"list", "--kind", "qimen", "--date-from", "2024-02-01"},
    };
    for (const auto& args : refused) {
        const auto r = run(args);
        EXPECT_EQ(r.code, 2) << args[0] << " " << args.back();
        EXPECT_NE(r.err.find("错误"), std::string::npos) << r.err;
    }
}

TEST_F(RecordsCli, OptionWithoutValueAndStoredInvalidUtf8) {
    // "--question" followed by another option has no value: refused, nothing stored.
    const auto r = run({"add", "--kind", "qimen", "--date", "2024-05-01 10:00", "--question", "--tags", "a"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("缺少 --question"), std::string::npos) << r.err;
    EXPECT_EQ(run({"count", "--kind", "qimen"}).out, "0\n");
    // Bytes that are not UTF-8 are refused at the door now; a record an older
    // release stored with them never breaks the JSON listing.
    const auto raw = run({"add", "--kind", "qimen", "--date", "2024-05-01 10:00", "--question", "\xff\xfe"});
    EXPECT_NE(raw.code, 0);
    EXPECT_NE(raw.err.find("不是UTF-8"), std::string::npos) << raw.err;
    {
        const auto paths = tarnel::store::resolveDataPaths(dir.path);
        SQLite::Database db(tarnel::store::databaseFile(paths, "default").string(), SQLite::OPEN_READWRITE);
        db.exec(
            "INSERT INTO Qimen (createdAt, date, question) VALUES (1, '2024-05-01T10:00:00', CAST(x'fffe' AS TEXT))");
    }
    const auto list = run({"list", "--kind", "qimen", "--json"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_NO_THROW(nlohmann::json::parse(list.out));
}

TEST_F(RecordsCli, DatabaseIsClosedOnExitSoTheMainFileAloneHoldsEveryRecord) {
    // A write-ahead log left beside the file would hold the latest saves; a user
    // copying only the .sqlite file would lose them.
    ASSERT_EQ(run({"add", "--kind", "qimen", "--date", "2024-05-01 10:00", "--question", "一"}).code, 0);
    ASSERT_EQ(run({"add", "--kind", "bazi", "--name", "张三", "--gender", "男", "--date", "1990-05-17 10:20"}).code, 0);
    ASSERT_EQ(
        run({"add", "--kind", "liuyao", "--lines", "012300", "--month", "寅", "--day", "甲子", "--question", "二"})
            .code,
        0);
    const auto paths = tarnel::store::resolveDataPaths(dir.path);
    const auto file = tarnel::store::databaseFile(paths, tarnel::store::getCurrentDBName(paths));
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    for (const char* suffix : {"-wal", "-shm"}) {
        auto side = file;
        side += suffix;
        EXPECT_FALSE(std::filesystem::exists(side)) << side;
    }

    tarnel::tests::TempDir elsewhere{"tarnel-copy"};
    std::filesystem::copy_file(file, elsewhere / "copy.sqlite");
    tarnel::store::Database copy(elsewhere / "copy.sqlite");
    EXPECT_EQ(copy.count(tarnel::ChartKind::qimen), 1);
    EXPECT_EQ(copy.count(tarnel::ChartKind::bazi), 1);
    EXPECT_EQ(copy.count(tarnel::ChartKind::liuyao), 1);
}
