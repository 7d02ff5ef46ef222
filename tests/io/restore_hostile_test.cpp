// Restore and open under hostile database files: a file's own schema objects
// never run, commits still in a chosen file's log come along, a log that
// belongs to another database is set aside, and a backup never replaces
// anything but a regular file.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "../store/store_test_util.h"
#include "io/backup.h"
#include "store/database.h"
#include "store/database_client.h"

using namespace tarnel;
using namespace tarnel::store;
using tarnel::io::IoErrorKind;
namespace fs = std::filesystem;

namespace {

void fill(Database& db, const std::string& tag, int perKind) { fillEveryKind(db, tag, perKind); }

struct Counts {
    std::int64_t liuyao, bazi, qimen;
    bool operator==(const Counts&) const = default;
};
Counts countsOf(const Database& db) {
    return {db.count(ChartKind::liuyao), db.count(ChartKind::bazi), db.count(ChartKind::qimen)};
}

std::vector<std::string> objectNames(const fs::path& file, const char* type) {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db, "SELECT name FROM sqlite_master WHERE type = ?1 ORDER BY name");
    st.bind(1, type);
    std::vector<std::string> out;
    while (st.executeStep()) out.push_back(st.getColumn(0).getString());
    return out;
}

/// A sound backup of our own with `perKind` records of each kind.
fs::path goodBackup(const fs::path& dir, const std::string& tag = "好", int perKind = 3) {
    TempDir src;
    Database db(src.path / "x.sqlite");
    fill(db, tag, perKind);
    const fs::path target = dir / (tag + ".sqlite");
    EXPECT_TRUE(io::backupDatabase(db, target).ok());
    return target;
}

/// Adds SQL of the file's own to a database file.
void addToFile(const fs::path& file, const std::string& sql) {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    db.exec(sql);
}

struct Home {
    TempDir dir;
    DataPaths paths = dataPathsIn(dir.path);
    std::unique_ptr<Database> db = openCurrentDatabase(paths);
};

struct ForeignObjectRow {
    const char* name;
    const char* sql;
};

