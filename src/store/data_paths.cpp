/*
 * Works out the documents folder and the preferences file from an override, the environment and
 * the user's freedesktop settings. The first source that is set and not empty wins, and nothing is
 * created or checked on disk.
 */
#include "store/data_paths.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace tarnel::store {

namespace fs = std::filesystem;

namespace {
// A variable set to an empty text counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// Reads XDG_DOCUMENTS_DIR="$HOME/..." from user-dirs.dirs, as Qt does.
std::optional<fs::path> xdgDocumentsDir(const std::string& home, const std::string& configHome) {
    // If the file cannot be opened, the loop ends at once and the caller falls back to its
    // default.
    std::ifstream in(fs::path(configHome) / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // With home "/home/u", the value "$HOME/Docs" becomes "/home/u/Docs"; the 5 is the length
        // of "$HOME".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // An empty value does not end the search, so a later line with the same key may still
        // supply the folder.
        if (!value.empty()) return fs::path(value);
    }
    return std::nullopt;
}
}  // namespace

DataPaths dataPathsIn(const fs::path& dir) { return {dir, dir / "preferences.json"}; }

DataPaths resolveDataPaths(const std::optional<fs::path>& overrideDir) {
    if (overrideDir && !overrideDir->empty()) return dataPathsIn(*overrideDir);
    if (const char* home = std::getenv("TARNEL_HOME"); home && *home) return dataPathsIn(home);
    const std::string home = envOr("HOME", "/tmp");
    const std::string configHome = envOr("XDG_CONFIG_HOME", home + "/.config");
    DataPaths p;
    p.documentsDir = xdgDocumentsDir(home, configHome).value_or(fs::path(home) / "Documents");
    p.preferencesFile = fs::path(configHome) / "tarnel" / "preferences.json";
    return p;
}

}  // namespace tarnel::store
