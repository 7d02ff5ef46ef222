#include "providers/database_provider.h"

#include <QDebug>
#include <QQmlEngine>
#include <QStandardPaths>

#include "store/database_client.h"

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

DatabaseClientProvider* DatabaseClientProvider::instance() {
    static auto* client = new DatabaseClientProvider(appDataPaths());
    return client;
}

DatabaseClientProvider* DatabaseClientProvider::create(QQmlEngine*, QJSEngine*) {
    auto* c = instance();
    QQmlEngine::setObjectOwnership(c, QQmlEngine::CppOwnership);
    return c;
}

DatabaseClientProvider::DatabaseClientProvider(tarnel::store::DataPaths paths, QObject* parent)
    : QObject(parent), paths_(std::move(paths)) {}

DatabaseClientProvider::~DatabaseClientProvider() = default;

QString DatabaseClientProvider::databaseDir() const { return QString::fromStdString(paths_.documentsDir.string()); }

QString DatabaseClientProvider::databaseName() const {
    return db_ ? QString::fromStdString(db_->path().stem().string()) : QString();
}

tarnel::store::Database* DatabaseClientProvider::database() {
    if (!opened_) open();
    return db_.get();
}

void DatabaseClientProvider::invalidate() {
    open();
    emit databaseChanged();
}

void DatabaseClientProvider::open() {
    opened_ = true;
    db_.reset();
    try {
        db_ = tarnel::store::openCurrentDatabase(paths_);
        status_ = Ready;
        errorText_.clear();
        qDebug().noquote() << "数据库目录:" << databaseDir();
    } catch (const std::exception& e) {
        status_ = Failed;
        errorText_ = QString::fromUtf8(e.what());
    }
    emit statusChanged();
}
