#pragma once
// Where the program keeps its files.
//
// The documents folder holds the database files; the preferences store is one
// small JSON file. The desktop app asks Qt's standard paths for both; the
// command line (which has no Qt) applies the same freedesktop rules, so both
// find the same files. TARNEL_HOME (or the command line's --data-dir) points
// both at one other folder, for tests and portable use.

#include <filesystem>
#include <optional>
#include <string>

namespace tarnel::store {

struct DataPaths {
    std::filesystem::path documentsDir;
    std::filesystem::path preferencesFile;
};

/// Paths for the given override folder; without one, TARNEL_HOME; without that,
/// the freedesktop documents folder (XDG_DOCUMENTS_DIR, else ~/Documents) and
/// $XDG_CONFIG_HOME/tarnel/preferences.json.
DataPaths resolveDataPaths(const std::optional<std::filesystem::path>& overrideDir = std::nullopt);

/// Paths for one folder that holds everything (TARNEL_HOME, --data-dir).
DataPaths dataPathsIn(const std::filesystem::path& dir);

/// The extension of database files, with its dot.
inline constexpr const char* kDatabaseExtension = ".sqlite";

}  // namespace tarnel::store
