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
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/chart_kind.h"
#include "store/chart_facts.h"
#include "store/model/bazi_model.h"
#include "store/model/liuyao_model.h"
#include "store/model/qimen_model.h"
#include "store/model/setting.h"

namespace SQLite {
class Database;
}

namespace tarnel::store {

/// What kind of failure a StoreError is, for callers that answer kinds
/// differently (a restore tells a damaged file from a foreign one).
enum class StoreProblem {
    other,
    notDatabase,  ///< not an SQLite file at all
    damaged,  ///< an SQLite file that fails its integrity check
    foreign,  ///< not this program's database, or one carrying objects we do not own
    newerSchema,  ///< written by a newer release of the program
};

/// A failure of the record store, with a Chinese message for the user.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& message, StoreProblem problem = StoreProblem::other)
        : std::runtime_error(message), problem_(problem) {}
    [[nodiscard]] StoreProblem problem() const { return problem_; }

private:
    StoreProblem problem_;
};

/// A Chinese sentence for an SQLite result code that says what to do
/// ("database is locked": another program is writing, wait or close it);
/// `detail` is SQLite's own English text, read only to tell errors apart.
std::string sqliteMessage(int code, std::string_view detail = {});

/// The three kinds of chart record: the program's one kind enum
/// (core/common/chart_kind.h).
using tarnel::ChartKind;

/// Collection (table) name of a kind: "Liuyao", "Bazi", "Qimen".
const char* collectionName(ChartKind kind);

/// `settledOn` is the day a reading's outcome was given; unsettled records come last.
enum class SortField { date, createdAt, settledOn };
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
    /// When not empty: the record's verdict ("未验", "应验", …) is one of these.
    std::vector<std::string> verdicts;
    /// When not empty: the record's chart holds every one of these facts
    /// ("日主=甲", "阳遁三局"; exact texts, see core/facts/chart_facts.h).
    std::vector<std::string> facts;
    /// Applied in order; ties end in id order, newest id first.
    std::vector<SortKey> order{{SortField::createdAt, true}};
};

class Database {
public:
    /// The schema this program writes. Version 1 is the first release;
    /// version 2 adds each chart's school choices (the `school` column),
    /// version 3 the zone of its clock time, version 4 what came of the
    /// reading (`outcome`, `settledOn`, `outcomeNote`), version 5 an unknown
    /// hour, an uncertain birth time and a Qimen board's true solar time,
    /// version 6 each record's chart facts in a side table per kind
    /// (LiuyaoFact, BaziFact, QimenFact), version 7 the same kept compactly
    /// (each fact's text once, in FactText), version 8 the records whose facts
    /// are still to be worked out (FactPending).
    static constexpr int kSchemaVersion = 8;
    /// How long a statement waits for another connection's write lock.
    static constexpr int kBusyTimeoutMs = 10000;

    /// Records done and records in all of a migration's fact pass.
    using MigrationProgress = std::function<void(std::int64_t done, std::int64_t total)>;

    /// Opens (creating when missing) and migrates the database. Raises
    /// StoreError when the file is not a database, is damaged, is another
    /// program's database or has a newer schema; the file is then left untouched.
    /// `facts` gives each record's chart facts as it is written (and every
    /// stored record's when the file is migrated to version 7, which
    /// `migrationProgress` follows); it must outlive the database.
    explicit Database(const std::filesystem::path& file, const FactSource& facts = chartFacts(),
                      MigrationProgress migrationProgress = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// The schema version written in `file`, read without changing it;
    /// nothing when the file is missing or cannot be read as a database (its
    /// open then says why).
    [[nodiscard]] static std::optional<int> storedSchemaVersion(const std::filesystem::path& file);

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] int schemaVersion() const;
    /// What opening the file had to do that the user should hear of (a
    /// write-ahead log that belongs to another database, moved aside); Chinese.
    [[nodiscard]] const std::vector<std::string>& openNotices() const { return notices_; }

