#include "io/backup.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include "../store/store_test_util.h"
#include "store/database.h"
#include "store/database_client.h"
#include "store/preferences.h"

using namespace tarnel;
using namespace tarnel::store;
using tarnel::io::IoErrorKind;

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every file of a folder with its size and a hash of its bytes: "nothing
// changed" means this is equal (and a failure prints something readable).
std::map<std::string, std::string> snapshotFolder(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const auto bytes = readBytes(e.path());
        out[e.path().filename().string()] =
            std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return out;
}

// A few records of every kind with a tag of their own, so a copy can be told
// from the original by its contents.
void fill(Database& db, const std::string& tag, int perKind) {
    fillEveryKind(db, tag, perKind);
    Setting s;
    s.key = "theme";
    s.intValue = 2;
    db.store(s);
}

std::vector<std::string> qimenQuestions(const Database& db) {
    std::vector<std::string> out;
    for (const auto& q : db.queryQimen({})) out.push_back(q.question().value_or(""));
    std::sort(out.begin(), out.end());
    return out;
}

struct Counts {
    std::int64_t liuyao, bazi, qimen;
    bool operator==(const Counts&) const = default;
};
Counts countsOf(const Database& db) {
    return {db.count(ChartKind::liuyao), db.count(ChartKind::bazi), db.count(ChartKind::qimen)};
}

// Counts of a database file read through a fresh connection that sees only
// what the file itself holds.
Counts countsInFile(const fs::path& file) {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    const auto n = [&](const char* table) -> std::int64_t {
        if (!db.tableExists(table)) return 0;
        return db.execAndGet(std::string("SELECT count(*) FROM ") + table).getInt64();
    };
    return {n("Liuyao"), n("Bazi"), n("Qimen")};
}

// One data folder with its current database open, as the app holds it.
struct Home {
    TempDir dir;
    DataPaths paths = dataPathsIn(dir.path);
    std::unique_ptr<Database> db = openCurrentDatabase(paths);
};

}  // namespace

TEST(Backup, SnapshotHoldsRecordsStillInTheWal) {
    Home home;
    fill(*home.db, "备份", 5);
    const fs::path main = home.db->path();

    // The premise: the records sit in the WAL, so the main file's bytes alone
    // (what a plain copy would take) miss them.
    ASSERT_GT(fs::file_size(main.string() + "-wal"), 0u);
    {
        TempDir bare;
        writeBytes(bare.path / "bare.sqlite", readBytes(main));
        ASSERT_EQ(countsInFile(bare.path / "bare.sqlite"), (Counts{0, 0, 0}));
    }
    TempDir out;

    const fs::path target = out.path / "备份 2024.sqlite";
    ASSERT_TRUE(io::backupDatabase(*home.db, target).ok()) << "backup failed";
    // A plain rollback-journal file (header bytes 18 and 19 are 1, not WAL's
    // 2), carried alone: nothing else was left in the folder.
    const auto bytes = readBytes(target);
    ASSERT_GE(bytes.size(), 100u);
    EXPECT_EQ(bytes[18], 1);
    EXPECT_EQ(bytes[19], 1);
    const auto files = snapshotFolder(out.path);
    EXPECT_EQ(files.size(), 1u);

    EXPECT_EQ(countsInFile(target), (Counts{5, 5, 5}));
    const Database copy(target);
    EXPECT_EQ(qimenQuestions(copy), qimenQuestions(*home.db));
    EXPECT_EQ(copy.findSetting("theme").value().intValue, 2);

    // The open connection goes on as before.
    home.db->store(Qimen(9).withQuestion("之后"));
    EXPECT_EQ(home.db->count(ChartKind::qimen), 6);
}

TEST(Backup, ReplacesAnOldBackupAndRefusesTheOpenFile) {
    Home home;
    fill(*home.db, "一", 2);
    TempDir out;
    const fs::path target = out.path / "b.sqlite";
    writeBytes(target, "旧的备份");
    ASSERT_TRUE(io::backupDatabase(*home.db, target).ok());
    EXPECT_EQ(countsInFile(target), (Counts{2, 2, 2}));

    // Backing up onto the open database or its WAL would wreck it.
    const auto before = snapshotFolder(home.dir.path);
    for (const fs::path& self :
         {home.db->path(), fs::path(home.db->path().string() + "-wal"), home.dir.path / "." / "default.sqlite"}) {
        const auto r = io::backupDatabase(*home.db, self);
        ASSERT_FALSE(r.ok()) << self;
        const auto& e = r.error();
        EXPECT_EQ(e.kind, IoErrorKind::SameFile);
        EXPECT_EQ(e.message, "不能覆盖正在使用的数据库文件");
        EXPECT_TRUE(e.isRefusal());
    }
    EXPECT_EQ(snapshotFolder(home.dir.path), before);

    // A folder that does not exist: a write failure, nothing created.
    const auto r = io::backupDatabase(*home.db, out.path / "无此目录" / "b.sqlite");
    ASSERT_FALSE(r.ok());
    const auto& e = r.error();
    EXPECT_EQ(e.kind, IoErrorKind::WriteFailed);
    EXPECT_FALSE(e.isRefusal());
    EXPECT_NE(e.message.find("备份失败"), std::string::npos) << e.message;
    EXPECT_FALSE(fs::exists(out.path / "无此目录"));
}

