// Undo through the command line: a clear, an import and a restore each keep
// a snapshot first; `db snapshots` lists them newest first and `db undo [N]`
// goes back to one through the checked restore, itself undoable.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli_test_util.h"
#include "io/backup.h"
#include "io/snapshots.h"
#include "store/database.h"
#include "store/database_client.h"
#include "support/temp_dir.h"

using namespace tarnel;
namespace fs = std::filesystem;

namespace {

CliResult run(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", dir.string()});
    return runTarnelCli(args);
}

std::int64_t qimenCount(const fs::path& dir) {
    const auto db = store::openCurrentDatabase(store::dataPathsIn(dir));
    return db->count(ChartKind::qimen);
}

TEST(CliSnapshots, ClearIsUndoneAndTheUndoIsKeptToo) {
    const tests::TempDir tmp;
    const auto& dir = tmp.path;
    {
        store::Database db(dir / "default.sqlite");
        for (int i = 0; i < 3; ++i) db.store(store::Qimen(100 + i).withQuestion("问" + std::to_string(i)));
    }
    EXPECT_NE(run(dir, {"db", "snapshots"}).out.find("还没有快照"), std::string::npos);
    const auto undoNothing = run(dir, {"db", "undo"});
    EXPECT_EQ(undoNothing.code, 2);

    ASSERT_EQ(run(dir, {"records", "clear", "--kind", "qimen", "--yes"}).code, 0);
    EXPECT_EQ(qimenCount(dir), 0);

    auto list = nlohmann::json::parse(run(dir, {"db", "snapshots", "--json"}).out);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["operation"], "清空奇门数据");
    EXPECT_NE(run(dir, {"db", "snapshots"}).out.find("1. 恢复到清空奇门数据之前（"), std::string::npos);

    const auto undo = run(dir, {"db", "undo"});
    ASSERT_EQ(undo.code, 0) << undo.err;
    EXPECT_NE(undo.out.find("已恢复到清空奇门数据之前"), std::string::npos) << undo.out;
    EXPECT_EQ(qimenCount(dir), 3);

    // The undo kept the emptied state first: it can be undone in turn.
    list = nlohmann::json::parse(run(dir, {"db", "snapshots", "--json"}).out);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["operation"], "恢复快照");
    ASSERT_EQ(run(dir, {"db", "undo", "1"}).code, 0);
    EXPECT_EQ(qimenCount(dir), 0);

    // Numbers that name no snapshot are refused.
    for (const char* bad : {"0", "x", "99"}) EXPECT_EQ(run(dir, {"db", "undo", bad}).code, 2) << bad;
}

TEST(CliSnapshots, OnlyTheLastTenAreKept) {
    const tests::TempDir tmp;
    store::Database db(tmp.path / "default.sqlite");
    for (int i = 0; i < 13; ++i) {
        db.store(store::Qimen(100 + i).withQuestion("问"));
        ASSERT_TRUE(io::takeSnapshot(db, io::kBeforeImport, 1'000'000 + i).ok());
    }
    const auto kept = io::listSnapshots(tmp.path);
    ASSERT_EQ(kept.size(), io::kSnapshotsKept);
    EXPECT_EQ(kept.front().takenAtMs, 1'000'012);  // newest first
    EXPECT_EQ(kept.back().takenAtMs, 1'000'003);
    // Each holds the records as they were when it was taken.
    store::Database newest(kept.front().file);
    EXPECT_EQ(newest.count(ChartKind::qimen), 13);
}

TEST(CliSnapshots, ARestoreKeepsTheReplacedDatabase) {
    const tests::TempDir tmp, elsewhere;
    const auto& dir = tmp.path;
    const auto backup = elsewhere.path / "b.sqlite";
    {
        store::Database other(elsewhere.path / "other.sqlite");
        other.store(store::Qimen(1).withQuestion("备份里的"));
        ASSERT_TRUE(io::backupDatabase(other, backup).ok());
        store::Database db(dir / "default.sqlite");
        for (int i = 0; i < 4; ++i) db.store(store::Qimen(100 + i).withQuestion("原来的"));
    }
    ASSERT_EQ(run(dir, {"db", "restore", backup.string()}).code, 0);
    EXPECT_EQ(qimenCount(dir), 1);
    const auto list = nlohmann::json::parse(run(dir, {"db", "snapshots", "--json"}).out);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["operation"], "导入备份");
    ASSERT_EQ(run(dir, {"db", "undo"}).code, 0);
    EXPECT_EQ(qimenCount(dir), 4);
}

}  // namespace
