#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_test_util.h"
#include "store/database.h"
#include "support/temp_dir.h"

namespace {
CliResult run(const std::vector<std::string>& args) { return runTarnelCli(args); }
}  // namespace

TEST(CliDb, InfoReportsFolderFileVersionAndCounts) {
    const tarnel::tests::TempDir tmp{"tarnel-cli"};
    const auto& dir = tmp.path;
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
}

TEST(Cli, HelpVersionAndUnknownCommand) {
    EXPECT_NE(run({"--help"}).out.find("用法"), std::string::npos);
    EXPECT_EQ(run({"--version"}).out.rfind("tarnel-cli ", 0), 0u);
    const auto bad = run({"nosuch"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("未知的子命令"), std::string::npos);
    EXPECT_EQ(run({"db"}).code, 2);
}

TEST(Cli, SubcommandHelpAndRefusedInputAreHandledOnce) {
    // Every subcommand answers --help and -h with its usage on standard output,
    // before any of its own checks, and refused input with "错误: …" and code 2.
    for (const auto& [name, command] : tarnel::cli::cliCommands()) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(command.usage.empty());
        for (const char* flag : {"--help", "-h"}) {
            const auto r = run({name, flag});
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(r.out, command.usage);
            EXPECT_TRUE(r.err.empty()) << r.err;
        }
    }
    struct Row { std::vector<std::string> args; const char* message; };
    const Row rows[] = {
        {{"qimen", "--date", "2023-02-30 10:00"}, "错误: 日期无效：2023年2月没有30日"},
        {{"liuyao", "--date", "2024-05-06 09:30"}, "错误: 缺少 --lines"},
        {{"bazi", "--date", "2201-01-01 00:00"}, "错误: 日期超出历法范围"},
        {{"calendar", "--date", "2023-01-01 24:00"}, "错误: 时刻无效"},
        {{"records", "list", "--kind", "other"}, "错误: 未知的记录类别“other”"},
    };
    for (const auto& row : rows) {
        const auto r = run(row.args);
        EXPECT_EQ(r.code, tarnel::cli::kExitBadInput) << row.args[0];
        EXPECT_EQ(r.err.rfind(row.message, 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}
