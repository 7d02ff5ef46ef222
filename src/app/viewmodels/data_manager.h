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
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class DatabaseClient;

class QDateTime;

class DataManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The name a backup is suggested under: «Tarnel排盘-备份-YYYYMMDD-HHmm.sqlite»
    /// at the present minute (never the live database's own name).
    Q_PROPERTY(QString suggestedBackupName READ suggestedBackupName NOTIFY suggestedBackupNameChanged)
    /// What the save dialog proposes: the suggested name in the folder of
    /// the database files.
    Q_PROPERTY(QUrl suggestedBackupFile READ suggestedBackupFile NOTIFY suggestedBackupNameChanged)
    /// Where the dialogs open: the folder of the database files.
    Q_PROPERTY(QUrl dataFolder READ dataFolder CONSTANT)
    /// The automatic snapshots, newest first: each {text: "导入Excel之前（2027-01-01 16:52:07）",
    /// title: "恢复到导入Excel之前", time, question (the confirmation's sentence), operation, takenAt (ms)}.
    Q_PROPERTY(QVariantList snapshots READ snapshots NOTIFY snapshotsChanged)
    /// A restore is running (on a worker thread; the page stays live).
    Q_PROPERTY(bool restoring READ restoring NOTIFY restoringChanged)
    /// "正在导入… 45%" while restoring, else empty.
    Q_PROPERTY(QString restoreProgressText READ restoreProgressText NOTIFY restoringChanged)
    /// "统计": per kind {title: "六爻", line: "3 条记录，已验 2：…；应验率 1/2（50%）",
    /// details: ["流派 八字十神 按五行生克推算：…", "标签 财运：…"]}, from the same
    /// counts `tarnel-cli records stats` prints. Empty when the database is closed.
    Q_PROPERTY(QVariantList stats READ stats NOTIFY statsChanged)
    /// A merge ("合并导入") is running, on a worker thread with its own
    /// connection; the page stays live and the merge can be stopped.
    Q_PROPERTY(bool merging READ merging NOTIFY mergingChanged)
    /// How far the merge is, 0 to 1 (checking the file, then storing).
    Q_PROPERTY(double mergeProgress READ mergeProgress NOTIFY mergeProgressChanged)
    /// "正在合并… 45%" while merging, else empty.
    Q_PROPERTY(QString mergeProgressText READ mergeProgressText NOTIFY mergeProgressChanged)

public:
    /// Over the program's database client.
    explicit DataManager(QObject* parent = nullptr);
    /// Over a given client (tests).
    DataManager(DatabaseClient* client, QObject* parent);

    [[nodiscard]] QString suggestedBackupName() const;
    /// That name for a given local moment.
    static QString backupNameAt(const QDateTime& moment);
    [[nodiscard]] QUrl suggestedBackupFile() const;
    [[nodiscard]] QUrl dataFolder() const;
    [[nodiscard]] QVariantList snapshots() const { return snapshots_; }
    [[nodiscard]] bool restoring() const { return restoring_; }
    [[nodiscard]] QString restoreProgressText() const;
    [[nodiscard]] QVariantList stats() const { return stats_; }
    [[nodiscard]] bool merging() const { return merging_; }
    [[nodiscard]] double mergeProgress() const;
    [[nodiscard]] QString mergeProgressText() const;

    /// Writes a consistent copy of the open database to `file`; says "备份成功"
    /// or why not. True when written.
    Q_INVOKABLE bool backup(const QUrl& file);
    /// Checks `file`, rebuilds its records under a new name and switches to
    /// it, on a worker thread with progress; says "导入成功" or why the file was
    /// refused (then nothing has changed). False when a restore is already running.
    Q_INVOKABLE bool restore(const QUrl& file);
    /// Goes back to snapshot `index` (0 = newest) through the same checked
    /// restore; the state it replaces is kept as a snapshot first.
    Q_INVOKABLE bool restoreSnapshot(int index);
    /// Reads the snapshot folder again.
    Q_INVOKABLE void refreshSnapshots();
    /// Counts the outcomes of the open database again.
    Q_INVOKABLE void refreshStats();
    /// "合并导入": adds the records of another database file, checked as a
    /// restore checks it, to the open one, on a worker thread with progress;
    /// a record already present is skipped. Says what was added and skipped
    /// per kind, or why the file was refused (then nothing has changed). A
    /// snapshot is kept first; the records come in in one transaction. False
    /// when it could not start (a merge or restore is running, no database).
    Q_INVOKABLE bool merge(const QUrl& file);
    /// Stops a running merge: its transaction rolls back, nothing is merged.
    /// A merge that has already committed stands.
    Q_INVOKABLE void cancelMerge();
    ~DataManager() override;

signals:
    void suggestedBackupNameChanged();
    void snapshotsChanged();
    void restoringChanged();
    void statsChanged();
    void mergingChanged();
    void mergeProgressChanged();
    /// A merge ended: `ok` when it went through (even adding nothing), with
    /// the message the bar shows.
    void mergeFinished(bool ok, const QString& text);
    /// A message for the bottom bar, replacing the one shown: success and a
    /// wrong extension for 2 s, refusals and failures for 4 s.
    void messageRequested(const QString& text, int durationMs);

private:
    bool startRestore(const std::filesystem::path& source, const std::string& operation, const QString& doneMessage);
    DatabaseClient* client_;
    QVariantList snapshots_;
    std::vector<std::filesystem::path> snapshotFiles_;
    QVariantList stats_;
    bool restoring_ = false;
    std::int64_t restoreDone_ = 0, restoreTotal_ = 0;
    bool merging_ = false;
    std::int64_t mergeDone_ = 0, mergeTotal_ = 0;
    /// Set to stop the running merge; the worker reads it between slices.
    std::shared_ptr<std::atomic<bool>> mergeStop_;
};
