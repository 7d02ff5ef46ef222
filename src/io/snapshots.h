#pragma once
// Undo for what cannot be undone otherwise: before a restore, the clearing of
// a kind and an import, the store is copied (SQLite's online backup, a
// consistent copy with what the log holds) into the folder "快照" beside the
// database file. The last ten are kept. Going back to one goes through the
// same checked path as any restore (io/backup.h), so a snapshot is judged
// like any other file and the state it replaces is itself kept first.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "io/io_error.h"

namespace tarnel::store {
class Database;
}

namespace tarnel::io {

/// The folder beside the database files.
inline constexpr const char* kSnapshotFolder = "快照";
/// How many snapshots are kept; the oldest beyond go.
inline constexpr std::size_t kSnapshotsKept = 10;

// The operations a snapshot is taken before, as the list names them.
inline constexpr const char* kBeforeRestore = "导入备份";
inline constexpr const char* kBeforeImport = "导入Excel";
inline constexpr const char* kBeforeUndo = "恢复快照";
/// "清空六爻数据", "清空八字数据", "清空奇门数据" by the kind's number (0, 1, 2).
std::string beforeClearing(int kind);

struct Snapshot {
    std::filesystem::path file;
    std::string operation;  ///< what came after it: "导入Excel", "清空六爻数据", …
    std::int64_t takenAtMs;  ///< when, UTC milliseconds
};

/// Copies the open database into "快照" beside it, named by the time and the
/// operation, and drops the oldest beyond kSnapshotsKept. Fails (and the
/// caller then does not go on) when the copy cannot be written.
Result<Snapshot> takeSnapshot(const store::Database& db, std::string_view operation);
/// The same at a given time (tests).
Result<Snapshot> takeSnapshot(const store::Database& db, std::string_view operation, std::int64_t nowMs);

/// The snapshots in `documentsDir`/快照, newest first.
std::vector<Snapshot> listSnapshots(const std::filesystem::path& documentsDir);

/// "导入Excel之前（2027-01-01 16:52:07）": the operation and the local time.
std::string snapshotText(const Snapshot& snapshot);
/// "2027-01-01 16:52:07": when it was taken, in local time.
std::string snapshotTime(const Snapshot& snapshot);

}  // namespace tarnel::io
