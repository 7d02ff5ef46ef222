#include "io/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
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

IoError error(IoErrorKind kind, std::string message = {}) {
    if (message.empty()) message = kindMessage(kind);
    return {kind, std::move(message)};
}

// The files SQLite may keep beside a database file.
std::vector<fs::path> withCompanions(const fs::path& file) {
    const auto s = file.string();
    return {file, s + "-wal", s + "-shm", s + "-journal"};
}

// Removes a temporary file (with its companions) or folder unless released:
// every early return below leaves nothing behind.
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
        for (const auto& p : withCompanions(file_)) fs::remove_all(p, ec);
    }
    void release() { file_.clear(); }

private:
    fs::path file_;
};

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

// Copies the bytes of `from` into the new file `to`.
Result<void> copyBytes(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return error(IoErrorKind::Unreadable, "无法读取文件：" + from.string());
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) return error(IoErrorKind::WriteFailed, "导入失败：无法写入 " + to.string());
    std::vector<char> buf(1 << 16);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        if (in.bad()) return error(IoErrorKind::Unreadable, "无法读取文件：" + from.string());
        out.write(buf.data(), in.gcount());
        if (!out) return error(IoErrorKind::WriteFailed, "导入失败：无法写入 " + to.string());
    }
    out.close();
    if (!out) return error(IoErrorKind::WriteFailed, "导入失败：无法写入 " + to.string());
    return {};
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

IoErrorKind kindOf(store::StoreProblem problem) {
    switch (problem) {
    case store::StoreProblem::notDatabase: return IoErrorKind::BadFormat;
    case store::StoreProblem::damaged: return IoErrorKind::Damaged;
    case store::StoreProblem::foreign: return IoErrorKind::Foreign;
    case store::StoreProblem::newerSchema: return IoErrorKind::NewerSchema;
    case store::StoreProblem::other: break;
    }
    return IoErrorKind::WriteFailed;
}

}  // namespace

std::string suggestedBackupFileName(const store::DataPaths& paths) {
    return store::getCurrentDBName(paths) + store::kDatabaseExtension;
}

Result<void> backupDatabase(const store::Database& db, const fs::path& target) {
    if (target.empty() || !target.has_filename()) {
        return error(IoErrorKind::WriteFailed, "备份失败：没有指定文件名");
    }
    if (isOpenDatabaseFile(target, db.path())) return error(IoErrorKind::SameFile);
    // A new name, or a regular file to replace; never a folder, a device
    // (/dev/full would be replaced by the rename), a pipe or a link.
    std::error_code ec;
    const auto status = fs::symlink_status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        const std::string what = fs::is_directory(status) ? "是文件夹"
                                 : fs::is_symlink(status) ? "是链接"
                                                          : "不是普通文件";
        return error(IoErrorKind::BadTarget,
                     "备份失败：" + target.string() + " " + what + "，" + kindMessage(IoErrorKind::BadTarget));
    }
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) return error(IoErrorKind::WriteFailed, "备份失败：文件夹不存在：" + dir.string());

    // The snapshot is written under a temporary name beside the target, so the
    // final rename stays within one file system and is atomic.
    const fs::path tmp = dir / ("." + target.filename().string() + "." + store::randomSuffix() + ".part");
    TempFiles guard(tmp);
    try {
        db.backupTo(tmp);
    } catch (const std::exception& e) {
        return error(IoErrorKind::WriteFailed, std::string("备份失败：") + e.what());
    }
    if (!syncToDisk(tmp)) return error(IoErrorKind::WriteFailed, "备份失败：无法写入 " + dir.string());
    fs::rename(tmp, target, ec);
    if (ec) return error(IoErrorKind::WriteFailed, "备份失败：无法写入 " + target.string());
    guard.release();
    syncToDisk(dir, true);
    return {};
}

Result<void> checkDatabaseSource(const fs::path& source) {
    std::error_code ec;
    if (!endsWith(source.filename().string(), store::kDatabaseExtension)) return error(IoErrorKind::WrongExtension);
    if (!fs::is_regular_file(source, ec)) return error(IoErrorKind::Unreadable, "无法读取文件：" + source.string());

    // The header first, on the user's file itself: an empty or text file is
    // refused without copying anything.
    {
        std::ifstream in(source, std::ios::binary);
        if (!in) return error(IoErrorKind::Unreadable, "无法读取文件：" + source.string());
        std::array<char, kSqliteHeaderSize> header{};
        in.read(header.data(), header.size());
        if (static_cast<std::size_t>(in.gcount()) < header.size() ||
            std::memcmp(header.data(), kSqliteMagic.data(), kSqliteMagic.size()) != 0) {
            return error(IoErrorKind::BadFormat);
        }
    }

    return {};
}

