#pragma once
// What the three record lists share: the ordered ids of the records that pass
// the kind's filter options (or a search), with the rows themselves fetched
// from the database in windows of kWindow as the view asks for them and kept
// in a bounded cache. An archive of 100,000 charts thus costs the ids (8 bytes
// each) plus the windows on screen, and a new query touches no record text.
//
// A search filters the ids of the last base query (already filtered and
// ordered) against an in-memory copy of the kind's search fields, made on the
// first search, shared by the lists of the kind on one database and dropped
// after every change through any of them; a commit by another process
// (seen through SQLite's data_version) drops it too. One keystroke over
// 100,000 records is then a pass over a few megabytes of text, with no table
// scan and no sort.
//
// States: loading (the previous rows stay), failed (errorText), ready. Every
// change runs: loading → one write transaction → recount → base query. A
// search waits 100 ms after the last keystroke; the search text is not kept,
// so any later rebuild shows the base query again.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QCache>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "store/database.h"
#include "store/model/filter_option_model.h"
#include "support/record_maps.h"

class DatabaseClient;
class FilterOptions;
class RecordCount;

class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY statusChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    /// Rows in the current result.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Status { Loading, Failed, Ready };
    /// Rows fetched together when the view first needs one of them.
    static constexpr int kWindow = 64;
    /// Windows kept; 8 × 64 rows cover any screen many times over (a tall
    /// window shows some 30 cards, the view builds a screen ahead).
    static constexpr int kCachedWindows = 8;
    /// The pause after the last keystroke before a search runs.
    static constexpr int kSearchDelayMs = 100;
    /// Row texts a kind's list keeps computed (its headings by moment),
    /// cleared as a whole beyond this: as many as the windows kept hold. The
    /// calendar gives a heading in about a microsecond from its tables, so the
    /// cache only spares the repeats of scrolling back and forth over a
    /// window dropped and fetched again; one as large as the archive held
    /// some 20 MB per list once every row had been shown.
    static constexpr std::size_t kMaxCachedTexts = std::size_t{kWindow} * kCachedWindows;

    RecordListModel(tarnel::ChartKind type, DatabaseClient* client, FilterOptions* options, RecordCount* count,
                    QObject* parent = nullptr);
    ~RecordListModel() override;

    [[nodiscard]] Status status() const { return status_; }
    [[nodiscard]] bool loading() const { return status_ == Loading; }
    [[nodiscard]] bool failed() const { return status_ == Failed; }
    [[nodiscard]] bool ready() const { return status_ == Ready; }
    [[nodiscard]] QString errorText() const { return errorText_; }
    [[nodiscard]] int count() const { return static_cast<int>(ids_->size()); }
    [[nodiscard]] const std::vector<std::int64_t>& ids() const { return *ids_; }
    /// The kind of the list, and the filter options it runs under.
    [[nodiscard]] tarnel::ChartKind type() const { return type_; }
    /// Counts the times the records' contents may have changed (a write
    /// through this list, another database, another process's commit): while
    /// it stays, a row with the same id shows the same texts.
    [[nodiscard]] std::uint64_t contentGeneration() const { return contentGeneration_; }
    [[nodiscard]] FilterOptions* filterOptions() const { return options_; }
    [[nodiscard]] DatabaseClient* databaseClient() const { return client_; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    /// The role "matchedFacts" of every row: the chart facts of the "按盘面"
    /// filter the record matched ("日主=甲", …), which its card marks; empty
    /// without such a filter. Apart from the kind's own roles.
    static constexpr int kMatchedFactsRole = Qt::UserRole + 512;
    [[nodiscard]] QStringList matchedFacts() const;

    /// Id of a row, or the marker for a row outside the list.
    Q_INVOKABLE qint64 idAt(int row) const;
    /// Schedules a search 100 ms ahead, replacing one still pending. An empty
    /// text runs the base query.
    Q_INVOKABLE void search(const QString& text);
    /// Runs the base query again (the search field's clear button, a changed
    /// database or options). A pending search is dropped with it: the field it
    /// came from has been cleared.
    Q_INVOKABLE void invalidate();
    /// Deletes the record with this id (an unknown id deletes nothing), then reloads.
    Q_INVOKABLE void remove(qint64 id);
    /// Deletes every record of the kind, then reloads.
    Q_INVOKABLE void clear();
    /// The record with this id in its map form (see record_maps.h); empty
    /// when not stored.
    Q_INVOKABLE QVariantMap recordMap(qint64 id) const { return recordMapOf(id); }
    /// Stores a record given in its map form (tests and QML fixtures).
    Q_INVOKABLE void addRecord(const QVariantMap& record) { addRecordMap(record); }

    /// The search fields of every record of the kind, each record's fields
    /// joined by U+001F, one record after another in one text; `ids`
    /// ascending, the text of ids[i] from starts[i] to starts[i + 1]. One
    /// copy per kind and database, shared by every list of the kind (see
    /// sharedTextsOf in the .cpp), dropped after any write through any of them.
    struct SearchTexts {
        std::string text;
        std::vector<std::int64_t> ids;
        std::vector<std::uint32_t> starts;  ///< ids.size() + 1 offsets
    };
    static constexpr std::uint32_t kNotIndexed = 0xFFFFFFFF;

    /// The search texts this list searched last (null before a search): the
    /// kind's one copy (tests and benchmarks look at it).
    [[nodiscard]] const SearchTexts* searchTexts() const { return texts_.get(); }
    [[nodiscard]] bool searchPending() const { return searchTimer_.isActive(); }
    /// Runs a pending search now (benchmarks measure from the timer's expiry).
    void flushSearch();

signals:
    void statusChanged();
    void countChanged();

protected:
    /// The role names of the kind's rows, from Qt::UserRole + 1 on.
    [[nodiscard]] virtual QList<QByteArray> rowRoles() const = 0;
    /// Loads the rows of these ids: one vector of role values per id found,
    /// with the id at [0] of each.
    virtual std::vector<std::vector<QVariant>> loadRows(const tarnel::store::Database& db,
                                                        const std::vector<std::int64_t>& ids) const = 0;
    /// Whether a running search shows the loading state (six-line list only).
    [[nodiscard]] virtual bool loadingWhileSearching() const { return false; }
    [[nodiscard]] virtual QVariantMap recordMapOf(qint64 id) const = 0;
    virtual void addRecordMap(const QVariantMap& record) = 0;

    /// Runs a write guarded: loading, the write, recount, base query, outcome.
    /// False when the write failed (the list then holds the error).
    bool change(const std::function<void(tarnel::store::Database&)>& write);
    [[nodiscard]] tarnel::store::Database* database() const;

private:
    using Ids = std::shared_ptr<const std::vector<std::int64_t>>;
    void runQuery(const QString& text);
    /// Ids of the base query (cached until a change) filtered by `needle`;
    /// nothing when the in-memory search does not apply.
    std::optional<std::vector<std::int64_t>> searchInMemory(tarnel::store::Database& db, const std::string& needle);
    void dropCaches();
    /// Tells every list of the kind that the shared search texts are stale.
    void dropSharedTexts();
    void fail(const QString& text);
    const std::vector<QVariant>* row(int index) const;

    tarnel::ChartKind type_;
    DatabaseClient* client_;
    FilterOptions* options_;
    RecordCount* count_;
    Status status_ = Loading;
    QString errorText_;
    /// The rows' ids; the same vector as baseIds_ while no search is shown.
    Ids ids_ = std::make_shared<const std::vector<std::int64_t>>();
    QTimer searchTimer_;
    QString pendingSearch_;
    mutable QCache<int, std::vector<std::vector<QVariant>>> windows_{kCachedWindows};
    std::shared_ptr<const SearchTexts> texts_;
    std::uint64_t textsWrites_ = 0;  ///< the kind's write count texts_ was read at
    /// For each of the cached base ids its position in texts_->ids (kNotIndexed: none).
    std::vector<std::uint32_t> basePositions_;
    Ids baseIds_;  ///< the last base query's ids (null: none cached)
    std::int64_t dataVersion_ = -1;
    std::uint64_t contentGeneration_ = 0;
};

