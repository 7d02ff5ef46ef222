#include "io/backup.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "store/database.h"
#include "store/database_client.h"
#include "store/preferences.h"

namespace tarnel::io {

namespace fs = std::filesystem;

namespace {

// The first 16 bytes of every SQLite 3 database file, its "magic string".
constexpr std::array<char, 16> kSqliteMagic = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                               'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
// The database header is 100 bytes; a file cut inside it is no database.
constexpr std::size_t kSqliteHeaderSize = 100;

// The collections a database of ours holds, as in the store.
constexpr std::array<const char*, 4> kCollections = {"Liuyao", "Bazi", "Setting", "Qimen"};

BackupError error(BackupProblem problem, std::string message = {}) {
    if (message.empty()) message = problemMessage(problem);
    return {problem, std::move(message)};
}

// The files SQLite may keep beside a database file.
std::vector<fs::path> withCompanions(const fs::path& file) {
    const auto s = file.string();
    return {file, s + "-wal", s + "-shm", s + "-journal"};
}

// Removes a temporary database and its companions unless released: every early
// return below leaves nothing behind.
class TempFiles {
public:
    explicit TempFiles(fs::path file) : file_(std::move(file)) {}
    ~TempFiles() {
        if (!file_.empty()) removeAll();
    }
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;
    void removeAll() {
        std::error_code ec;
        for (const auto& p : withCompanions(file_)) fs::remove(p, ec);
    }
    void release() { file_.clear(); }

private:
    fs::path file_;
};

std::string randomSuffix() {
    std::random_device rd;
    std::uniform_int_distribution<unsigned> dist(0, 0xFFFFFF);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06x", dist(rd));
    return buf;
}

// fsync of a file or of a folder (so that a rename in it is on disk too).
bool syncToDisk(const fs::path& path, bool isDir = false) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (isDir ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// True when `target` names the open database or one of its companion files:
// replacing them under an open connection would wreck the database.
bool isOpenDatabaseFile(const fs::path& target, const fs::path& dbFile) {
    std::error_code ec;
    const auto canonicalTarget = fs::weakly_canonical(target, ec);
    for (const auto& p : withCompanions(dbFile)) {
        std::error_code eq;
        if (fs::equivalent(target, p, eq) && !eq) return true;
        std::error_code ce;
        const auto cp = fs::weakly_canonical(p, ce);
        if (!ec && !ce && cp == canonicalTarget) return true;
    }
    return false;
}

// Copies the open database `src` into a new file `dest` with the online backup
// API, then takes the copy out of WAL mode: the header bytes that select WAL
// come over from the source, and a WAL-mode file could not be opened from a
// read-only medium without its companions. Returns an error text or nothing.
std::optional<std::string> snapshot(sqlite3* src, const fs::path& dest) {
    sqlite3* out = nullptr;
    int rc = sqlite3_open_v2(dest.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::optional<std::string> failure;
    if (rc != SQLITE_OK) {
        failure = out ? sqlite3_errmsg(out) : sqlite3_errstr(rc);
    } else if (sqlite3_backup* b = sqlite3_backup_init(out, "main", src, "main"); !b) {
        failure = sqlite3_errmsg(out);
    } else {
        rc = sqlite3_backup_step(b, -1);
        const int finish = sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) failure = sqlite3_errstr(rc);
        else if (finish != SQLITE_OK) failure = sqlite3_errmsg(out);
        // The read makes the connection see the copied header (and so WAL
        // mode); only then does switching to DELETE rewrite it.
        else if (sqlite3_exec(out, "SELECT count(*) FROM sqlite_master; PRAGMA journal_mode = DELETE", nullptr,
                              nullptr, nullptr) != SQLITE_OK)
            failure = sqlite3_errmsg(out);
    }
    if (sqlite3_close(out) != SQLITE_OK && !failure) failure = "无法关闭备份文件";
    return failure;
}

// Copies the bytes of `from` into the new file `to`. Returns an error or nothing.
std::optional<BackupError> copyBytes(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return error(BackupProblem::unreadable, "无法读取文件：" + from.string());
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) return error(BackupProblem::writeFailed, "导入失败：无法写入 " + to.string());
    std::vector<char> buf(1 << 16);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        if (in.bad()) return error(BackupProblem::unreadable, "无法读取文件：" + from.string());
        out.write(buf.data(), in.gcount());
        if (!out) return error(BackupProblem::writeFailed, "导入失败：无法写入 " + to.string());
    }
    out.close();
    if (!out) return error(BackupProblem::writeFailed, "导入失败：无法写入 " + to.string());
    return std::nullopt;
}

// Looks at a private copy of the chosen file (never the user's own file, so
// that even SQLite's lock files appear only in our folder).
std::optional<BackupError> checkCopy(const fs::path& file) {
    try {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        // integrity_check reads every page and index; a damaged page, a file cut
        // short or a broken index shows here. One error row is enough to refuse.
        SQLite::Statement check(db, "PRAGMA integrity_check(1)");
        if (!check.executeStep() || check.getColumn(0).getString() != "ok") return error(BackupProblem::damaged);
        const int version = db.execAndGet("PRAGMA user_version").getInt();
        if (version > store::Database::kSchemaVersion) return error(BackupProblem::newerSchema);
        SQLite::Statement table(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        for (const char* name : kCollections) {
            table.reset();
            table.bind(1, name);
            table.executeStep();
            if (table.getColumn(0).getInt() == 0) return error(BackupProblem::foreign);
        }
        // Version 0 is a file our schema was never written to: the collections
        // came from somewhere else.
        if (version < 1) return error(BackupProblem::foreign);
    } catch (const SQLite::Exception& e) {
        if (e.getErrorCode() == SQLITE_NOTADB) return error(BackupProblem::notDatabase);
        return error(BackupProblem::damaged);
    }
    return std::nullopt;
}

std::vector<std::string> columnsOf(SQLite::Database& db, const char* table) {
    std::vector<std::string> out;
    SQLite::Statement st(db, "SELECT name FROM pragma_table_info(?) ORDER BY name");
    st.bind(1, table);
    while (st.executeStep()) out.push_back(st.getColumn(0).getString());
    return out;
}

// After the migration, the copy's collections hold every column ours do
// (tables of the same names from another program would not).
std::optional<BackupError> checkColumns(store::Database& copy) {
    store::Database fresh(":memory:");
    for (const char* name : kCollections) {
        const auto have = columnsOf(copy.connection(), name);
        for (const auto& c : columnsOf(fresh.connection(), name)) {
            if (!std::binary_search(have.begin(), have.end(), c)) return error(BackupProblem::foreign);
        }
    }
    return std::nullopt;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string problemMessage(BackupProblem problem) {
    switch (problem) {
        case BackupProblem::wrongExtension: return std::string("请选择") + store::kDatabaseExtension + "格式的文件";
        case BackupProblem::unreadable: return "无法读取文件";
        case BackupProblem::notDatabase: return "不是有效的数据库文件";
        case BackupProblem::damaged: return "数据库文件已损坏";
        case BackupProblem::foreign: return "不是本程序的数据库";
        case BackupProblem::newerSchema: return "由更新版本的程序创建";
        case BackupProblem::sameFile: return "不能覆盖正在使用的数据库文件";
        case BackupProblem::writeFailed: return "写入文件失败";
    }
    return "未知错误";
}

std::string suggestedBackupFileName(const store::DataPaths& paths) {
    return store::getCurrentDBName(paths) + store::kDatabaseExtension;
}

std::optional<BackupError> backupDatabase(const store::Database& db, const fs::path& target) {
    if (target.empty() || !target.has_filename()) {
        return error(BackupProblem::writeFailed, "备份失败：没有指定文件名");
    }
    if (isOpenDatabaseFile(target, db.path())) return error(BackupProblem::sameFile);
    std::error_code ec;
    if (fs::is_directory(target, ec)) return error(BackupProblem::writeFailed, "备份失败：" + target.string() + " 是文件夹");
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) return error(BackupProblem::writeFailed, "备份失败：文件夹不存在：" + dir.string());

    // The snapshot is written under a temporary name beside the target, so the
    // final rename stays within one file system and is atomic.
    const fs::path tmp = dir / ("." + target.filename().string() + "." + randomSuffix() + ".part");
    TempFiles guard(tmp);
    if (auto failure = snapshot(db.connection().getHandle(), tmp)) {
        return error(BackupProblem::writeFailed, "备份失败：" + *failure);
    }
    if (!syncToDisk(tmp)) return error(BackupProblem::writeFailed, "备份失败：无法写入 " + dir.string());
    fs::rename(tmp, target, ec);
    if (ec) return error(BackupProblem::writeFailed, "备份失败：无法写入 " + target.string());
    guard.release();
    syncToDisk(dir, true);
    return std::nullopt;
}

RestoreResult restoreDatabase(const store::DataPaths& paths, const fs::path& source, std::int64_t nowMs,
                              const store::Database* open) {
    const auto fail = [](BackupError e) {
        RestoreResult r;
        r.error = std::move(e);
        return r;
    };
    if (!endsWith(source.filename().string(), store::kDatabaseExtension)) {
        return fail(error(BackupProblem::wrongExtension));
    }
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return fail(error(BackupProblem::unreadable, "无法读取文件：" + source.string()));

    // The header first, on the user's file itself: an empty or text file is
    // refused without copying anything.
    {
        std::ifstream in(source, std::ios::binary);
        if (!in) return fail(error(BackupProblem::unreadable, "无法读取文件：" + source.string()));
        std::array<char, kSqliteHeaderSize> header{};
        in.read(header.data(), header.size());
        if (static_cast<std::size_t>(in.gcount()) < header.size() ||
            std::memcmp(header.data(), kSqliteMagic.data(), kSqliteMagic.size()) != 0) {
            return fail(error(BackupProblem::notDatabase));
        }
    }

    fs::create_directories(paths.documentsDir, ec);
    if (ec) return fail(error(BackupProblem::writeFailed, "导入失败：无法创建数据目录 " + paths.documentsDir.string()));
    // A hidden name without the database extension: never taken for a database.
    const fs::path tmp = paths.documentsDir / (".restore-" + randomSuffix() + ".part");
    TempFiles guard(tmp);

    if (open && isOpenDatabaseFile(source, open->path())) {
        // Restoring the open file: its main file alone may lack what is still
        // in its WAL, so take a snapshot through the connection instead.
        if (auto failure = snapshot(open->connection().getHandle(), tmp)) {
            return fail(error(BackupProblem::writeFailed, "导入失败：" + *failure));
        }
    } else if (auto e = copyBytes(source, tmp)) {
        return fail(*e);
    }
    if (auto e = checkCopy(tmp)) return fail(*e);

    // Migrate the copy (an older schema gains what this release adds), then
    // make sure the collections are really ours.
    try {
        store::Database copy(tmp);
        if (auto e = checkColumns(copy)) return fail(*e);
    } catch (const store::StoreError& e) {
        return fail(error(BackupProblem::writeFailed, std::string("导入失败：") + e.what()));
    }
    if (!syncToDisk(tmp)) return fail(error(BackupProblem::writeFailed, "导入失败：无法写入 " + tmp.string()));

    // Claim the first free millisecond name. link() fails when the name exists,
    // so a file that appeared meanwhile is never replaced.
    std::string name;
    fs::path file;
    for (std::int64_t n = nowMs;; ++n) {
        name = std::to_string(n);
        file = store::databaseFile(paths, name);
        bool taken = false;
        for (const auto& p : withCompanions(file)) taken = taken || fs::exists(p, ec);
        if (taken) continue;
        if (::link(tmp.c_str(), file.c_str()) == 0) break;
        if (errno == EEXIST) continue;
        // A file system without hard links: the check above has to do.
        fs::rename(tmp, file, ec);
        if (ec) return fail(error(BackupProblem::writeFailed, "导入失败：无法写入 " + file.string()));
        break;
    }
    guard.removeAll();
    guard.release();
    syncToDisk(paths.documentsDir, true);

    try {
        store::Preferences(paths.preferencesFile).setString(store::kDbNameKey, name);
    } catch (const std::exception& e) {
        // The name could not be stored: the copy would be an orphan.
        fs::remove(file, ec);
        return fail(error(BackupProblem::writeFailed, std::string("导入失败：") + e.what()));
    }
    RestoreResult r;
    r.name = name;
    r.file = file;
    return r;
}

RestoreResult restoreDatabase(const store::DataPaths& paths, const fs::path& source, const store::Database* open) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return restoreDatabase(paths, source, static_cast<std::int64_t>(now), open);
}

}  // namespace tarnel::io