TEST(Restore, RoundTripSwitchesToTheCopyAndLeavesTheOldFile) {
    Home source;
    fill(*source.db, "源", 4);
    TempDir out;
    const fs::path backup = out.path / "备份.sqlite";
    ASSERT_TRUE(io::backupDatabase(*source.db, backup).ok());

    Home home;
    fill(*home.db, "本机", 1);
    const auto oldFile = home.db->path();
    const auto oldName = getCurrentDBName(home.paths);
    ASSERT_EQ(oldName, "default");

    const auto r = io::restoreDatabase(home.paths, backup, 1734567890123, home.db.get());
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->name, "1734567890123");
    EXPECT_EQ(r->file, home.dir.path / "1734567890123.sqlite");
    EXPECT_EQ(Preferences(home.paths.preferencesFile).getString(kDbNameKey), "1734567890123");
    EXPECT_EQ(getCurrentDBName(home.paths), "1734567890123");
    // A backup taken now is suggested under the new name.
    EXPECT_EQ(io::suggestedBackupFileName(home.paths), "1734567890123.sqlite");

    // The caller reopens: the restored records, every one of them.
    const auto reopened = openCurrentDatabase(home.paths);
    EXPECT_EQ(reopened->path(), r->file);
    EXPECT_EQ(countsOf(*reopened), (Counts{4, 4, 4}));
    EXPECT_EQ(qimenQuestions(*reopened), qimenQuestions(*source.db));
    EXPECT_EQ(reopened->findSetting("theme").value().intValue, 2);

    // The database used before is still there with its own record, and the
    // chosen backup file is unchanged and alone in its folder.
    home.db.reset();
    EXPECT_EQ(countsInFile(oldFile), (Counts{1, 1, 1}));
    EXPECT_EQ(snapshotFolder(out.path).size(), 1u);
    // No temporary file is left in the documents folder.
    for (const auto& [name, bytes] : snapshotFolder(home.dir.path)) {
        EXPECT_TRUE(name.starts_with("default.sqlite") || name.starts_with("1734567890123.sqlite") ||
                    name == "preferences.json")
            << name;
    }
}

TEST(Restore, SameBackupTwiceMakesTwoNamesAndSwitchesToTheSecond) {
    Home source;
    fill(*source.db, "源", 2);
    TempDir out;
    const fs::path backup = out.path / "b.sqlite";
    ASSERT_TRUE(io::backupDatabase(*source.db, backup).ok());

    struct Row {
        const char* name;
        std::int64_t first, second;
        const char* secondName;
    };
    // Within one millisecond the second restore takes the next free one.
    for (const Row row : {Row{"later", 1000, 2500, "2500"}, Row{"same millisecond", 1000, 1000, "1001"}}) {
        SCOPED_TRACE(row.name);
        Home home;
        const auto a = io::restoreDatabase(home.paths, backup, row.first, home.db.get());
        ASSERT_TRUE(a.ok());
        home.db = openCurrentDatabase(home.paths);
        home.db->store(Qimen(5).withQuestion("只在第一份"));
        const auto b = io::restoreDatabase(home.paths, backup, row.second, home.db.get());
        ASSERT_TRUE(b.ok());
        EXPECT_EQ(a->name, "1000");
        EXPECT_EQ(b->name, row.secondName);
        EXPECT_EQ(getCurrentDBName(home.paths), row.secondName);
        home.db = openCurrentDatabase(home.paths);
        EXPECT_EQ(home.db->count(ChartKind::qimen), 2);
        EXPECT_EQ(countsInFile(a->file).qimen, 3);  // the first copy kept its own change
    }
}

TEST(Restore, TheOpenFileItselfIsTakenWithItsWal) {
    Home home;
    fill(*home.db, "自身", 3);
    ASSERT_GT(fs::file_size(home.db->path().string() + "-wal"), 0u);
    const auto r = io::restoreDatabase(home.paths, home.db->path(), 42, home.db.get());
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(countsInFile(r->file), (Counts{3, 3, 3}));
}

namespace {

// Overwrites one whole page of a database file with bytes that are no page.
void scribblePage(const fs::path& file, std::int64_t page) {
    std::int64_t pageSize = 0;
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
        pageSize = db.execAndGet("PRAGMA page_size").getInt64();
    }
    auto bytes = readBytes(file);
    ASSERT_LE(page * pageSize, static_cast<std::int64_t>(bytes.size()));
    std::fill(bytes.begin() + (page - 1) * pageSize, bytes.begin() + page * pageSize, '\x5A');
    writeBytes(file, bytes);
}

// A sound backup of our own with some records, in `dir`.
fs::path goodBackup(const fs::path& dir, const std::string& fileName = "good.sqlite") {
    TempDir src;
    Database db(src.path / "x.sqlite");
    fill(db, "好", 30);
    const fs::path target = dir / fileName;
    EXPECT_TRUE(io::backupDatabase(db, target).ok());
    return target;
}

