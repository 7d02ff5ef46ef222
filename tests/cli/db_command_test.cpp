/*
 * Drives the db subcommand in-process on throwaway folders and checks its output, its exit codes
 * and what it leaves on disk. The database cases fill archives through the store library, close
 * them, and then point the command at the same files with --data-dir. Restore is judged from
 * outside: a later info run and the stored current name must both agree with what it reported. The
 * last two cases cover top-level options and the help and refusal conventions shared by the
 * registered subcommands.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>
#include <map>

#include "cli_test_util.h"
#include "store/database.h"
#include "store/database_client.h"
#include "store/preferences.h"
#include "support/temp_dir.h"

namespace {
CliResult run(const std::vector<std::string>& args) { return runTarnelCli(args); }
}  // namespace

TEST(CliDb, InfoReportsFolderFileVersionAndCounts) {
    const tarnel::tests::TempDir tmp{"tarnel-cli"};
    const auto& dir = tmp.path;
    {
        // The inner scope closes this connection before the command opens the same file.
        tarnel::store::Database db(dir / "default.sqlite");
        db.store(tarnel::store::Qimen(1).withQuestion("问"));
    }
    const auto r = run({"--data-dir", dir.string(), "db", "info", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["database"], (dir / "default.sqlite").string());
    EXPECT_EQ(j["schemaVersion"], tarnel::store::Database::kSchemaVersion);
    EXPECT_EQ(j["counts"]["Qimen"], 1);
    // A kind without records must still be listed: a missing key would read as null, which does
    // not equal 0.
    EXPECT_EQ(j["counts"]["Bazi"], 0);

    const auto text = run({"--data-dir", dir.string(), "db", "info"});
    EXPECT_NE(text.out.find("奇门记录: 1"), std::string::npos) << text.out;
}

namespace {
namespace fs = std::filesystem;

// Maps each file name to its full bytes, so two snapshots are equal only if nothing was added,
// removed, renamed or altered between them.
std::map<std::string, std::string> folderState(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return out;
}

// Stores n distinct records: n = 3 gives Qimen(1) to Qimen(3) with questions 问0 to 问2. The
// database closes on return, leaving the file free for the command.
void storeQimen(const fs::path& file, int n) {
    tarnel::store::Database db(file);
    for (int i = 0; i < n; ++i) db.store(tarnel::store::Qimen(1 + i).withQuestion("问" + std::to_string(i)));
}
}  // namespace

TEST(CliDb, BackupThenRestoreElsewhereGivesEveryRecord) {
    const tarnel::tests::TempDir from{"tarnel-cli"}, to{"tarnel-cli"}, out{"tarnel-cli"};
    storeQimen(from.path / "default.sqlite", 3);
    const auto backup = out.path / "备份.sqlite";
    const auto b = run({"--data-dir", from.str(), "db", "backup", backup.string()});
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.out, "备份成功: " + backup.string() + "\n");

    // The target holds one record and the backup three, so the counts below tell the two archives
    // apart.
    storeQimen(to.path / "default.sqlite", 1);
    const auto r = run({"--data-dir", to.str(), "db", "restore", backup.string(), "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const std::string name = j["name"];
    EXPECT_EQ(name.size(), 13u);  // milliseconds since 1970, 13 digits until the year 2286
    EXPECT_EQ(j["database"], (to.path / (name + ".sqlite")).string());
    // No archive is named here, so info finds the restored one only if restore made it current.
    const auto info = nlohmann::json::parse(run({"--data-dir", to.str(), "db", "info", "--json"}).out);
    EXPECT_EQ(info["database"], (to.path / (name + ".sqlite")).string());
    EXPECT_EQ(info["counts"]["Qimen"], 3);
    // The earlier archive keeps its single record: restore adds a file beside it and does not
    // overwrite it.
    EXPECT_EQ(tarnel::store::Database(to.path / "default.sqlite").count(tarnel::ChartKind::qimen), 1);

    // Restoring again makes a second name and switches to it.
    const auto again = run({"--data-dir", to.str(), "db", "restore", backup.string(), "--json"});
    ASSERT_EQ(again.code, 0) << again.err;
    // Names come from the clock, yet two restores in quick succession must still differ.
    EXPECT_NE(nlohmann::json::parse(again.out)["name"], name);
    EXPECT_EQ(tarnel::store::getCurrentDBName(tarnel::store::dataPathsIn(to.path)),
              nlohmann::json::parse(again.out)["name"]);
}

TEST(CliDb, RefusedFilesChangeNothing) {
    // The refused files live in a folder of their own, so creating them does not disturb the
    // snapshots of home.
    const tarnel::tests::TempDir home{"tarnel-cli"}, chosen{"tarnel-cli"};
    storeQimen(home.path / "default.sqlite", 2);
    struct Row {
        const char* file;
        std::string bytes;
        const char* message;
    };
    // The last two rows have the same bytes but different messages, so the file name is judged
    // before the content. 300 bytes is longer than an SQLite header, so that text is not refused
    // merely for being short.
    const Row rows[] = {
        {"empty.sqlite", "", "错误: 不是有效的数据库文件\n"},
        {"text.sqlite", std::string(300, 'x'), "错误: 不是有效的数据库文件\n"},
        {"backup.db", std::string(300, 'x'), "错误: 请选择.sqlite格式的文件\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        // The temporary stream is destroyed at the end of this statement, which flushes the bytes
        // before the command reads them.
        std::ofstream(chosen.path / row.file, std::ios::binary) << row.bytes;
        const auto before = folderState(home.path);
        const auto r = run({"--data-dir", home.str(), "db", "restore", (chosen.path / row.file).string()});
        EXPECT_EQ(r.code, tarnel::cli::kExitBadInput);
        EXPECT_EQ(r.err, row.message);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(folderState(home.path), before);
    }
    // A newer schema, through the same check.
    const auto newer = chosen.path / "newer.sqlite";
    // Starts from a genuine archive, so the version number set below is the only reason left to
    // refuse it.
    storeQimen(newer, 1);
    {
        SQLite::Database db(newer.string(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA user_version = 99");
    }
    const auto r = run({"--data-dir", home.str(), "db", "restore", newer.string()});
    EXPECT_EQ(r.code, tarnel::cli::kExitBadInput);
    EXPECT_EQ(r.err, "错误: 由更新版本的程序创建\n");
    EXPECT_EQ(tarnel::store::getCurrentDBName(tarnel::store::dataPathsIn(home.path)), "default");

    // A missing file argument is bad input; a folder that does not exist is a failed write.
    EXPECT_EQ(run({"--data-dir", home.str(), "db", "backup"}).code, tarnel::cli::kExitBadInput);
    const auto nowhere = run({"--data-dir", home.str(), "db", "backup", (chosen.path / "无" / "b.sqlite").string()});
    EXPECT_EQ(nowhere.code, tarnel::cli::kExitFailure);
    // rfind from position 0 can match only at the very start, so this is a prefix test that leaves
    // the rest of the message open.
    EXPECT_EQ(nowhere.err.rfind("错误: 备份失败", 0), 0u) << nowhere.err;
}

TEST(Cli, HelpVersionAndUnknownCommand) {
    EXPECT_NE(run({"--help"}).out.find("用法"), std::string::npos);
    EXPECT_EQ(run({"--version"}).out.rfind("tarnel-cli ", 0), 0u);
    const auto bad = run({"nosuch"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("未知的子命令"), std::string::npos);
    // Naming db without an action is refused with the same code as an unknown subcommand.
    EXPECT_EQ(run({"db"}).code, 2);
}

TEST(Cli, SubcommandHelpAndRefusedInputAreHandledOnce) {
    // Every subcommand answers --help and -h with its usage on standard output,
    // before any of its own checks, and refused input with "错误: …" and code 2.
    for (const auto& [name, command] : tarnel::cli::cliCommands()) {
        SCOPED_TRACE(name);
        // With an empty usage, a command that prints nothing would pass the comparison below.
        ASSERT_FALSE(command.usage.empty());
        for (const char* flag : {"--help", "-h"}) {
            const auto r = run({name, flag});
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(r.out, command.usage);
            EXPECT_TRUE(r.err.empty()) << r.err;
        }
    }
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is only the expected beginning of standard error. The liuyao row has a valid
    // date, so the missing --lines is its one fault.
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
