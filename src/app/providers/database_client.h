#pragma once
// The database client as a view model: opens the current database of the
// documents folder and hands it to every list, count and the theme. Watchers
// reload on databaseChanged (the database was opened anew, e.g. after a restore).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <memory>

#include "store/data_paths.h"
#include "store/database.h"

class QQmlEngine;
class QJSEngine;

class DatabaseClient : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    Q_PROPERTY(QString databaseDir READ databaseDir NOTIFY statusChanged)
    Q_PROPERTY(QString databaseName READ databaseName NOTIFY statusChanged)
    /// What opening had to do that the user should hear of, one Chinese
    /// sentence a line (a damaged preferences file read as the defaults, a
    /// log of another database set aside); empty when nothing.
    Q_PROPERTY(QString notice READ notice NOTIFY statusChanged)

public:
    enum Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    /// The program's one client. Paths: TARNEL_HOME when set, else Qt's
    /// documents folder and the application's config folder.
    static DatabaseClient* instance();
    static DatabaseClient* create(QQmlEngine*, QJSEngine*);
    /// A client over given paths (tests).
    explicit DatabaseClient(tarnel::store::DataPaths paths, QObject* parent = nullptr);
    ~DatabaseClient() override;

    [[nodiscard]] Status status() const { return status_; }
    [[nodiscard]] QString errorText() const { return errorText_; }
    [[nodiscard]] QString databaseDir() const;
    [[nodiscard]] QString databaseName() const;
    [[nodiscard]] QString notice() const { return notice_; }
    [[nodiscard]] const tarnel::store::DataPaths& paths() const { return paths_; }

    /// The opened database, opening it on first use; nullptr when it failed.
    tarnel::store::Database* database();

    /// The user has read the notice: it leaves the screen (the console and
    /// `db info` keep saying it while its cause lasts).
    Q_INVOKABLE void dismissNotice();
    /// Reads the current name again and opens that database (after a restore).
    Q_INVOKABLE void invalidate();
    /// Closes the database for good (at exit): SQLite checkpoints the log into
    /// the main file and removes it. Later calls of database() give nullptr.
    void close();

    /// Works out, on a worker over a connection of its own, the chart facts
    /// of the records of `file` stored without them (an import's, one of the
    /// command line, or one a stop cut short). A search by facts that comes
    /// first does what is left itself; a failure leaves the rest pending.
    static void catchUpFactsInBackground(const std::filesystem::path& file);

signals:
    void statusChanged();
    /// The database was (re)opened or failed: every watcher reloads.
    void databaseChanged();

private:
    void open();
    tarnel::store::DataPaths paths_;
    std::unique_ptr<tarnel::store::Database> db_;
    Status status_ = Loading;
    QString errorText_;
    QString notice_;
    bool opened_ = false;
    bool closed_ = false;
};

/// The data paths of the app: TARNEL_HOME, else Qt's standard locations.
tarnel::store::DataPaths appDataPaths();