/// What each kind's list offers over its record type R (Liuyao, Bazi or
/// Qimen): storing one record or many in one transaction, deleting, reading
/// one back by id, and the map forms QML uses. A kind's list adds only its
/// row roles and row texts.
template <typename R>
class RecordListOf : public RecordListModel {
public:
    using RecordListModel::RecordListModel;
    using RecordListModel::remove;

    /// Stores one record: the marker id inserts under a new id, a stored id
    /// replaces. The stored id, or nothing when the write failed (the list
    /// then holds the error).
    std::optional<std::int64_t> add(const R& r) {
        std::int64_t id = tarnel::store::kAutoIncrement;
        if (!change([&](tarnel::store::Database& db) { id = db.store(r); })) return std::nullopt;
        return id;
    }
    /// Stores all records in one transaction.
    bool addList(const std::vector<R>& records) {
        return change([&records](tarnel::store::Database& db) { db.store(records); });
    }
    /// Deletes the stored record with this record's id.
    void remove(const R& r) { RecordListModel::remove(static_cast<qint64>(r.id())); }
    /// The stored record with this id, read from the database.
    [[nodiscard]] std::optional<R> record(qint64 id) const {
        try {
            auto* db = database();
            if (!db) return std::nullopt;
            auto found = byIds(*db, {id});
            if (found.empty()) return std::nullopt;
            return std::move(found.front());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

protected:
    static std::vector<R> byIds(const tarnel::store::Database& db, const std::vector<std::int64_t>& ids) {
        if constexpr (std::is_same_v<R, tarnel::store::Liuyao>)
            return db.liuyaoByIds(ids);
        else if constexpr (std::is_same_v<R, tarnel::store::Bazi>)
            return db.baziByIds(ids);
        else
            return db.qimenByIds(ids);
    }
    [[nodiscard]] QVariantMap recordMapOf(qint64 id) const override {
        const auto r = record(id);
        return r ? tarnel::app::toMap(*r) : QVariantMap();
    }
    void addRecordMap(const QVariantMap& map) override {
        if constexpr (std::is_same_v<R, tarnel::store::Liuyao>)
            add(tarnel::app::liuyaoFromMap(map));
        else if constexpr (std::is_same_v<R, tarnel::store::Bazi>)
            add(tarnel::app::baziFromMap(map));
        else
            add(tarnel::app::qimenFromMap(map));
    }
};