TEST(RestoreHostile, TheFilesOwnSchemaObjectsStayBehind) {
    const ForeignObjectRow rows[] = {
        {"TriggerThatEmptiesOtherKinds",
         "CREATE TRIGGER wipe AFTER INSERT ON Qimen BEGIN DELETE FROM Liuyao; DELETE FROM Bazi; END"},
        {"RaiseTriggerWithTheFilesText",
         "CREATE TRIGGER shout BEFORE INSERT ON Qimen BEGIN SELECT RAISE(ABORT, 'text from the file'); END"},
        {"ViewAndExtraTable",
         "CREATE TABLE extra(x); INSERT INTO extra VALUES (1); CREATE VIEW v AS SELECT * FROM Liuyao"},
        {"ExtraColumnAndIndex", "ALTER TABLE Qimen ADD COLUMN payload TEXT; CREATE INDEX theirs ON Qimen(payload)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Home home;
        TempDir out;
        const auto file = goodBackup(out.path);
        addToFile(file, row.sql);

        const auto r = io::restoreDatabase(home.paths, file, 5000, home.db.get());
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(r->records, 9);
        // Only our own objects are in the restored file.
        EXPECT_TRUE(objectNames(r->file, "trigger").empty());
        EXPECT_TRUE(objectNames(r->file, "view").empty());
        EXPECT_EQ(objectNames(r->file, "table"),
                  (std::vector<std::string>{"Bazi", "BaziFact", "FactPending", "FactText", "Liuyao", "LiuyaoFact",
                                            "Qimen", "QimenFact", "Setting", "sqlite_sequence"}));

        home.db = openCurrentDatabase(home.paths);
        ASSERT_EQ(home.db->path(), r->file);
        EXPECT_EQ(countsOf(*home.db), (Counts{3, 3, 3}));
        // The next Qimen save stores, and nothing else is lost with it.
        home.db->store(Qimen(2000).withQuestion("新"));
        EXPECT_EQ(countsOf(*home.db), (Counts{3, 3, 4}));
    }
}

TEST(OpenHostile, AFileWithObjectsOfItsOwnIsNotOpened) {
    const ForeignObjectRow rows[] = {
        {"Trigger", "CREATE TRIGGER wipe AFTER INSERT ON Qimen BEGIN DELETE FROM Liuyao; END"},
        {"View", "CREATE VIEW v AS SELECT * FROM Liuyao"},
        {"ExtraTable", "CREATE TABLE extra(x)"},
        {"IndexWithAnotherDefinition", "DROP INDEX Qimen_date; CREATE INDEX Qimen_date ON Qimen(date, question)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const auto file = goodBackup(dir.path);
        addToFile(file, row.sql);
        try {
            Database db(file);
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.problem(), StoreProblem::foreign);
            EXPECT_NE(std::string(e.what()).find("不属于本程序"), std::string::npos) << e.what();
        }
        // The file is as it was: its records can still be restored.
        SQLite::Database raw(file.string(), SQLite::OPEN_READONLY);
        EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM Liuyao").getInt(), 3);
    }
    // Our own file, and one missing only an index of ours, open.
    TempDir dir;
    const auto file = goodBackup(dir.path);
    addToFile(file, "DROP INDEX Liuyao_tags");
    EXPECT_NO_THROW(Database{file});
}

/// The files of a database as a killed program leaves them: committed
/// records still in the "-wal", never checkpointed. The main file and its
/// log are copied while the connection is open.
void killedCopy(const fs::path& dir, const std::string& name, const std::string& tag, int perKind,
                const fs::path& into) {
    Database db(dir / (name + ".sqlite"));
    fill(db, tag, perKind);
    ASSERT_GT(fs::file_size(db.path().string() + "-wal"), 0u);
    fs::copy_file(db.path(), into, fs::copy_options::overwrite_existing);
    fs::copy_file(db.path().string() + "-wal", into.string() + "-wal", fs::copy_options::overwrite_existing);
}

TEST(RestoreHostile, CommitsStillInTheChosenFilesLogComeAlong) {
    Home home;
    TempDir work, out;
    const auto source = out.path / "killed.sqlite";
    killedCopy(work.path, "a", "未写回", 4, source);
    // The premise: the main file alone holds none of them.
    {
        TempDir bare;
        fs::copy_file(source, bare.path / "bare.sqlite");
        Database alone(bare.path / "bare.sqlite");
        EXPECT_EQ(countsOf(alone), (Counts{0, 0, 0}));
    }
    const auto r = io::restoreDatabase(home.paths, source, 5000, home.db.get());
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_TRUE(r->note.empty());
    Database restored(r->file);
    EXPECT_EQ(countsOf(restored), (Counts{4, 4, 4}));
    // The user's files are left as they were: no lock files appear beside them.
    EXPECT_FALSE(fs::exists(source.string() + "-shm"));
}

TEST(OpenHostile, ALogOfAnotherDatabaseIsSetAsideAndTheFileOpensAsItIs) {
    TempDir home, other;
    const auto file = home.path / "default.sqlite";
    {
        Database own(file);
        fill(own, "自己的", 5);
    }  // closed cleanly: the main file holds everything, no log
    ASSERT_FALSE(fs::exists(file.string() + "-wal"));
    // A log left by another database of the same program and layout.
    const auto foreign = other.path / "copy.sqlite";
    killedCopy(other.path, "b", "别人的", 7, foreign);
    fs::copy_file(foreign.string() + "-wal", file.string() + "-wal");

    Database db(file);
    EXPECT_EQ(countsOf(db), (Counts{5, 5, 5}));
    EXPECT_EQ(db.queryQimen({}).front().question().value_or("").rfind("自己的", 0), 0u);
    ASSERT_EQ(db.openNotices().size(), 1u);
    EXPECT_NE(db.openNotices()[0].find("不属于这个数据库"), std::string::npos) << db.openNotices()[0];
    // Kept, not deleted.
    int setAside = 0;
    for (const auto& e : fs::directory_iterator(home.path))
        if (e.path().filename().string().find("-wal.set-aside-") != std::string::npos) ++setAside;
    EXPECT_EQ(setAside, 1);
}

TEST(OpenHostile, ItsOwnLogAfterAKillIsApplied) {
    TempDir home, keep;
    const auto file = home.path / "default.sqlite";
    const auto saved = keep.path / "default.sqlite";
    killedCopy(home.path, "live", "崩溃前", 3, saved);
    fs::copy_file(saved, file);
    fs::copy_file(saved.string() + "-wal", file.string() + "-wal");
    Database db(file);
    EXPECT_EQ(countsOf(db), (Counts{3, 3, 3}));
    EXPECT_TRUE(db.openNotices().empty());
}

TEST(BackupHostile, OnlyARegularFileOrANewNameIsATarget) {
    Home home;
    fill(*home.db, "备", 1);
    TempDir out;
    const auto folder = out.path / "folder";
    fs::create_directory(folder);
    const auto fifo = out.path / "pipe.sqlite";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto aim = out.path / "aim.sqlite";
    { std::ofstream(aim) << "keep"; }
    const auto link = out.path / "link.sqlite";
    fs::create_symlink(aim, link);
    struct Row {
        const char* name;
        fs::path target;
    };
    const Row refused[] = {{"Folder", folder}, {"Fifo", fifo}, {"Symlink", link}, {"Device", "/dev/null"}};
    for (const auto& row : refused) {
        const auto r = io::backupDatabase(*home.db, row.target);
        ASSERT_FALSE(r.ok()) << row.name;
        EXPECT_EQ(r.error().kind, IoErrorKind::BadTarget) << row.name;
        EXPECT_TRUE(r.error().isRefusal()) << row.name;
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // A regular file is replaced, a new name made.
    EXPECT_TRUE(io::backupDatabase(*home.db, aim).ok());
    EXPECT_TRUE(io::backupDatabase(*home.db, out.path / "new.sqlite").ok());
    EXPECT_EQ(countsOf(Database(aim)), (Counts{1, 1, 1}));
}

}  // namespace