    /// Writes a consistent copy of this database into the new file `target`
    /// (SQLite's online backup, which includes what the write-ahead log still
    /// holds), as an ordinary rollback-journal file with no companions, on
    /// disk when this returns (synced once; its name in the folder is the
    /// caller's to sync after a rename).
    /// `progress`, when given, hears pages copied and pages in all.
    void backupTo(const std::filesystem::path& target,
                  const std::function<void(int done, int total)>& progress = {}) const;

    /// Builds the new file `target` by our own schema and copies into it the
    /// rows of our four collections from the database file `source`, which is
    /// checked first: an SQLite file that passes its integrity check, of a
    /// schema version we know, whose collections are plain tables holding our
    /// columns. Nothing else of the source comes over and no SQL of its own
    /// runs: its triggers, views, virtual tables, extra tables and columns stay
    /// behind. `source` should be a private copy: SQLite folds its log into it
    /// (a log that does not belong to it is set aside first and not applied).
    /// Raises StoreError (with its problem) when the source is refused.
    struct CopiedRecords {
        std::int64_t rows = 0;  ///< rows copied, of the four collections
        bool logLeftOut = false;  ///< a "-wal" beside `source` did not belong to it and was not applied
    };
    /// Whether the copy works out its records' chart facts: a restore's copy
    /// becomes the current database and needs them; a merge's copy is only
    /// read, and the merge works out the facts of the records it adds.
    enum class CopyFacts { compute, leaveOut };
    static CopiedRecords copyRecords(const std::filesystem::path& source, const std::filesystem::path& target,
                                     const std::function<void(std::int64_t done, std::int64_t total)>& progress = {},
                                     CopyFacts facts = CopyFacts::compute);

    /// Ids of a kind, oldest first: by creation time, and in id order among
    /// records made in the same millisecond (an import stores many rows at once).
    [[nodiscard]] std::vector<std::int64_t> idsOldestFirst(ChartKind kind) const;

    /// When a list of new records gets its chart facts: with its rows, or
    /// after them (`later`, an import: the rows commit at once and the ids are
    /// noted as pending; catchUpFacts works the facts out, and every read of
    /// facts does it first, so a fact search never misses a record).
    enum class Facts { now, later };

    // Store (insert or replace by id). The marker id inserts under a new id.
    // Each returns the stored id: the record's own, or the new one.
    std::int64_t store(const Liuyao& record);
    void store(const std::vector<Liuyao>& records, Facts facts = Facts::now);
    std::int64_t store(const Bazi& record);
    void store(const std::vector<Bazi>& records, Facts facts = Facts::now);
    std::int64_t store(const Qimen& record);
    void store(const std::vector<Qimen>& records, Facts facts = Facts::now);
    /// Records done and records in all of a write of many; a progress that
    /// throws stops the write, which then stores nothing.
    using BatchProgress = std::function<void(std::int64_t done, std::int64_t total)>;
    /// Records of the three kinds inserted or replaced in one transaction, so
    /// that either all of them are stored or none (a merge of two archives).
    /// `progress` hears the records written as their rows and facts go in.
    void storeTogether(const std::vector<Liuyao>& liuyao, const std::vector<Bazi>& bazi,
                       const std::vector<Qimen>& qimen, const BatchProgress& progress = {});

    /// Ids stored without their chart facts yet, of one kind or of all (at
    /// most the records waiting: a record removed meanwhile still counts).
    [[nodiscard]] std::int64_t pendingFacts(std::optional<ChartKind> kind = {}) const;
    /// Records done and records pending at the start of a catch-up.
    using CatchUpProgress = std::function<void(std::int64_t done, std::int64_t total)>;
    /// Works out the facts of the records stored without them (one kind's or
    /// all), a slice of records per transaction, so a save on another
    /// connection waits a moment at most and a stop in between keeps what
    /// was done. Returns the records done. Safe beside another connection doing
    /// the same: each takes its own slices.
    std::int64_t catchUpFacts(std::optional<ChartKind> kind = {}, const CatchUpProgress& progress = {});
    /// Replaces any stored setting with the same key.
    void store(Setting& setting);

