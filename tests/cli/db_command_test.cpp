#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "cli_test_util.h"
#include "store/database.h"

namespace {
CliResult run(const std::vector<std::string>& args) { return runTarnelCli(args); }
}  // namespace

TEST(CliDb, InfoReportsFolderFileVersionAndCounts) {
    const auto dir = std::filesystem::temp_directory_path() / ("tarnel-cli-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    {
        tarnel::store::Database db(dir / "default.sqlite");
        db.store(tarnel::store::Qimen(1).withQuestion("问"));
    }
    const auto r = run({"--data-dir", dir.string(), "db", "info", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["database"], (dir / "default.sqlite").string());
    EXPECT_EQ(j["schemaVersion"], 1);
    EXPECT_EQ(j["counts"]["Qimen"], 1);
    EXPECT_EQ(j["counts"]["Bazi"], 0);

    const auto text = run({"--data-dir", dir.string(), "db", "info"});
    EXPECT_NE(text.out.find("奇门记录: 1"), std::string::npos) << text.out;
    std::filesystem::remove_all(dir);
}

TEST(Cli, HelpVersionAndUnknownCommand) {
    EXPECT_NE(run({"--help"}).out.find("用法"), std::string::npos);
    EXPECT_EQ(run({"--version"}).out.rfind("tarnel-cli ", 0), 0u);
    const auto bad = run({"nosuch"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("未知的子命令"), std::string::npos);
    EXPECT_EQ(run({"db"}).code, 2);
}
