#pragma once
// Which database file is current, and opening it.

#include <memory>
#include <string>

#include "store/data_paths.h"
#include "store/database.h"

namespace tarnel::store {

/// The preferences key of the current database name.
inline constexpr const char* kDbNameKey = "dbname";
inline constexpr const char* kDefaultDbName = "default";

/// The name under which to open the database: the stored "dbname" when a file
/// of that name exists in the documents folder, otherwise "default". The
/// preference itself is left as it is.
std::string getCurrentDBName(const DataPaths& paths);

/// The database file for a name: documents folder / name + ".sqlite".
std::filesystem::path databaseFile(const DataPaths& paths, const std::string& name);

/// Opens the current database, creating the documents folder and an empty
/// database when needed. Raises StoreError (Chinese message) on failure.
/// `migrationProgress` hears a migration's fact pass (see Database).
std::unique_ptr<Database> openCurrentDatabase(const DataPaths& paths,
                                              Database::MigrationProgress migrationProgress = {});

/// True when opening the current database will migrate a file of an older
/// schema, which works out every stored record's chart facts: long enough
/// for the program to show how far it is.
bool currentDatabaseNeedsMigration(const DataPaths& paths);

/// How far a migration is, as the program and the command line say it:
/// "正在升级数据库：已为 512/1000 条记录建立盘面索引（51%）".
std::string migrationProgressText(std::int64_t done, std::int64_t total);

}  // namespace tarnel::store
