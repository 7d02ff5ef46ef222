#pragma once
// The small preferences store: one JSON object of text values in a file. It
// keeps the current database name under "dbname".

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
    /// Reads the file; a missing or unreadable file gives empty preferences
    /// (it is not overwritten until a value is set).
    explicit Preferences(std::filesystem::path file);

    [[nodiscard]] std::optional<std::string> getString(const std::string& key) const;
    /// Sets and writes the file at once (atomically: a temporary file renamed
    /// over the old one). Raises StoreError when the file cannot be written.
    void setString(const std::string& key, const std::string& value);

private:
    std::filesystem::path file_;
    std::map<std::string, std::string> values_;
};

}  // namespace tarnel::store
