#include "data_manager.h"

#include <QDateTime>

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include "database_client.h"
#include "io/backup.h"
#include "io/outcome_stats.h"

namespace {
constexpr int kShortMs = 2000;
constexpr int kLongMs = 4000;

std::filesystem::path localPath(const QUrl& url) {
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    return std::filesystem::path(path.toStdString());
}
}  // namespace

DataManager::DataManager(QObject* parent) : DataManager(DatabaseClient::instance(), parent) {}

DataManager::DataManager(DatabaseClient* client, QObject* parent) : QObject(parent), client_(client) {
    connect(client_, &DatabaseClient::databaseChanged, this, &DataManager::suggestedBackupNameChanged);
    connect(client_, &DatabaseClient::databaseChanged, this, &DataManager::refreshSnapshots);
    connect(client_, &DatabaseClient::databaseChanged, this, &DataManager::refreshStats);
    refreshSnapshots();
    refreshStats();
}

QString DataManager::backupNameAt(const QDateTime& moment) {
    return QStringLiteral("Tarnel排盘-备份-") + moment.toString(QStringLiteral("yyyyMMdd-HHmm")) +
           QStringLiteral(".sqlite");
}

QString DataManager::suggestedBackupName() const { return backupNameAt(QDateTime::currentDateTime()); }

QUrl DataManager::suggestedBackupFile() const {
    // In the documents folder beside the live database, under a name of its
    // own: the database's own name would propose overwriting the open file,
    // which the backup refuses.
    const QString folder = QString::fromStdString(client_->paths().documentsDir.string());
    return QUrl::fromLocalFile(folder + u'/' + suggestedBackupName());
}

QUrl DataManager::dataFolder() const {
    return QUrl::fromLocalFile(QString::fromStdString(client_->paths().documentsDir.string()));
}

bool DataManager::backup(const QUrl& file) {
    const tarnel::store::Database* db = client_->database();
    if (!db) {
        emit messageRequested(QStringLiteral("备份失败：") + client_->errorText(), kLongMs);
        return false;
    }
    if (const auto done = tarnel::io::backupDatabase(*db, localPath(file)); !done) {
        emit messageRequested(QString::fromStdString(done.error().message), kLongMs);
        return false;
    }
    emit messageRequested(QString::fromUtf8(tarnel::io::kBackupDoneMessage), kShortMs);
    return true;
}

bool DataManager::restore(const QUrl& file) {
    return startRestore(localPath(file), tarnel::io::kBeforeRestore,
                        QString::fromUtf8(tarnel::io::kRestoreDoneMessage));
}

bool DataManager::restoreSnapshot(int index) {
    if (index < 0 || index >= static_cast<int>(snapshotFiles_.size())) return false;
    const QString text = snapshots_[index].toMap().value(QStringLiteral("text")).toString();
    return startRestore(snapshotFiles_[static_cast<std::size_t>(index)], tarnel::io::kBeforeUndo,
                        QStringLiteral("已恢复到") + text);
}

void DataManager::refreshSnapshots() {
    snapshots_.clear();
    snapshotFiles_.clear();
    for (const auto& s : tarnel::io::listSnapshots(client_->paths().documentsDir)) {
        const QString operation = QString::fromStdString(s.operation);
        snapshots_.append(
            QVariantMap{{QStringLiteral("text"), QString::fromStdString(tarnel::io::snapshotText(s))},
                        {QStringLiteral("title"), QStringLiteral("恢复到") + operation + QStringLiteral("之前")},
                        {QStringLiteral("time"), QString::fromStdString(tarnel::io::snapshotTime(s))},
                        {QStringLiteral("question"), QStringLiteral("要恢复到") +
                                                         QString::fromStdString(tarnel::io::snapshotText(s)) +
                                                         QStringLiteral("的数据吗？现在的数据会先存为一份快照。")},
                        {QStringLiteral("operation"), operation},
                        {QStringLiteral("takenAt"), static_cast<qint64>(s.takenAtMs)}});
        snapshotFiles_.push_back(s.file);
    }
    emit snapshotsChanged();
}

