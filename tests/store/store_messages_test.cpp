// What SQLite reports in English reaches the user as a Chinese sentence that
// says what to do.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/database.h"

using namespace tarnel::store;

namespace {

// Walks a table of SQLite result codes and English details through sqliteMessage, with no database
// opened, and checks each returned text both for an expected Chinese fragment and for leftover
// English.
TEST(StoreMessages, SqliteFailuresAreSaidInChinese) {
    struct Row {
        const char* name;
        // May be an extended code: SQLITE_IOERR_WRITE is 778, that is 10 (SQLITE_IOERR) + 3 * 256.
        int code;
        const char* detail;
        const char* says;
    };
    // The last three rows share SQLITE_ERROR, so only the detail text can tell them apart.
    const Row rows[] = {
        {"Locked", SQLITE_BUSY, "database is locked", "正被另一个程序写入"},
        {"LockedTable", SQLITE_LOCKED, "database table is locked", "请等它完成后再试"},
        {"DiskFull", SQLITE_FULL, "database or disk is full", "磁盘已满"},
        {"IoErrorAfterFull", SQLITE_IOERR_WRITE, "disk I/O error", "读写数据库文件时出错"},
        {"IoErrorOnRead", SQLITE_IOERR_READ, "disk I/O error", "请检查磁盘"},
        {"ReadOnly", SQLITE_READONLY, "attempt to write a readonly database", "不可写入"},
        {"PageDamage", SQLITE_CORRUPT, "database disk image is malformed", "数据库文件已损坏"},
        {"NoSuchTable", SQLITE_ERROR, "no such table: Liuyao", "缺少本程序需要的数据表"},
        {"AlreadyExists", SQLITE_ERROR, "table Liuyao already exists", "数据表已存在"},
        {"Other", SQLITE_ERROR, "near \"x\": syntax error", "数据库操作失败"},
    };
    for (const auto& r : rows) {
        const auto text = sqliteMessage(r.code, r.detail);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the row's name
        // shows which one failed.
        EXPECT_NE(text.find(r.says), std::string::npos) << r.name << ": " << text;
        // No English sentence of SQLite's own is passed on.
        EXPECT_EQ(text.find(r.detail), std::string::npos) << r.name << ": " << text;
        // Catches partial leftovers that the whole-detail search misses, such as "disk" alone; the
        // match is case-sensitive.
        for (const char* word : {"database", "table", "disk", "error"})
            EXPECT_EQ(text.find(word), std::string::npos) << r.name << ": " << text;
    }
}

}  // namespace