Result<CheckedRecords> rebuildCheckedRecords(const fs::path& source, const fs::path& work, const store::Database* open,
                                             const RestoreProgress& progress, store::Database::CopyFacts facts) {
    std::error_code ec;
    const fs::path copy = work / "source.sqlite";
    if (open && isOpenDatabaseFile(source, open->path())) {
        // The open file: read through its connection, which sees its log.
        try {
            open->backupTo(copy);
        } catch (const std::exception& e) {
            return error(IoErrorKind::WriteFailed, std::string("导入失败：") + e.what());
        }
    } else {
        if (auto r = copyBytes(source, copy); !r) return r.error();
        // Commits still in the chosen file's log belong to it: a chart saved
        // before the program was killed is in the "-wal" alone.
        const fs::path log = source.string() + "-wal";
        if (fs::is_regular_file(log, ec) && fs::file_size(log, ec) > 0)
            if (auto r = copyBytes(log, copy.string() + "-wal"); !r) return r.error();
    }

    const fs::path rebuilt = work / "restored.sqlite";
    CheckedRecords restored;
    restored.file = rebuilt;
    try {
        const auto copied = store::Database::copyRecords(copy, rebuilt, progress, facts);
        restored.records = copied.rows;
        if (copied.logLeftOut) restored.note = "备份文件旁的日志文件（-wal）不属于它，未采用";
    } catch (const store::StoreError& e) {
        const auto kind = kindOf(e.problem());
        return error(kind, kind == IoErrorKind::WriteFailed ? std::string("导入失败：") + e.what() : kindMessage(kind));
    }
    return restored;
}

Result<Restored> restoreDatabase(const store::DataPaths& paths, const fs::path& source, std::int64_t nowMs,
                                 const store::Database* open, const RestoreProgress& progress,
                                 std::string_view operation) {
    if (auto checked = checkDatabaseSource(source); !checked) return checked.error();
    std::error_code ec;
    fs::create_directories(paths.documentsDir, ec);
    if (ec) return error(IoErrorKind::WriteFailed, "导入失败：无法创建数据目录 " + paths.documentsDir.string());
    // A hidden folder without the database extension: never taken for a
    // database, and the only place SQLite's lock files of the copy appear.
    const fs::path work = paths.documentsDir / (".restore-" + store::randomSuffix() + ".part");
    TempFiles guard(work);
    fs::create_directory(work, ec);
    if (ec) return error(IoErrorKind::WriteFailed, "导入失败：无法写入 " + paths.documentsDir.string());
    const auto checkedCopy = rebuildCheckedRecords(source, work, open, progress);
    if (!checkedCopy.ok()) return checkedCopy.error();
    const fs::path rebuilt = checkedCopy->file;
    Restored restored;
    restored.records = checkedCopy->records;
    restored.note = checkedCopy->note;
    if (!syncToDisk(rebuilt)) return error(IoErrorKind::WriteFailed, "导入失败：无法写入 " + rebuilt.string());
    // The state being replaced is kept first, so the restore can be undone.
    if (open) {
        if (auto kept = takeSnapshot(*open, operation); !kept) return kept.error();
    }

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
        if (::link(rebuilt.c_str(), file.c_str()) == 0) break;
        if (errno == EEXIST) continue;
        // A file system without hard links: the check above has to do.
        fs::rename(rebuilt, file, ec);
        if (ec) return error(IoErrorKind::WriteFailed, "导入失败：无法写入 " + file.string());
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
        return error(IoErrorKind::WriteFailed, std::string("导入失败：") + e.what());
    }
    restored.name = name;
    restored.file = file;
    return restored;
}

Result<Restored> restoreDatabase(const store::DataPaths& paths, const fs::path& source, const store::Database* open,
                                 const RestoreProgress& progress, std::string_view operation) {
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return restoreDatabase(paths, source, static_cast<std::int64_t>(now), open, progress, operation);
}

