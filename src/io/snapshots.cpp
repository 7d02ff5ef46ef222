/*
 * Keeps a limited number of database copies in a folder beside the database, each named by its
 * time and the operation it precedes. takeSnapshot finds a free name, copies into a hidden file,
 * renames it, syncs the folder and then prunes what listSnapshots returns beyond the limit. The
 * file name is the only record of time and operation, so parse must match the way takeSnapshot
 * builds it.
 */
#include "io/snapshots.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>

#include "store/data_paths.h"
#include "store/database.h"

namespace tarnel::io {

namespace fs = std::filesystem;

namespace {

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "<ms>-<operation>.sqlite": the time first, so names sort by it.
std::optional<Snapshot> parse(const fs::path& file) {
    // This also keeps unfinished copies out of the list, since their names end in ".part".
    if (file.extension() != store::kDatabaseExtension) return std::nullopt;
    const auto stem = file.stem().string();
    // The first dash separates, so an operation may hold dashes itself: "1700-a-b.sqlite" gives
    // 1700 and "a-b". A dash at the start leaves no digits and is refused.
    const auto dash = stem.find('-');
    if (dash == std::string::npos || dash == 0) return std::nullopt;
    std::int64_t ms = 0;
    const auto [end, ec] = std::from_chars(stem.data(), stem.data() + dash, ms);
    // The digits must reach right up to the dash: "12x-a" stops at the x and is refused, as is a
    // number too large for 64 bits.
    if (ec != std::errc() || end != stem.data() + dash) return std::nullopt;
    return Snapshot{file, stem.substr(dash + 1), ms};
}

// The folder's entries to disk: a rename into it survives a crash only then.
bool syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

void removeWithCompanions(const fs::path& file) {
    // Errors are dropped on purpose of cleanup: a companion is often absent, and callers are not
    // told about a file that could not be removed.
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix, ec);
}

}  // namespace

std::string beforeClearing(int kind) {
    static const char* names[] = {"清空六爻数据", "清空八字数据", "清空奇门数据"};
    return kind >= 0 && kind < 3 ? names[kind] : "清空数据";
}

Result<Snapshot> takeSnapshot(const store::Database& db, std::string_view operation) {
    return takeSnapshot(db, operation, nowMs());
}

Result<Snapshot> takeSnapshot(const store::Database& db, std::string_view operation, std::int64_t now) {
    const fs::path documents = db.path().parent_path();
    const fs::path folder = documents / kSnapshotFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        return IoError{IoErrorKind::WriteFailed, "无法保存快照：无法创建文件夹 " + folder.string()};
    fs::path file;
    // A taken name moves the time on by one millisecond: if 1000 exists for this operation, 1001
    // is tried. now follows, so the returned Snapshot agrees with its file name.
    for (std::int64_t ms = now;; ++ms) {
        file = folder / (std::to_string(ms) + "-" + std::string(operation) + store::kDatabaseExtension);
        if (!fs::exists(file, ec)) {
            now = ms;
            break;
        }
    }
    // Written under a hidden name and renamed, so a list never shows a half
    // copy. The operation after it changes the store as soon as this returns,
    // so the copy is on disk (backupTo syncs it) and so is its name (the
    // folder synced after the rename) before that.
    const fs::path part = folder / ("." + file.filename().string() + ".part");
    try {
        // Clears leftovers of an interrupted copy under the same name before writing.
        removeWithCompanions(part);
        db.backupTo(part);
    } catch (const std::exception& e) {
        removeWithCompanions(part);
        return IoError{IoErrorKind::WriteFailed, std::string("无法保存快照：") + e.what()};
    }
    fs::rename(part, file, ec);
    if (ec) {
        removeWithCompanions(part);
        return IoError{IoErrorKind::WriteFailed, "无法保存快照：无法写入 " + file.string()};
    }
    if (!syncFolder(folder)) return IoError{IoErrorKind::WriteFailed, "无法保存快照：无法写入 " + folder.string()};
    auto all = listSnapshots(documents);
    // The list is newest first, so the tail holds the oldest. All operations share the one limit,
    // and pruning after the sync means a failed snapshot costs no older one.
    for (std::size_t i = kSnapshotsKept; i < all.size(); ++i) removeWithCompanions(all[i].file);
    return Snapshot{file, std::string(operation), now};
}

std::vector<Snapshot> listSnapshots(const fs::path& documentsDir) {
    std::vector<Snapshot> out;
    std::error_code ec;
    // A folder that does not exist sets ec, so the loop never starts and the list is empty.
    for (fs::directory_iterator it(documentsDir / kSnapshotFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (auto s = parse(it->path())) out.push_back(std::move(*s));
    }
    std::sort(out.begin(), out.end(), [](const Snapshot& a, const Snapshot& b) {
        // Equal times fall back to the path, which keeps the order the same from call to call.
        return a.takenAtMs != b.takenAtMs ? a.takenAtMs > b.takenAtMs : a.file > b.file;
    });
    return out;
}

std::string snapshotTime(const Snapshot& snapshot) {
    // Whole seconds are enough for display: 1999 ms becomes 1. The text is in the machine's local
    // time zone.
    const std::time_t secs = static_cast<std::time_t>(snapshot.takenAtMs / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    return when;
}

std::string snapshotText(const Snapshot& snapshot) {
    return snapshot.operation + "之前（" + snapshotTime(snapshot) + "）";
}

}  // namespace tarnel::io
