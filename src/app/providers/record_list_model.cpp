#include "record_list_model.h"

#include <algorithm>
#include <array>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "database_client.h"
#include "filter_options.h"
#include "qt_text.h"
#include "record_count.h"
#include "record_maps.h"
#include "record_texts.h"

using tarnel::store::Database;
using tarnel::store::StoreError;

namespace {

/// The search texts of a kind, shared by the lists of that kind on one
/// database, and the count of writes through any of them: a list's copy is
/// current while the count it was read at stands.
struct SharedSearchTexts {
    const Database* db = nullptr;
    std::weak_ptr<const RecordListModel::SearchTexts> texts;
    std::uint64_t writes = 0;
};

SharedSearchTexts& sharedTextsOf(tarnel::ChartKind kind) {
    static std::array<SharedSearchTexts, 3> shared;  // UI thread only
    return shared.at(static_cast<std::size_t>(kind));
}

}  // namespace

RecordListModel::RecordListModel(tarnel::ChartKind type, DatabaseClient* client, FilterOptions* options,
                                 RecordCount* count, QObject* parent)
    : QAbstractListModel(parent), type_(type), client_(client), options_(options), count_(count) {
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(kSearchDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, [this] { runQuery(pendingSearch_); });
    connect(client_, &DatabaseClient::databaseChanged, this, [this] {
        ++contentGeneration_;
        dropCaches();
        dropSharedTexts();
        dataVersion_ = -1;
        invalidate();
    });
    connect(options_, &FilterOptions::optionsChanged, this, [this](int kind) {
        if (kind != static_cast<int>(type_)) return;
        invalidate();
        // Rows that stay keep their delegates: their marks follow the new facts.
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {kMatchedFactsRole});
    });
}

// The derived lists run their first query once their roles exist (see their constructors).
RecordListModel::~RecordListModel() { searchTimer_.stop(); }

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ids_->size());
}

QHash<int, QByteArray> RecordListModel::roleNames() const {
    QHash<int, QByteArray> names;
    const auto roles = rowRoles();
    for (int i = 0; i < roles.size(); ++i) names.insert(Qt::UserRole + 1 + i, roles[i]);
    names.insert(kMatchedFactsRole, "matchedFacts");
    return names;
}

QStringList RecordListModel::matchedFacts() const {
    // The list holds only records with every fact of the filter (RecordQuery::facts
    // is a conjunction), so each row matched all of them, in the order chosen.
    if (!options_) return {};
    return tarnel::app::qsList(options_->value(type_).fields().facts);
}

const std::vector<QVariant>* RecordListModel::row(int index) const {
    const auto& ids = *ids_;
    if (index < 0 || index >= static_cast<int>(ids.size())) return nullptr;
    const int window = index / kWindow;
    auto* rows = windows_.object(window);
    if (!rows) {
        const std::size_t first = static_cast<std::size_t>(window) * kWindow;
        const std::size_t last = std::min(ids.size(), first + kWindow);
        const std::vector<std::int64_t> wanted(ids.begin() + static_cast<std::ptrdiff_t>(first),
                                               ids.begin() + static_cast<std::ptrdiff_t>(last));
        auto loaded = std::make_unique<std::vector<std::vector<QVariant>>>(wanted.size());
        try {
            if (auto* db = database()) {
                auto found = loadRows(*db, wanted);
                // Rows deleted behind the list's back leave an empty row.
                std::unordered_map<std::int64_t, std::size_t> at;
                for (std::size_t i = 0; i < wanted.size(); ++i) at.emplace(wanted[i], i);
                for (auto& r : found) {
                    const auto it = at.find(r.at(0).toLongLong());
                    if (it != at.end()) (*loaded)[it->second] = std::move(r);
                }
            }
        } catch (const std::exception&) {
            // An unreadable window shows empty rows; the next query reports the failure.
        }
        rows = loaded.get();
        windows_.insert(window, loaded.release());
    }
    const auto& r = (*rows)[static_cast<std::size_t>(index % kWindow)];
    return r.empty() ? nullptr : &r;
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == kMatchedFactsRole) return index.row() < rowCount() ? QVariant(matchedFacts()) : QVariant();
    const int column = role - Qt::UserRole - 1;
    if (column < 0) return {};
    const auto* r = row(index.row());
    if (!r || column >= static_cast<int>(r->size())) return {};
    return (*r)[static_cast<std::size_t>(column)];
}

qint64 RecordListModel::idAt(int row) const {
    if (row < 0 || row >= static_cast<int>(ids_->size())) return tarnel::store::kAutoIncrement;
    return (*ids_)[static_cast<std::size_t>(row)];
}

Database* RecordListModel::database() const { return client_->database(); }

void RecordListModel::search(const QString& text) {
    pendingSearch_ = text;
    searchTimer_.start();  // restarts: only the last text within 100 ms runs
}

void RecordListModel::flushSearch() {
    if (!searchTimer_.isActive()) return;
    searchTimer_.stop();
    runQuery(pendingSearch_);
}

void RecordListModel::invalidate() {
    searchTimer_.stop();
    runQuery(QString());  // also renews the cached base ids
}

void RecordListModel::dropCaches() {
    texts_.reset();
    basePositions_.clear();
    baseIds_.reset();
}

void RecordListModel::dropSharedTexts() {
    auto& shared = sharedTextsOf(type_);
    shared.texts.reset();
    shared.db = nullptr;
    ++shared.writes;
}

