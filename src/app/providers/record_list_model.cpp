#include "record_list_model.h"

#include <unordered_map>

#include "database_provider.h"
#include "fliter_options_provider.h"
#include "list_utils.h"
#include "record_count_provider.h"

using tarnel::store::Database;
using tarnel::store::StoreError;

RecordListModel::RecordListModel(tarnel::store::FilterOptionType type, DatabaseClientProvider* client,
                                 FliterOptions* options, RecordCount* count, QObject* parent)
    : QAbstractListModel(parent), type_(type), client_(client), options_(options), count_(count) {
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(kSearchDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, [this] { runQuery(pendingSearch_); });
    connect(client_, &DatabaseClientProvider::databaseChanged, this, &RecordListModel::invalidate);
    connect(options_, &FliterOptions::optionsChanged, this, [this](int kind) {
        if (kind == static_cast<int>(type_)) invalidate();
    });
}

// The derived lists run their first query once their roles exist (see their constructors).
RecordListModel::~RecordListModel() { searchTimer_.stop(); }

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

QHash<int, QByteArray> RecordListModel::roleNames() const {
    QHash<int, QByteArray> names;
    const auto roles = rowRoles();
    for (int i = 0; i < roles.size(); ++i) names.insert(Qt::UserRole + 1 + i, roles[i]);
    return names;
}

const std::vector<QVariant>* RecordListModel::row(int index) const {
    if (index < 0 || index >= static_cast<int>(ids_.size())) return nullptr;
    const int window = index / kWindow;
    auto* rows = windows_.object(window);
    if (!rows) {
        const std::size_t first = static_cast<std::size_t>(window) * kWindow;
        const std::size_t last = std::min(ids_.size(), first + kWindow);
        const std::vector<std::int64_t> wanted(ids_.begin() + static_cast<std::ptrdiff_t>(first),
                                               ids_.begin() + static_cast<std::ptrdiff_t>(last));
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
    const int column = role - Qt::UserRole - 1;
    if (column < 0) return {};
    const auto* r = row(index.row());
    if (!r || column >= static_cast<int>(r->size())) return {};
    return (*r)[static_cast<std::size_t>(column)];
}

qint64 RecordListModel::idAt(int row) const {
    if (row < 0 || row >= static_cast<int>(ids_.size())) return tarnel::store::kAutoIncrement;
    return ids_[static_cast<std::size_t>(row)];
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
    runQuery(QString());
}

void RecordListModel::remove(qint64 id) {
    change([this, id](Database& db) { db.remove(tarnel::store::recordKindOf(type_), id); });
}

void RecordListModel::clear() {
    change([this](Database& db) { db.clear(tarnel::store::recordKindOf(type_)); });
}

void RecordListModel::change(const std::function<void(Database&)>& write) {
    status_ = Loading;
    emit statusChanged();
    try {
        auto* db = database();
        if (!db) throw StoreError(client_->errorText().toStdString());
        write(*db);
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    count_->refresh();
    runQuery(QString());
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
    std::vector<std::int64_t> ids;
    try {
        auto* db = database();
        if (!db) throw StoreError(client_->errorText().toStdString());
        const auto query = options_->value(type_).toQuery(tarnel::app::localToInstant, text.toStdString());
        ids = db->queryIds(tarnel::store::recordKindOf(type_), query);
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
