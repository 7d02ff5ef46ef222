#pragma once
// What the store needs to know about a database file before SQLite opens it:
// whether this process or another one has it open, and what the write-ahead
// log beside it says of itself.
//
// SQLite does not check that a "-wal" file belongs to the database beside it:
// a log left by another database is applied as if it were this one's, and the
// first checkpoint writes it into the main file for good. The store therefore
// looks at a log before the first connection of any process uses it (while a
// connection is open the log is live and never judged).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnel::store::wal {

/// The key of a file among the files open in this process.
std::string keyOf(const std::filesystem::path& file);
void registerOpen(const std::string& key);
void unregisterOpen(const std::string& key);
[[nodiscard]] bool isOpenHere(const std::string& key);

/// True when another process holds a connection to `file`: in WAL mode every
/// connection keeps a read lock on the "dead man switch" byte of the "-shm"
/// file (SQLite's unix VFS, byte 128) for as long as it is open.
[[nodiscard]] bool isOpenElsewhere(const std::filesystem::path& file);

/// The page size a database file's header names (bytes 16–17; 1 means
/// 65536); nothing when the file is not an SQLite database.
[[nodiscard]] std::optional<std::uint32_t> databasePageSize(const std::filesystem::path& file);
/// The file's own identity: the application id of its header (bytes 68–71),
/// which the store sets to a random number when it makes a file, and writes
/// again with every transaction, so that each commit in the log carries the
/// header of the file it was made on. Nothing when not an SQLite database.
[[nodiscard]] std::optional<std::uint32_t> databaseIdentity(const std::filesystem::path& file);

/// What a log's header and frames say. Only frames up to the last commit
/// whose salts match the header and whose checksums continue the chain are
/// ever applied by SQLite; a log whose header fails its own checksum is
/// ignored whole.
struct LogSummary {
    bool headerValid = false;
    std::uint32_t pageSize = 0;
    std::uint64_t committedFrames = 0;  ///< frames SQLite would apply
    /// The identity (header bytes 68–71) of the last first-page frame among
    /// those SQLite would apply; nothing when no committed frame holds page 1.
    std::optional<std::uint32_t> identity;
};
[[nodiscard]] LogSummary readLog(const std::filesystem::path& log);

}  // namespace tarnel::store::wal
