#pragma once
// The small preferences store: one JSON object of text values in a file. It
// keeps the current database name under "dbname".
//
// The file is outside input like any other: it may be missing, a folder, a
// pipe, a device, cut short or not JSON at all. Reading it never blocks and
// never throws; whatever cannot be read gives the defaults (no values) and
// one Chinese sentence in problem(). Writing goes through a fresh temporary
// file beside it and an atomic rename, under an exclusive lock on the folder
// that holds it, re-reading the file under the lock so that two programs (or two
// parts of one) setting different keys at once both keep their values.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tarnel::store {

/// The school choices for new charts: the compact JSON object of the keys that
/// differ from the house conventions ("{}" or absent: every key at its default).
inline constexpr const char* kSchoolKey = "school";

class Preferences {
public:
    /// Reads the file; a missing, unreadable, special or damaged file gives
    /// empty preferences (it is not overwritten until a value is set).
    explicit Preferences(std::filesystem::path file);

    [[nodiscard]] std::optional<std::string> getString(const std::string& key) const;
    /// Sets and writes the file at once (atomically, under the lock). Raises
    /// StoreError when the file cannot be written.
    void setString(const std::string& key, const std::string& value);

    /// Why the file could not be read, as one Chinese sentence that says the
    /// defaults are in use; nothing when it was read or is simply missing.
    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }

    /// The largest preferences file read: a few hundred bytes in practice.
    static constexpr std::size_t kMaxBytes = 1 << 20;

private:
    std::filesystem::path file_;
    std::map<std::string, std::string> values_;
    std::optional<std::string> problem_;
};

}  // namespace tarnel::store
