#pragma once
// Backing up the record database to a file the user chooses, and restoring
// such a file as the current database.
//
// The store runs SQLite in WAL mode: committed records may still sit in the
// "-wal" file beside the main file, so copying the main file's bytes can lose
// them. A backup is therefore taken through SQLite's online backup API from the
// open connection (a consistent snapshot that includes the WAL), written to a
// temporary file beside the target, flushed to disk and only then renamed into
// place, so a crash or a full disk never leaves a half-written backup under the
// chosen name.
//
// A restore looks at the chosen file before anything changes: it must be an
// SQLite file, pass SQLite's integrity check, hold our four collections and
// have a schema no newer than ours. Only then is it copied into the documents
// folder under a fresh name, migrated there, and made current. A refused file
// leaves no copy behind and changes neither the current name nor the open
// database; the file used before a restore is never touched.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "store/data_paths.h"

namespace tarnel::store {
class Database;
}

namespace tarnel::io {

/// Why a backup or a restore did not happen.
enum class BackupProblem {
    wrongExtension,  ///< the chosen file's name does not end with ".sqlite"
    unreadable,      ///< the chosen file does not exist or cannot be read
    notDatabase,     ///< not an SQLite database at all (empty, text, cut inside the header)
    damaged,         ///< an SQLite database that fails the integrity check
    foreign,         ///< a sound SQLite database without our collections
    newerSchema,     ///< our database, written by a newer release of the program
    sameFile,        ///< the backup target is the open database itself
    writeFailed,     ///< copying, flushing or renaming did not complete
};

struct BackupError {
    BackupProblem problem;
    std::string message;  ///< Chinese, shown to the user as is

    /// True when the user's choice was refused (bad input), false when the
    /// system failed to write.
    [[nodiscard]] bool isRefusal() const { return problem != BackupProblem::writeFailed; }
};

/// Messages shown after success.
inline constexpr const char* kBackupDoneMessage = "备份成功";
inline constexpr const char* kRestoreDoneMessage = "导入成功";

/// The message of a problem without detail (the four refusals of a restore,
/// the extension, ...). writeFailed and unreadable usually carry a path instead.
std::string problemMessage(BackupProblem problem);

/// The file name a backup is suggested under: the current database name +
/// ".sqlite".
std::string suggestedBackupFileName(const store::DataPaths& paths);

/// Writes a consistent snapshot of the open database to `target` (replacing a
/// file there). The snapshot is an ordinary rollback-journal database with no
/// "-wal" file, so it can be carried alone. Refuses a target that is the open
/// database itself.
std::optional<BackupError> backupDatabase(const store::Database& db, const std::filesystem::path& target);

struct RestoreResult {
    std::optional<BackupError> error;
    std::string name;            ///< the new current database name
    std::filesystem::path file;  ///< documents folder / name + ".sqlite"

    [[nodiscard]] bool ok() const { return !error.has_value(); }
};

/// Checks `source` and, when it is sound, copies it into the documents folder
/// under the time `nowMs` (milliseconds since 1970 UTC, in decimal digits; the
/// next free millisecond when that name is taken), migrates the copy to our
/// schema and stores the name under "dbname". The caller then reopens the
/// database. `open`, when given, is the database open right now: restoring
/// that very file takes a snapshot of it rather than its bare main file.
RestoreResult restoreDatabase(const store::DataPaths& paths, const std::filesystem::path& source, std::int64_t nowMs,
                              const store::Database* open = nullptr);

/// The same with the current time.
RestoreResult restoreDatabase(const store::DataPaths& paths, const std::filesystem::path& source,
                              const store::Database* open = nullptr);

}  // namespace tarnel::io