namespace {

// The identity of a record for a merge: what a practitioner would call "the
// same chart". Ids, creation instants and outcomes differ between two copies
// of one archive and are left out.
std::string duplicateKey(const store::Liuyao& r) {
    nlohmann::json lines = nlohmann::json::array();
    for (auto y : r.yaoList()) lines.push_back(std::string(store::yaoTypeName(y)));
    return nlohmann::json{r.date() ? r.date()->toIso() : "",
                          r.ganZhiDate().value_or(""),
                          r.question(),
                          lines,
                          r.summary().value_or(""),
                          r.tags().value_or(std::vector<std::string>{})}
        .dump();
}
std::string duplicateKey(const store::Bazi& r) {
    return nlohmann::json{r.date() ? r.date()->toIso() : "", r.name().value_or(""), r.siZhu().value_or(""),
                          r.summary().value_or(""), r.tags().value_or(std::vector<std::string>{})}
        .dump();
}
std::string duplicateKey(const store::Qimen& r) {
    return nlohmann::json{r.date() ? r.date()->toIso() : "", r.question().value_or(""), r.summary().value_or(""),
                          r.tags().value_or(std::vector<std::string>{})}
        .dump();
}

template <typename R>
std::vector<R> newRecords(const std::vector<R>& present, const std::vector<R>& incoming, std::int64_t& skipped) {
    std::set<std::string> keys;
    for (const auto& r : present) keys.insert(duplicateKey(r));
    std::vector<R> out;
    for (const auto& r : incoming) {
        if (keys.count(duplicateKey(r))) {
            ++skipped;
            continue;
        }
        out.push_back(r.withId(store::kAutoIncrement));
    }
    return out;
}

}  // namespace

/// Thrown from a progress callback when the user stops a merge; it unwinds
/// through the copy and the store's transaction, which roll back.
struct MergeStopped {};

Result<Merged> mergeDatabase(const store::DataPaths& paths, store::Database& current, const fs::path& source,
                             const MergeProgress& progress) {
    if (auto checked = checkDatabaseSource(source); !checked) return checked.error();
    if (isOpenDatabaseFile(source, current.path())) return error(IoErrorKind::SameFile);
    std::error_code ec;
    fs::create_directories(paths.documentsDir, ec);
    const fs::path work = paths.documentsDir / (".merge-" + store::randomSuffix() + ".part");
    TempFiles guard(work);
    fs::create_directory(work, ec);
    if (ec) return error(IoErrorKind::WriteFailed, "合并失败：无法写入 " + paths.documentsDir.string());
    // Progress in one measure: the checked copy's rows are the first half,
    // the records stored the second (scaled to the same length, so the
    // figure never goes back when the new records turn out fewer).
    std::int64_t half = 0;
    const auto tell = [&](std::int64_t done) {
        if (progress && !progress(done, 2 * half)) throw MergeStopped{};
    };
    std::optional<Snapshot> snapshot;
    try {
        const auto checkedCopy = rebuildCheckedRecords(
            source, work, nullptr,
            [&](std::int64_t done, std::int64_t total) {
                half = std::max<std::int64_t>(total, 1);
                tell(std::min(done, half));
            },
            store::Database::CopyFacts::leaveOut);
        if (!checkedCopy.ok()) return checkedCopy.error();
        half = std::max<std::int64_t>(checkedCopy->records, 1);
        tell(half);
        Merged merged;
        merged.note = checkedCopy->note;
        std::vector<store::Liuyao> liuyao;
        std::vector<store::Bazi> bazi;
        std::vector<store::Qimen> qimen;
        {
            // The copy has no facts of its own (CopyFacts::leaveOut) and is
            // only read here, so no fact is worked out for it.
            const store::Database other(checkedCopy->file);
            store::RecordQuery oldestFirst;
            oldestFirst.order = {{store::SortField::createdAt, false}};
            liuyao = newRecords(current.queryLiuyao(oldestFirst), other.queryLiuyao(oldestFirst), merged.skipped[0]);
            bazi = newRecords(current.queryBazi(oldestFirst), other.queryBazi(oldestFirst), merged.skipped[1]);
            qimen = newRecords(current.queryQimen(oldestFirst), other.queryQimen(oldestFirst), merged.skipped[2]);
        }
        merged.added[0] = static_cast<std::int64_t>(liuyao.size());
        merged.added[1] = static_cast<std::int64_t>(bazi.size());
        merged.added[2] = static_cast<std::int64_t>(qimen.size());
        if (!liuyao.empty() || !bazi.empty() || !qimen.empty()) {
            // The state before is kept, so the merge can be undone.
            auto kept = takeSnapshot(current, kBeforeMergeOperation);
            if (!kept) return kept.error();
            snapshot = *kept;
            current.storeTogether(liuyao, bazi, qimen, [&](std::int64_t done, std::int64_t total) {
                tell(half + (total > 0 ? done * half / total : half));
            });
        }
        // Committed: from here on the merge stands, whatever the answer.
        if (progress) progress(2 * half, 2 * half);
        return merged;
    } catch (const MergeStopped&) {
        // The transaction rolled back: the snapshot of a state that did not
        // change would only lengthen the list.
        if (snapshot) fs::remove(snapshot->file, ec);
        return error(IoErrorKind::Cancelled, "已取消合并，没有并入任何记录");
    } catch (const std::exception& e) {
        return error(IoErrorKind::WriteFailed, std::string("合并失败：") + e.what());
    }
}

}  // namespace tarnel::io