std::optional<std::vector<std::int64_t>> RecordListModel::searchInMemory(Database& db, const std::string& needle) {
    if (needle.find('\x1f') != std::string::npos) return std::nullopt;  // would match across fields
    const std::int64_t version = db.dataVersion();
    if (version != dataVersion_) {
        ++contentGeneration_;
        dropCaches();  // another process wrote to the file
        dropSharedTexts();
        dataVersion_ = version;
    }
    const auto kind = type_;
    auto& shared = sharedTextsOf(kind);
    if (textsWrites_ != shared.writes) {
        // Another list of the kind wrote (or the database changed): its
        // texts and this list's base query are read again.
        ++contentGeneration_;
        dropCaches();
        textsWrites_ = shared.writes;
    }
    if (!baseIds_) {
        baseIds_ = std::make_shared<const std::vector<std::int64_t>>(
            db.queryIds(kind, options_->value(type_).toQuery(tarnel::app::localToInstant)));
        basePositions_.clear();
    }
    if (!texts_ && shared.db == &db) texts_ = shared.texts.lock();
    if (!texts_) {
        auto texts = std::make_shared<SearchTexts>();
        db.forEachSearchText(kind, [&texts](std::int64_t id, const std::string& text) {
            texts->ids.push_back(id);
            texts->starts.push_back(static_cast<std::uint32_t>(texts->text.size()));
            texts->text += text;
        });
        texts->starts.push_back(static_cast<std::uint32_t>(texts->text.size()));
        texts->text.shrink_to_fit();
        texts->ids.shrink_to_fit();
        texts->starts.shrink_to_fit();
        texts_ = std::move(texts);
        shared.db = &db;
        shared.texts = texts_;
#ifdef __GLIBC__
        // Growing the text by doubling left megabytes of freed blocks in the
        // heap, which glibc keeps (its threshold for mapping large blocks
        // rises as they are freed): handed back once here, after a step that
        // takes a tenth of a second anyway, they do not stay resident.
        malloc_trim(0);
#endif
    }
    const auto& base = *baseIds_;
    const auto& ids = texts_->ids;
    if (basePositions_.size() != base.size()) {
        // Once per base query: where each listed record's text lies.
        basePositions_.assign(base.size(), kNotIndexed);
        for (std::size_t i = 0; i < base.size(); ++i) {
            const auto it = std::lower_bound(ids.begin(), ids.end(), base[i]);
            if (it != ids.end() && *it == base[i]) basePositions_[i] = static_cast<std::uint32_t>(it - ids.begin());
        }
    }
    std::vector<std::int64_t> found;
    const std::string_view all(texts_->text);
    const auto& starts = texts_->starts;
    for (std::size_t i = 0; i < base.size(); ++i) {
        const std::uint32_t at = basePositions_[i];
        if (at == kNotIndexed) continue;
        // A byte match of UTF-8 in UTF-8 is a match of whole characters, as instr() finds.
        if (all.substr(starts[at], starts[at + 1] - starts[at]).find(needle) != std::string_view::npos)
            found.push_back(base[i]);
    }
    return found;
}

void RecordListModel::remove(qint64 id) {
    change([this, id](Database& db) { db.remove(type_, id); });
}

void RecordListModel::clear() {
    change([this](Database& db) { db.clear(type_); });
}

bool RecordListModel::change(const std::function<void(Database&)>& write) {
    status_ = Loading;
    emit statusChanged();
    try {
        auto* db = database();
        if (!db) throw StoreError(client_->errorText().toStdString());
        dropCaches();
        dropSharedTexts();
        ++contentGeneration_;
        write(*db);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return false;
    }
    count_->refresh();
    runQuery(QString());
    return true;
}

void RecordListModel::fail(const QString& text) {
    status_ = Failed;
    errorText_ = text.isEmpty() ? QStringLiteral("数据库无法打开") : text;
    emit statusChanged();
}

void RecordListModel::runQuery(const QString& text) {
    if (!text.isEmpty() && loadingWhileSearching() && status_ != Loading) {
        status_ = Loading;
        emit statusChanged();
    }
    Ids ids;
    try {
        auto* db = database();
        if (!db) throw StoreError(client_->errorText().toStdString());
        const std::string needle = text.toStdString();
        std::optional<std::vector<std::int64_t>> hits;
        if (!needle.empty()) hits = searchInMemory(*db, needle);
        if (hits) {
            ids = std::make_shared<const std::vector<std::int64_t>>(std::move(*hits));
        } else {
            const auto query = options_->value(type_).toQuery(tarnel::app::localToInstant, needle);
            ids = std::make_shared<const std::vector<std::int64_t>>(db->queryIds(type_, query));
            if (needle.empty()) {
                // Another process may have written since the search copy was made.
                if (db->dataVersion() != dataVersion_) {
                    texts_.reset();
                    dropSharedTexts();
                    ++contentGeneration_;
                }
                auto& shared = sharedTextsOf(type_);
                if (textsWrites_ != shared.writes) {
                    texts_.reset();  // written through another list of the kind
                    textsWrites_ = shared.writes;
                }
                baseIds_ = ids;  // one vector for the rows and the cached base
                basePositions_.clear();
                dataVersion_ = db->dataVersion();
            }
        }
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    const int before = count();
    beginResetModel();
    ids_ = std::move(ids);
    windows_.clear();
    endResetModel();
    status_ = Ready;
    errorText_.clear();
    emit statusChanged();
    if (before != count()) emit countChanged();
}
