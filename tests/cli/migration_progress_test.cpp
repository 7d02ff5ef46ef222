// A command that opens a database of an older schema migrates it, and says
// how far the migration's fact pass is on standard error, in Chinese, a line
// for every tenth of the way; the answer on standard output is unchanged. A
// database of the current schema opens without a word.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <sstream>

#include "../store/store_test_util.h"
#include "cli_test_util.h"
#include "store/database_client.h"

using namespace tarnel;

namespace {

struct MigrationCli : ::testing::Test {
    TempDir dir;
    store::DataPaths paths = store::resolveDataPaths(dir.path / "data");

    /// The current database with `n` six-line records, taken back to version 5.
    void writeOldDatabase(int n) {
        {
            const auto db = store::openCurrentDatabase(paths);
            std::vector<store::Liuyao> records;
            for (int i = 0; i < n; ++i) {
                store::Liuyao::Fields l;
                l.question = "旧" + std::to_string(i);
                l.zhuaGua = "乾为天";
                l.yaoList = std::vector<store::YaoType>(6, store::YaoType::shaoyang);
                records.emplace_back(std::move(l));
            }
            db->store(records);
        }
        SQLite::Database raw(store::databaseFile(paths, store::getCurrentDBName(paths)).string(),
                             SQLite::OPEN_READWRITE);
        dropVersion6Tables(raw);
    }

    CliResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", (dir.path / "data").string()});
        return runTarnelCli(args);
    }
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

TEST_F(MigrationCli, AnOlderDatabaseSaysHowFarItsMigrationIs) {
    writeOldDatabase(1000);
    EXPECT_TRUE(store::currentDatabaseNeedsMigration(paths));
    const auto r = run({"records", "count", "--kind", "liuyao"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1000\n");
    const auto lines = linesOf(r.err);
    // 256, 512, 768 and 1000 of 1000 records, each in a tenth of its own.
    ASSERT_EQ(lines.size(), 4U) << r.err;
    EXPECT_EQ(lines.front(), "正在升级数据库：已为 256/1000 条记录建立盘面索引（25%）");
    EXPECT_EQ(lines.back(), "正在升级数据库：已为 1000/1000 条记录建立盘面索引（100%）");
    EXPECT_FALSE(store::currentDatabaseNeedsMigration(paths));

    // Migrated once: the next command says nothing.
    const auto again = run({"records", "count", "--kind", "liuyao"});
    EXPECT_EQ(again.out, "1000\n");
    EXPECT_EQ(again.err, "");
}

TEST_F(MigrationCli, DbInfoAndMergeSayItToo) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
    };
    for (const Row& row : {Row{"db info", {"db", "info"}}, Row{"db merge", {"db", "merge", "missing.sqlite"}}}) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(dir.path / "data");
        writeOldDatabase(300);
        const auto r = run(row.args);
        EXPECT_NE(r.err.find("正在升级数据库：已为 300/300 条记录建立盘面索引（100%）\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("正在升级数据库"), std::string::npos) << r.out;
    }
}

TEST_F(MigrationCli, ACurrentOrMissingDatabaseNeedsNoMigration) {
    EXPECT_FALSE(store::currentDatabaseNeedsMigration(paths)) << "no file yet";
    { const auto db = store::openCurrentDatabase(paths); }
    EXPECT_FALSE(store::currentDatabaseNeedsMigration(paths)) << "a new file is of the current schema";
    const auto r = run({"records", "count", "--kind", "bazi"});
    EXPECT_EQ(r.out, "0\n");
    EXPECT_EQ(r.err, "");
}