void DataManager::refreshStats() {
    stats_.clear();
    if (const tarnel::store::Database* db = client_->database()) {
        try {
            for (const auto kind : {tarnel::ChartKind::liuyao, tarnel::ChartKind::bazi, tarnel::ChartKind::qimen}) {
                const tarnel::io::KindOutcomeStats s = tarnel::io::outcomeStats(*db, kind);
                QStringList details;
                // A school choice with records on both sides: its choices side by side.
                for (const auto& key : s.schools)
                    for (const auto& c : key.choices)
                        details.append(QStringLiteral("流派 %1 %2：%3")
                                           .arg(QString::fromStdString(key.title), QString::fromStdString(c.name),
                                                QString::fromStdString(c.counts.line())));
                for (const auto& t : s.tags)
                    details.append(QStringLiteral("标签 %1：%2")
                                       .arg(QString::fromStdString(t.tag), QString::fromStdString(t.counts.line())));
                stats_.append(
                    QVariantMap{{QStringLiteral("title"), QString::fromStdString(tarnel::io::kindTitle(kind))},
                                {QStringLiteral("line"), QString::fromStdString(s.all.line())},
                                {QStringLiteral("details"), details}});
            }
        } catch (const std::exception&) {
            stats_.clear();  // a database that cannot be read has no statistics to show
        }
    }
    emit statsChanged();
}

DataManager::~DataManager() {
    // A merge still running stops and rolls back rather than outlive its page.
    if (mergeStop_) *mergeStop_ = true;
}

bool DataManager::merge(const QUrl& file) {
    if (restoring_ || merging_) return false;
    const tarnel::store::Database* open = client_->database();
    if (!open) {
        emit messageRequested(QStringLiteral("合并失败：") + client_->errorText(), kLongMs);
        return false;
    }
    // What can be told at once (the extension, a missing file, no SQLite
    // header) is told at once; the rest on the worker.
    const auto source = localPath(file);
    if (const auto refusal = tarnel::io::checkDatabaseSource(source); !refusal) {
        const bool shortMessage = refusal.error().kind == tarnel::io::IoErrorKind::WrongExtension;
        emit messageRequested(QString::fromStdString(refusal.error().message), shortMessage ? kShortMs : kLongMs);
        return false;
    }
    merging_ = true;
    mergeDone_ = mergeTotal_ = 0;
    mergeStop_ = std::make_shared<std::atomic<bool>>(false);
    emit mergingChanged();
    emit mergeProgressChanged();
    // The worker writes through a connection of its own to the current file:
    // the client's stays with this thread (and may be closed at quit).
    const std::filesystem::path current = open->path();
    const auto paths = client_->paths();
    const auto stop = mergeStop_;
    QPointer<DataManager> self(this);
    auto* watcher = new QFutureWatcher<tarnel::io::Result<tarnel::io::Merged>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const auto result = watcher->result();
        watcher->deleteLater();
        merging_ = false;
        mergeStop_.reset();
        emit mergingChanged();
        emit mergeProgressChanged();
        if (!result.ok()) {
            const auto kind = result.error().kind;
            const bool shortMessage =
                kind == tarnel::io::IoErrorKind::WrongExtension || kind == tarnel::io::IoErrorKind::Cancelled;
            const QString text = QString::fromStdString(result.error().message);
            refreshSnapshots();
            emit messageRequested(text, shortMessage ? kShortMs : kLongMs);
            emit mergeFinished(false, text);
            return;
        }
        QStringList parts;
        std::int64_t added = 0;
        for (int k = 0; k < 3; ++k) {
            added += result->added[k];
            parts.append(QStringLiteral("%1新增 %2 条、跳过 %3 条")
                             .arg(QString::fromStdString(tarnel::io::kindTitle(static_cast<tarnel::ChartKind>(k))))
                             .arg(result->added[k])
                             .arg(result->skipped[k]));
        }
        QString text = QStringLiteral("合并完成：") + parts.join(QStringLiteral("；"));
        if (added == 0) text += QStringLiteral("（没有新的记录）");
        if (!result->note.empty())
            text += QStringLiteral("（") + QString::fromStdString(result->note) + QStringLiteral("）");
        // The lists, counts and statistics read the merged records.
        if (added > 0) client_->invalidate();
        refreshSnapshots();
        refreshStats();
        emit messageRequested(text, kLongMs);
        emit mergeFinished(true, text);
    });
    watcher->setFuture(
        QtConcurrent::run([paths, current, source, stop, self]() -> tarnel::io::Result<tarnel::io::Merged> {
            std::unique_ptr<tarnel::store::Database> db;
            try {
                db = std::make_unique<tarnel::store::Database>(current);
            } catch (const std::exception& e) {
                return tarnel::io::IoError{tarnel::io::IoErrorKind::WriteFailed, std::string("合并失败：") + e.what()};
            }
            std::int64_t shown = -1;
            const auto progress = [&](std::int64_t done, std::int64_t total) {
                const std::int64_t percent = total > 0 ? done * 100 / total : 0;
                if (percent != shown) {
                    shown = percent;
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, done, total] {
                            if (!self || !self->merging_) return;
                            self->mergeDone_ = done;
                            self->mergeTotal_ = total;
                            emit self->mergeProgressChanged();
                        },
                        Qt::QueuedConnection);
                }
                return !stop->load();
            };
            return tarnel::io::mergeDatabase(paths, *db, source, progress);
        }));
    return true;
}