    void remove(ChartKind kind, std::int64_t id);
    void clear(ChartKind kind);
    [[nodiscard]] std::int64_t count(ChartKind kind) const;

    /// Ids of the matching records, in order.
    [[nodiscard]] std::vector<std::int64_t> queryIds(ChartKind kind, const RecordQuery& query) const;
    /// The SQL text queryIds runs, with its named parameters (:search,
    /// :dateFrom, :dateTo, :createdFrom, :createdTo): for timing the same
    /// statement in the sqlite3 shell.
    [[nodiscard]] static std::string queryIdsSql(ChartKind kind, const RecordQuery& query);
    [[nodiscard]] std::vector<Liuyao> queryLiuyao(const RecordQuery& query) const;
    [[nodiscard]] std::vector<Bazi> queryBazi(const RecordQuery& query) const;
    [[nodiscard]] std::vector<Qimen> queryQimen(const RecordQuery& query) const;

    /// Every record of the kind, in ascending id order, as its id and the text
    /// of its search fields (the same fields a query's `search` looks at; each
    /// tag on its own), joined by the unit separator U+001F, which never occurs
    /// in a search text that is looked up this way. Streams the rows: for an
    /// in-memory search index without a temporary copy of every text.
    void forEachSearchText(ChartKind kind,
                           const std::function<void(std::int64_t id, const std::string& text)>& visit) const;
    /// Every record of the kind, in ascending id order, as what the outcome
    /// statistics group by: its school choices, its tags and its verdict.
    struct OutcomeRow {
        std::string school;
        std::vector<std::string> tags;
        std::string verdict;
    };
    void forEachOutcome(ChartKind kind, const std::function<void(const OutcomeRow& row)>& visit) const;
    /// SQLite's data_version: changes when another connection (another
    /// process on the same file) has committed since the last call.
    [[nodiscard]] std::int64_t dataVersion() const;

    /// Records by id, in the order of the ids given (ids not stored are skipped).
    [[nodiscard]] std::vector<Liuyao> liuyaoByIds(const std::vector<std::int64_t>& ids) const;
    [[nodiscard]] std::vector<Bazi> baziByIds(const std::vector<std::int64_t>& ids) const;
    [[nodiscard]] std::vector<Qimen> qimenByIds(const std::vector<std::int64_t>& ids) const;

    /// The chart facts kept for a record, sorted; none for an id not stored.
    [[nodiscard]] std::vector<std::string> factsOf(ChartKind kind, std::int64_t id) const;
    /// Every fact some record of the kind holds, sorted, with how many hold it:
    /// what the "按盘面" field suggests as the user types.
    struct FactCount {
        std::string fact;
        std::int64_t records = 0;
        bool operator==(const FactCount&) const = default;
    };
    [[nodiscard]] std::vector<FactCount> knownFacts(ChartKind kind) const;

    /// The first setting with exactly this key (case-sensitive).
    [[nodiscard]] std::optional<Setting> findSetting(const std::string& key) const;

    /// The underlying connection, for backup and for tests.
    [[nodiscard]] SQLite::Database& connection() const { return *db_; }

private:
    void migrate();
    /// catchUpFacts for the reads of facts, which must see every record's.
    std::int64_t settleFacts(std::optional<ChartKind> kind, const CatchUpProgress& progress = {}) const;
    std::filesystem::path path_;
    std::unique_ptr<SQLite::Database> db_;
    std::vector<std::string> notices_;
    const FactSource* facts_;
    MigrationProgress migrationProgress_;
    std::string registered_;  // this file's key among the files open in this process
};

/// Six random hex digits: a fresh name part for a temporary file beside others.
std::string randomSuffix();

}  // namespace tarnel::store
