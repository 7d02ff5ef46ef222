#include "database_client.h"

#include <QDebug>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include "store/database_client.h"
#include "store/preferences.h"

tarnel::store::DataPaths appDataPaths() {
    const QByteArray home = qgetenv("TARNEL_HOME");
    if (!home.isEmpty()) return tarnel::store::dataPathsIn(home.toStdString());
    tarnel::store::DataPaths p;
    p.documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    // The same file the command line reads: <config>/tarnel/preferences.json.
    p.preferencesFile =
        (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tarnel/preferences.json")
            .toStdString();
    return p;
}

DatabaseClient::DatabaseClient(tarnel::store::DataPaths paths, QObject* parent)
    : QObject(parent), paths_(std::move(paths)) {}

DatabaseClient::~DatabaseClient() = default;

QString DatabaseClient::databaseDir() const { return QString::fromStdString(paths_.documentsDir.string()); }

QString DatabaseClient::databaseName() const {
    return db_ ? QString::fromStdString(db_->path().stem().string()) : QString();
}

tarnel::store::Database* DatabaseClient::database() {
    if (!opened_ && !closed_) open();
    return db_.get();
}

void DatabaseClient::invalidate() {
    if (closed_) return;
    open();
    emit databaseChanged();
}

void DatabaseClient::dismissNotice() {
    if (notice_.isEmpty()) return;
    notice_.clear();
    emit statusChanged();
}

void DatabaseClient::close() {
    closed_ = true;
    db_.reset();
}

void DatabaseClient::open() {
    opened_ = true;
    db_.reset();
    QStringList notices;
    if (const auto problem = tarnel::store::Preferences(paths_.preferencesFile).problem())
        notices << QString::fromStdString(*problem);
    try {
        db_ = tarnel::store::openCurrentDatabase(paths_);
        status_ = Ready;
        errorText_.clear();
        for (const auto& n : db_->openNotices()) notices << QString::fromStdString(n);
        if (db_->pendingFacts() > 0) catchUpFactsInBackground(db_->path());
        qDebug().noquote() << "数据库目录:" << databaseDir();
    } catch (const std::exception& e) {
        status_ = Failed;
        errorText_ = QString::fromUtf8(e.what());
    }
    notice_ = notices.join(QLatin1Char('\n'));
    if (!notice_.isEmpty()) qDebug().noquote() << notice_;
    emit statusChanged();
}

void DatabaseClient::catchUpFactsInBackground(const std::filesystem::path& file) {
    (void)QtConcurrent::run([file] {
        try {
            tarnel::store::Database(file).catchUpFacts();
        } catch (const std::exception&) {
            // The file went or stayed locked: its runs stay noted as pending,
            // and the next read of facts or opening does them.
        }
    });
}
