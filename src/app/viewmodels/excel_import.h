#pragma once
// The workbook page's work: importing a workbook of the fixed layout (sheets
// "hs1" six-line divinations, "hs2" birth charts, "hs3" Qimen charts),
// exporting every record to such a workbook, and emptying a kind.
//
// Import and export run on a worker thread over a connection of their own to
// the current database file, so a workbook of tens of thousands of rows never
// holds up a frame. The import is the code `tarnel-cli import` runs
// (io/spreadsheet_import.h): each sheet is written in one transaction and is
// reported imported only once that transaction has committed; the export is
// `tarnel-cli export`'s (io/spreadsheet_export.h). While a job runs the page
// shows what the worker has reached; when it ends the page's messages follow
// in the order the sheets were imported, the report lists each sheet, and the
// three record lists and their counts are read again. The imported records'
// chart facts are worked out after that, on a worker of their own (see
// store::Database::catchUpFacts), so the lists do not wait for them.
//
// Emptying a kind goes through the kind's record list, so every page that
// shows the kind redraws at once.
//
// The file dialogs belong to the page; this object takes the chosen path, so
// tests hand it files directly.

#include <QtQml/qqmlregistration.h>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>

class DatabaseClient;
class RecordListModel;
class RecordCount;
class QDate;

class ExcelImport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// An import or export is running; the page's buttons wait for it.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// What the worker is doing: «正在导入六爻数据（hs1）：已读 1200 / 10000 行».
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    /// Share done, 0 to 1; -1 while the size of the work is not known yet.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    /// Heading of the last report: «导入结果：档案.xlsx», «导出结果：…»; "" before the first job.
    Q_PROPERTY(QString reportTitle READ reportTitle NOTIFY reportChanged)
    /// The last job's report, one entry per sheet (import) or one entry (export):
    /// {heading: text, ok: bool, lines: [text, …]}.
    Q_PROPERTY(QVariantList report READ report NOTIFY reportChanged)
    /// Where the dialogs open: the folder of the database files.
    Q_PROPERTY(QUrl dataFolder READ dataFolder CONSTANT)

public:
    /// The kinds, as the page passes them to clear(); the store's ChartKind values.
    enum Kind { Liuyao = 0, Bazi = 1, Qimen = 2 };
    Q_ENUM(Kind)

    /// Over the program's database client, record lists and counts.
    explicit ExcelImport(QObject* parent = nullptr);
    /// Over given ones (tests). Lists and counts are in the order liuyao, bazi, qimen.
    ExcelImport(DatabaseClient* client, std::array<RecordListModel*, 3> lists, std::array<RecordCount*, 3> counts,
                QObject* parent = nullptr);
    /// A running job goes on; when it ends the lists and counts are read
    /// again, so a page closed during an import still leaves them current.
    ~ExcelImport() override;

    [[nodiscard]] bool busy() const { return watcher_ != nullptr; }
    [[nodiscard]] QString progressText() const { return progressText_; }
    [[nodiscard]] double progress() const { return progress_; }
    [[nodiscard]] QString reportTitle() const { return reportTitle_; }
    [[nodiscard]] QVariantList report() const { return report_; }
    [[nodiscard]] QUrl dataFolder() const;

    /// Starts importing the workbook at `file`; false (and nothing started)
    /// while another job runs.
    Q_INVOKABLE bool importFile(const QUrl& file);
    /// Starts writing every record to a workbook at `file`; false while another job runs.
    Q_INVOKABLE bool exportTo(const QUrl& file);
    /// What the save dialog proposes: «Tarnel排盘-YYYYMMDD.xlsx» of today in the
    /// folder of the database files.
    Q_INVOKABLE QUrl suggestedExportFile() const;
    /// Empties the kind through its record list and says so; false while a
    /// job runs (the worker may be writing that kind) or when the write failed.
    Q_INVOKABLE bool clear(int kind);

    /// «Tarnel排盘-YYYYMMDD.xlsx» of the given day.
    static QString exportFileName(const QDate& day);

signals:
    void busyChanged();
    void progressChanged();
    void reportChanged();
    /// A message for the bottom bar: queued behind the one shown, or replacing
    /// it (and every waiting one) when `replaceShown`.
    void messageRequested(const QString& text, int durationMs, bool replaceShown);
    /// A job ended and its messages were sent.
    void finished();

private:
    struct Progress;
    struct JobResult;
    bool start(std::function<JobResult(Progress&)> job, const QString& progressText);
    void finish();
    void pollProgress();
    void setProgress(const QString& text, double share);

    DatabaseClient* client_;
    // Guarded: at the program's end the lists may go before the page.
    std::array<QPointer<RecordListModel>, 3> lists_;
    std::array<QPointer<RecordCount>, 3> counts_;
    std::shared_ptr<Progress> running_;
    QFutureWatcher<JobResult>* watcher_ = nullptr;
    QTimer poll_;
    QString progressText_;
    double progress_ = -1;
    QString reportTitle_;
    QVariantList report_;
};
