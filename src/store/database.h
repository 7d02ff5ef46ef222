#pragma once
// The record database: one SQLite file holding the collections Liuyao, Bazi,
// Setting and Qimen. Every write runs in one transaction; every statement binds
// its values (no text is ever spliced into SQL).
//
// Stored forms: a chart moment `date` is the civil clock time as ISO text
// "YYYY-MM-DDTHH:MM:SS" (so it never moves when the computer's zone changes and
// sorts as text); `createdAt` is an instant in UTC milliseconds; text lists are
// JSON arrays, an absent list is NULL and an empty list is "[]".

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/model/bazi_model.h"
#include "store/model/liuyao_model.h"
#include "store/model/qimen_model.h"
#include "store/model/setting.h"

namespace SQLite {
class Database;
}

namespace tarnel::store {

/// A failure of the record store, with a Chinese message for the user.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The three kinds of chart record; the values are stable (QML and the
/// command line pass them as numbers).
enum class RecordKind { liuyao = 0, bazi = 1, qimen = 2 };

/// Collection (table) name of a kind: "Liuyao", "Bazi", "Qimen".
const char* collectionName(RecordKind kind);

enum class SortField { date, createdAt };
struct SortKey {
    SortField field;
    bool descending;
};

/// Filters and order of a list query. Ranges include both ends; a record
/// without `date` never lies in a date range.
struct RecordQuery {
    std::optional<std::pair<CivilDateTime, CivilDateTime>> dateRange;
    std::optional<std::pair<Instant, Instant>> createdAtRange;
    /// When not empty: at least one of the kind's search fields contains this
    /// text (case-sensitive substring; for tags, any single tag).
    std::string search;
    /// Applied in order; ties end in id order, newest id first.
    std::vector<SortKey> order{{SortField::createdAt, true}};
};

class Database {
public:
    /// The schema this program writes. Version 1 is the first release;
    /// version 2 adds each chart's school choices (the `school` column).
    static constexpr int kSchemaVersion = 2;

    /// Opens (creating when missing) and migrates the database. Raises
    /// StoreError when the file is not a database, is damaged, is another
    /// program's database or has a newer schema; the file is then left untouched.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] int schemaVersion() const;

    // Store (insert or replace by id). The marker id inserts under a new id.
    void store(Liuyao& record);  ///< sets record.id when inserted
    void store(std::vector<Liuyao>& records);
    std::int64_t store(const Bazi& record);  ///< returns the stored id
    void store(const std::vector<Bazi>& records);
    std::int64_t store(const Qimen& record);
    void store(const std::vector<Qimen>& records);
    /// Replaces any stored setting with the same key.
    void store(Setting& setting);

    void remove(RecordKind kind, std::int64_t id);
    void clear(RecordKind kind);
    [[nodiscard]] std::int64_t count(RecordKind kind) const;

    /// Ids of the matching records, in order.
    [[nodiscard]] std::vector<std::int64_t> queryIds(RecordKind kind, const RecordQuery& query) const;
    /// The SQL text queryIds runs, with its named parameters (:search,
    /// :dateFrom, :dateTo, :createdFrom, :createdTo): for timing the same
    /// statement in the sqlite3 shell.
    [[nodiscard]] static std::string queryIdsSql(RecordKind kind, const RecordQuery& query);
    [[nodiscard]] std::vector<Liuyao> queryLiuyao(const RecordQuery& query) const;
    [[nodiscard]] std::vector<Bazi> queryBazi(const RecordQuery& query) const;
    [[nodiscard]] std::vector<Qimen> queryQimen(const RecordQuery& query) const;

    /// Every record of the kind, in ascending id order, as its id and the text
    /// of its search fields (the same fields a query's `search` looks at; each
    /// tag on its own), joined by the unit separator U+001F, which never occurs
    /// in a search text that is looked up this way. Streams the rows: for an
    /// in-memory search index without a temporary copy of every text.
    void forEachSearchText(RecordKind kind,
                           const std::function<void(std::int64_t id, const std::string& text)>& visit) const;
    /// SQLite's data_version: changes when another connection (another
    /// process on the same file) has committed since the last call.
    [[nodiscard]] std::int64_t dataVersion() const;

    /// Records by id, in the order of the ids given (ids not stored are skipped).
    [[nodiscard]] std::vector<Liuyao> liuyaoByIds(const std::vector<std::int64_t>& ids) const;
    [[nodiscard]] std::vector<Bazi> baziByIds(const std::vector<std::int64_t>& ids) const;
    [[nodiscard]] std::vector<Qimen> qimenByIds(const std::vector<std::int64_t>& ids) const;

    /// The first setting with exactly this key (case-sensitive).
    [[nodiscard]] std::optional<Setting> findSetting(const std::string& key) const;

    /// The underlying connection, for backup and for tests.
    [[nodiscard]] SQLite::Database& connection() const { return *db_; }

private:
    void migrate();
    std::filesystem::path path_;
    std::unique_ptr<SQLite::Database> db_;
};

}  // namespace tarnel::store
