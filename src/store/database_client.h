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
std::unique_ptr<Database> openCurrentDatabase(const DataPaths& paths);

}  // namespace tarnel::store
