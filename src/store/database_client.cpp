/*
 * Picks the current database file from the stored preference and opens it, which also migrates it.
 * The name is read afresh on each call, so the migration check must run before the open to be of
 * use: afterwards the schema is already current.
 */
#include "store/database_client.h"

#include "store/preferences.h"

namespace tarnel::store {

namespace fs = std::filesystem;

fs::path databaseFile(const DataPaths& paths, const std::string& name) {
    return paths.documentsDir / (name + kDatabaseExtension);
}

std::string getCurrentDBName(const DataPaths& paths) {
    const auto stored = Preferences(paths.preferencesFile).getString(kDbNameKey);
    // A name is only a file name: one that could point outside the documents
    // folder is not followed.
    if (stored && !stored->empty() && stored->find('/') == std::string::npos && *stored != "." && *stored != "..") {
        // The error_code form yields false instead of throwing, so a name whose file is gone falls
        // through to the default.
        std::error_code ec;
        if (fs::is_regular_file(databaseFile(paths, *stored), ec)) return *stored;
    }
    // Not checked for existence: opening creates the file when missing.
    return kDefaultDbName;
}

std::unique_ptr<Database> openCurrentDatabase(const DataPaths& paths, Database::MigrationProgress migrationProgress) {
    std::error_code ec;
    fs::create_directories(paths.documentsDir, ec);
    if (ec) throw StoreError("无法创建数据目录：" + paths.documentsDir.string());
    return std::make_unique<Database>(databaseFile(paths, getCurrentDBName(paths)), chartFacts(),
                                      std::move(migrationProgress));
}

bool currentDatabaseNeedsMigration(const DataPaths& paths) {
    // Version 0 is a new file (or another program's, which the open refuses).
    const auto version = Database::storedSchemaVersion(databaseFile(paths, getCurrentDBName(paths)));
    // With kSchemaVersion 8, versions 1 to 7 give true; an unreadable file gives false.
    return version && *version > 0 && *version < Database::kSchemaVersion;
}

std::string migrationProgressText(std::int64_t done, std::int64_t total) {
    // Rounds down, so 199 of 200 shows 99%; an empty total counts as finished.
    const std::int64_t percent = total > 0 ? done * 100 / total : 100;
    return "正在升级数据库：已为 " + std::to_string(done) + "/" + std::to_string(total) + " 条记录建立盘面索引（" +
           std::to_string(percent) + "%）";
}

}  // namespace tarnel::store
