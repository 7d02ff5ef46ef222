#include "data_manager.h"

#include "database_client.h"
#include "io/backup.h"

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
}

QString DataManager::suggestedBackupName() const {
    return QString::fromStdString(tarnel::io::suggestedBackupFileName(client_->paths()));
}

QUrl DataManager::suggestedBackupFile() const {
    const auto file = client_->paths().documentsDir / tarnel::io::suggestedBackupFileName(client_->paths());
    return QUrl::fromLocalFile(QString::fromStdString(file.string()));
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
    const auto result = tarnel::io::restoreDatabase(client_->paths(), localPath(file), client_->database());
    if (!result.ok()) {
        const bool shortMessage = result.error().kind == tarnel::io::IoErrorKind::WrongExtension;
        emit messageRequested(QString::fromStdString(result.error().message), shortMessage ? kShortMs : kLongMs);
        return false;
    }
    // Opens the copy under its new name; the lists, counts and the theme
    // watch the client and reload.
    client_->invalidate();
    emit messageRequested(QString::fromUtf8(tarnel::io::kRestoreDoneMessage), kShortMs);
    return true;
}
