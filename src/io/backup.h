#pragma once
// Backing up the record database to a file the user chooses, and restoring
// such a file as the current database.
//
// The store runs SQLite in WAL mode: committed records may still sit in the
// "-wal" file beside the main file, so copying the main file's bytes can lose
// them. A backup is therefore taken through SQLite's online backup from the
// open connection (a consistent snapshot that includes the WAL), written to a
// temporary file beside the target, flushed to disk and only then renamed into
// place, so a crash or a full disk never leaves a half-written backup under the
// chosen name. The target is a new name or a regular file: never a folder, a
// device or a link.
//
// A restore never runs anything a file brings. The chosen file (with the
// "-wal" beside it, when there is one, so that commits still in it come along)
// is copied into a private folder and read there through SQLite, which folds
// the log in; a log that does not belong to the file is left out. Then the
// rows of our four collections are copied into a fresh database made by our
// own schema (store::Database::copyRecords): a trigger, view, virtual table or
// table of the file's own stays behind. Only that fresh file is placed in the
// documents folder under a new name and made current. A refused file leaves
// nothing behind and changes neither the current name nor the open database;
// the file used before a restore is never touched.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "io/io_error.h"
#include "io/snapshots.h"
#include "store/data_paths.h"
#include "store/database.h"

namespace tarnel::io {

/// Messages shown after success.
inline constexpr const char* kBackupDoneMessage = "备份成功";
inline constexpr const char* kRestoreDoneMessage = "导入成功";

/// The file name a backup is suggested under: the current database name +
/// ".sqlite".
std::string suggestedBackupFileName(const store::DataPaths& paths);

/// Writes a consistent snapshot of the open database to `target` (a new name,
/// or replacing a regular file there). The snapshot is an ordinary
/// rollback-journal database with no "-wal" file, so it can be carried alone.
/// Refuses a target that is the open database itself or not a regular file.
Result<void> backupDatabase(const store::Database& db, const std::filesystem::path& target);

struct Restored {
    std::string name;  ///< the new current database name
    std::filesystem::path file;  ///< documents folder / name + ".sqlite"
    std::int64_t records = 0;  ///< rows copied (the three kinds and the settings)
    /// The "-wal" beside the chosen file did not belong to it and was left out (Chinese note; empty otherwise).
    std::string note;
};

/// Called as a restore copies rows: rows done, rows in all.
using RestoreProgress = std::function<void(std::int64_t done, std::int64_t total)>;

/// Checks `source` and, when it is sound, rebuilds its records into a fresh
/// database in the documents folder under the time `nowMs` (milliseconds
/// since 1970 UTC, in decimal digits; the next free millisecond when that name
/// is taken) and stores the name under "dbname". The caller then reopens the
/// database. `open`, when given, is the database open right now: restoring
/// that very file reads it through its connection.
/// Before the switch, a snapshot of `open` (io/snapshots.h) is kept under
/// `operation`; a snapshot that cannot be written stops the restore.
Result<Restored> restoreDatabase(const store::DataPaths& paths, const std::filesystem::path& source, std::int64_t nowMs,
                                 const store::Database* open = nullptr, const RestoreProgress& progress = {},
                                 std::string_view operation = kBeforeRestore);

/// The checks a chosen database file passes before anything is copied: the
/// extension, a regular file, the SQLite header.
Result<void> checkDatabaseSource(const std::filesystem::path& source);

/// The records of a checked `source`, rebuilt by our own schema into a new
/// file inside the private folder `work` (store::Database::copyRecords).
struct CheckedRecords {
    std::filesystem::path file;  ///< the rebuilt file, inside `work`
    std::int64_t records = 0;
    std::string note;  ///< the log beside `source` was left out (Chinese); empty otherwise
};
/// `facts` says whether the copy works out its records' chart facts (see
/// store::Database::copyRecords).
Result<CheckedRecords> rebuildCheckedRecords(const std::filesystem::path& source, const std::filesystem::path& work,
                                             const store::Database* open, const RestoreProgress& progress = {},
                                             store::Database::CopyFacts facts = store::Database::CopyFacts::compute);

/// What a merge added and skipped, per kind (by the kind's number 0, 1, 2).
struct Merged {
    std::int64_t added[3] = {0, 0, 0};
    std::int64_t skipped[3] = {0, 0, 0};
    std::string note;
};
/// Adds to `current` the records of another database file, checked and
/// rebuilt exactly as a restore does. A record already present (same kind,
/// moment, question or name, lines or pillars, summary and tags) is skipped;
/// the others come in under new ids with everything they carry (school
/// choices, zone, outcome). Merging the same file twice adds nothing the
/// second time. A snapshot of `current` is kept first. Settings stay as they are.
/// The records come in in one transaction: all of them or none. Each record's
/// chart facts are worked out once, as it is stored (the checked copy is only
/// read); a skipped record's never.
/// `progress`, when given, hears the work done of the work in all (checking
/// the file is the first half, storing the new records the second) and may
/// stop the merge by answering false: then nothing has changed and the result
/// is the error Cancelled.
using MergeProgress = std::function<bool(std::int64_t done, std::int64_t total)>;
Result<Merged> mergeDatabase(const store::DataPaths& paths, store::Database& current,
                             const std::filesystem::path& source, const MergeProgress& progress = {});
inline constexpr const char* kBeforeMergeOperation = "合并导入";

/// The same with the current time.
Result<Restored> restoreDatabase(const store::DataPaths& paths, const std::filesystem::path& source,
                                 const store::Database* open = nullptr, const RestoreProgress& progress = {},
                                 std::string_view operation = kBeforeRestore);

}  // namespace tarnel::io
