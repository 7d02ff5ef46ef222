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
        std::error_code ec;
        if (fs::is_regular_file(databaseFile(paths, *stored), ec)) return *stored;
    }
    return kDefaultDbName;
}

std::unique_ptr<Database> openCurrentDatabase(const DataPaths& paths) {
    std::error_code ec;
    fs::create_directories(paths.documentsDir, ec);
    if (ec) throw StoreError("无法创建数据目录：" + paths.documentsDir.string());
    return std::make_unique<Database>(databaseFile(paths, getCurrentDBName(paths)));
}

}  // namespace tarnel::store
