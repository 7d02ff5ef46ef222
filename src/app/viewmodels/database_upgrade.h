#pragma once
// The migration of an older database at start-up, with its progress shown:
// opening a file of an older schema works out the chart facts of every stored
// record (one transaction), which takes a while on a large archive. The
// program opens it here first, on a worker thread with a connection of its
// own, while a small window ("正在升级数据库") shows how far it is; the
// database client then opens the migrated file at once.

#include <QColor>
#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>
#include <cstdint>

#include "store/data_paths.h"

class DatabaseUpgrade : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program at start-up")
    /// The migration is running.
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    /// How far it is, 0 to 1.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    /// "正在升级数据库…", then "正在升级数据库：已为 512/1000 条记录建立盘面索引（51%）".
    Q_PROPERTY(QString text READ text NOTIFY progressChanged)
    /// The window is drawn dark (the chosen or the system's scheme: the
    /// stored theme is in the database being migrated).
    Q_PROPERTY(bool dark READ dark CONSTANT)
    /// The program's primary colour in that scheme (the bar, as Theme.primary draws it).
    Q_PROPERTY(QColor accent READ accent CONSTANT)

public:
    DatabaseUpgrade(tarnel::store::DataPaths paths, bool dark, QObject* parent = nullptr);

    [[nodiscard]] bool running() const { return running_; }
    [[nodiscard]] double progress() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool dark() const { return dark_; }
    [[nodiscard]] QColor accent() const;

    /// Starts the migration; false when one is running.
    bool start();

    /// At start-up: when the current database is of an older schema, shows
    /// the window and migrates it, returning once done (the event loop runs
    /// meanwhile, so the window draws and answers). Nothing when there is
    /// nothing to migrate. A failed migration is left to the database
    /// client's own open, which says why. `themeOverride` is the command
    /// line's --theme (1 light, 2 dark; else the system's scheme).
    static void runAtStart(const tarnel::store::DataPaths& paths, int themeOverride);

signals:
    void runningChanged();
    void progressChanged();
    /// Done: `ok` when the file is now of the current schema, else why not (Chinese).
    void finished(bool ok, const QString& error);

private:
    tarnel::store::DataPaths paths_;
    bool dark_ = false;
    bool running_ = false;
    std::int64_t done_ = 0, total_ = 0;
};