void DataManager::cancelMerge() {
    if (mergeStop_) *mergeStop_ = true;
}

double DataManager::mergeProgress() const {
    if (!merging_ || mergeTotal_ <= 0) return 0.0;
    return static_cast<double>(mergeDone_) / static_cast<double>(mergeTotal_);
}

QString DataManager::mergeProgressText() const {
    if (!merging_) return {};
    if (mergeTotal_ <= 0) return QStringLiteral("正在合并…");
    return QStringLiteral("正在合并… %1%").arg(mergeDone_ * 100 / mergeTotal_);
}

QString DataManager::restoreProgressText() const {
    if (!restoring_) return {};
    if (restoreTotal_ <= 0) return QStringLiteral("正在导入…");
    return QStringLiteral("正在导入… %1%").arg(restoreDone_ * 100 / restoreTotal_);
}

bool DataManager::startRestore(const std::filesystem::path& source, const std::string& operation,
                               const QString& doneMessage) {
    if (restoring_ || merging_) return false;
    restoring_ = true;
    restoreDone_ = restoreTotal_ = 0;
    emit restoringChanged();
    // The worker opens its own connection to the current file: the client's
    // may be closed (at quit) while the work runs.
    const auto* open = client_->database();
    const std::optional<std::filesystem::path> current =
        open ? std::optional<std::filesystem::path>(open->path()) : std::nullopt;
    const auto paths = client_->paths();
    QPointer<DataManager> self(this);
    auto* watcher = new QFutureWatcher<tarnel::io::Result<tarnel::io::Restored>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, doneMessage] {
        const auto result = watcher->result();
        watcher->deleteLater();
        restoring_ = false;
        emit restoringChanged();
        if (!result.ok()) {
            const bool shortMessage = result.error().kind == tarnel::io::IoErrorKind::WrongExtension;
            emit messageRequested(QString::fromStdString(result.error().message), shortMessage ? kShortMs : kLongMs);
            refreshSnapshots();
            return;
        }
        // Opens the copy under its new name; the lists, counts and the theme
        // watch the client and reload.
        client_->invalidate();
        refreshSnapshots();
        QString text = doneMessage;
        if (!result->note.empty())
            text += QStringLiteral("（") + QString::fromStdString(result->note) + QStringLiteral("）");
        emit messageRequested(text, result->note.empty() ? kShortMs : kLongMs);
    });
    watcher->setFuture(
        QtConcurrent::run([paths, source, current, operation, self]() -> tarnel::io::Result<tarnel::io::Restored> {
            std::unique_ptr<tarnel::store::Database> db;
            if (current) {
                try {
                    db = std::make_unique<tarnel::store::Database>(*current);
                } catch (const std::exception&) {
                    // A broken current database does not stop a restore from replacing it.
                }
            }
            std::int64_t shown = -1;
            const auto progress = [&](std::int64_t done, std::int64_t total) {
                const std::int64_t percent = total > 0 ? done * 100 / total : 0;
                if (percent == shown) return;
                shown = percent;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, done, total] {
                        if (!self) return;
                        self->restoreDone_ = done;
                        self->restoreTotal_ = total;
                        emit self->restoringChanged();
                    },
                    Qt::QueuedConnection);
            };
            return tarnel::io::restoreDatabase(paths, source, db.get(), progress, operation);
        }));
    return true;
}