struct RefusalRow {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;
    IoErrorKind problem;
    const char* message;
};

}  // namespace

TEST(Restore, RefusedFilesChangeNothing) {
    const std::vector<RefusalRow> rows = {
        {"empty file",
         [](const fs::path& d) {
             writeBytes(d / "empty.sqlite", "");
             return d / "empty.sqlite";
         },
         IoErrorKind::BadFormat, "不是有效的数据库文件"},
        {"text file",
         [](const fs::path& d) {
             writeBytes(d / "notes.sqlite",
                        "这不是数据库。\nJust some text that is long enough to fill a header, "
                        "more than one hundred bytes of it, really, quite a lot of text.\n");
             return d / "notes.sqlite";
         },
         IoErrorKind::BadFormat, "不是有效的数据库文件"},
        {"cut inside the header",
         [](const fs::path& d) {
             const auto f = goodBackup(d, "cut.sqlite");
             writeBytes(f, readBytes(f).substr(0, 60));
             return f;
         },
         IoErrorKind::BadFormat, "不是有效的数据库文件"},
        {"truncated database",
         [](const fs::path& d) {
             const auto f = goodBackup(d, "half.sqlite");
             const auto bytes = readBytes(f);
             writeBytes(f, bytes.substr(0, bytes.size() / 2));
             return f;
         },
         IoErrorKind::Damaged, "数据库文件已损坏"},
        {"corrupted page",
         [](const fs::path& d) {
             const auto f = goodBackup(d, "bad.sqlite");
             std::int64_t root = 0;
             {
                 SQLite::Database db(f.string(), SQLite::OPEN_READONLY);
                 root = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'Qimen_question'").getInt64();
             }
             scribblePage(f, root);
             return f;
         },
         IoErrorKind::Damaged, "数据库文件已损坏"},
        {"foreign SQLite file",
         [](const fs::path& d) {
             SQLite::Database db((d / "other.sqlite").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, 'x')");
             return d / "other.sqlite";
         },
         IoErrorKind::Foreign, "不是本程序的数据库"},
        {"foreign tables with our names",
         [](const fs::path& d) {
             SQLite::Database db((d / "same-names.sqlite").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec(
                 "CREATE TABLE Liuyao (x); CREATE TABLE Bazi (x); CREATE TABLE Setting (x); "
                 "CREATE TABLE Qimen (x); PRAGMA user_version = 1");
             return d / "same-names.sqlite";
         },
         IoErrorKind::Foreign, "不是本程序的数据库"},
        {"newer schema",
         [](const fs::path& d) {
             const auto f = goodBackup(d, "newer.sqlite");
             SQLite::Database db(f.string(), SQLite::OPEN_READWRITE);
             db.exec("PRAGMA user_version = " + std::to_string(Database::kSchemaVersion + 1));
             return f;
         },
         IoErrorKind::NewerSchema, "由更新版本的程序创建"},
        {"wrong extension", [](const fs::path& d) { return goodBackup(d, "good.db"); }, IoErrorKind::WrongExtension,
         "请选择.sqlite格式的文件"},
        {"missing file", [](const fs::path& d) { return d / "gone.sqlite"; }, IoErrorKind::Unreadable, nullptr},
        {"folder",
         [](const fs::path& d) {
             fs::create_directories(d / "dir.sqlite");
             return d / "dir.sqlite";
         },
         IoErrorKind::Unreadable, nullptr},
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Home home;
        fill(*home.db, "本机", 2);
        // A name restored earlier is current, to see that it stays.
        {
            TempDir t;
            ASSERT_TRUE(io::restoreDatabase(home.paths, goodBackup(t.path), 77, home.db.get()).ok());
            home.db = openCurrentDatabase(home.paths);
            home.db->store(Qimen(1).withQuestion("当前"));
        }
        TempDir chosen;
        const fs::path file = row.make(chosen.path);
        const auto countsBefore = countsOf(*home.db);
        const auto chosenBefore = snapshotFolder(chosen.path);
        const auto homeBefore = snapshotFolder(home.dir.path);

        const auto r = io::restoreDatabase(home.paths, file, 5000, home.db.get());
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, row.problem) << r.error().message;
        if (row.message)
            EXPECT_EQ(r.error().message, row.message);
        else
            EXPECT_NE(r.error().message.find(file.filename().string()), std::string::npos) << r.error().message;
        EXPECT_TRUE(r.error().isRefusal());

        // Name, files (the database's and its WAL's bytes, the preferences, no
        // copy) and the chosen file are as they were; the connection works on.
        EXPECT_EQ(getCurrentDBName(home.paths), "77");
        EXPECT_EQ(snapshotFolder(home.dir.path), homeBefore);
        EXPECT_EQ(snapshotFolder(chosen.path), chosenBefore);
        EXPECT_EQ(countsOf(*home.db), countsBefore);
        home.db->store(Qimen(2).withQuestion("之后"));
        EXPECT_EQ(home.db->count(ChartKind::qimen), countsBefore.qimen + 1);
    }
}
