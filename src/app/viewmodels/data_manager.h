#pragma once
// The data management of the personal page: backing the open database up to
// a file the user chose, and restoring such a file as the current database.
// The work is the same code `tarnel-cli db backup|restore` runs
// (io/backup.h); this adds the page's messages and, after a restore, makes
// the database client open the restored copy, so every list, count and the
// theme reload from it at once.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class DatabaseClient;

class DataManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The name a backup is suggested under: the current database name + ".sqlite".
    Q_PROPERTY(QString suggestedBackupName READ suggestedBackupName NOTIFY suggestedBackupNameChanged)
    /// What the save dialog proposes: the suggested name in the folder of
    /// the database files.
    Q_PROPERTY(QUrl suggestedBackupFile READ suggestedBackupFile NOTIFY suggestedBackupNameChanged)
    /// Where the dialogs open: the folder of the database files.
    Q_PROPERTY(QUrl dataFolder READ dataFolder CONSTANT)

public:
    /// Over the program's database client.
    explicit DataManager(QObject* parent = nullptr);
    /// Over a given client (tests).
    DataManager(DatabaseClient* client, QObject* parent);

    [[nodiscard]] QString suggestedBackupName() const;
    [[nodiscard]] QUrl suggestedBackupFile() const;
    [[nodiscard]] QUrl dataFolder() const;

    /// Writes a consistent copy of the open database to `file`; says "备份成功"
    /// or why not. True when written.
    Q_INVOKABLE bool backup(const QUrl& file);
    /// Checks `file`, copies it in under a new name and switches to it; says
    /// "导入成功" or why the file was refused (then nothing has changed).
    Q_INVOKABLE bool restore(const QUrl& file);

signals:
    void suggestedBackupNameChanged();
    /// A message for the bottom bar, replacing the one shown: success and a
    /// wrong extension for 2 s, refusals and failures for 4 s.
    void messageRequested(const QString& text, int durationMs);

private:
    DatabaseClient* client_;
};
