#include "excel_import.h"

#include <QDate>
#include <QDebug>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <filesystem>
#include <optional>
#include <variant>

#include "bazi_list.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/region/region_search.h"
#include "database_client.h"
#include "io/snapshots.h"
#include "io/spreadsheet_export.h"
#include "io/spreadsheet_import.h"
#include "liuyao_list.h"
#include "qimen_list.h"
#include "record_count.h"
#include "store/database.h"

namespace io = tarnel::io;

namespace {

constexpr int kShortMs = 2000;  // success
constexpr int kLongMs = 4000;  // failures and explanations
/// How often the page reads the worker's position: often enough for a
/// smooth bar, rarely enough to cost nothing.
constexpr int kPollMs = 100;

/// The kinds by index, in the order of the sheets hs1, hs2, hs3.
const char* const kKindNames[] = {"六爻", "八字", "奇门"};

int sheetIndex(std::string_view sheet) {
    if (sheet == io::kLiuyaoSheet) return 0;
    if (sheet == io::kBaziSheet) return 1;
    return 2;
}

QString sheetName(int index) {
    const std::string_view names[] = {io::kLiuyaoSheet, io::kBaziSheet, io::kQimenSheet};
    return QString::fromUtf8(names[index].data(), static_cast<qsizetype>(names[index].size()));
}

QString utf8(const std::string& s) { return QString::fromStdString(s); }

std::filesystem::path localPath(const QUrl& url) {
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    return std::filesystem::path(path.toStdString());
}

QVariantMap entry(const QString& heading, bool ok, const QStringList& lines) {
    return QVariantMap{{"heading", heading}, {"ok", ok}, {"lines", lines}};
}

}  // namespace

/// What the worker has reached; written by the worker, read by the poll.
struct ExcelImport::Progress {
    bool exporting = false;
    std::atomic<int> sheet{-1};  ///< import: the sheet being read (0 hs1, 1 hs2, 2 hs3)
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
};

struct ExcelImport::JobResult {
    bool exporting = false;
    std::filesystem::path file;
    /// The database could not be opened for the job (nothing was done).
    std::optional<std::string> openError;
    io::ImportReport imported;
    std::optional<io::Result<io::ExportReport>> exported;
};

ExcelImport::ExcelImport(QObject* parent)
    : ExcelImport(DatabaseClient::instance(), {LiuyaoList::instance(), BaziList::instance(), QimenList::instance()},
                  {LiuyaoCount::instance(), BaziCount::instance(), QimenCount::instance()}, parent) {}

ExcelImport::ExcelImport(DatabaseClient* client, std::array<RecordListModel*, 3> lists,
                         std::array<RecordCount*, 3> counts, QObject* parent)
    : QObject(parent), client_(client) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
        lists_[i] = lists[i];
        counts_[i] = counts[i];
    }
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &ExcelImport::pollProgress);
}

ExcelImport::~ExcelImport() {
    if (!watcher_) return;
    // The page is going while a job runs. The job needs nothing of it (it
    // works on its own connection and copies), so it goes on; when it ends,
    // the lists and counts are read again, so what it stored shows at once.
    auto* watcher = watcher_;
    watcher->disconnect(this);
    watcher->setParent(nullptr);
    connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, lists = lists_, counts = counts_] {
        for (const auto& list : lists)
            if (list) list->invalidate();
        for (const auto& count : counts)
            if (count) count->refresh();
        watcher->deleteLater();
    });
}

QUrl ExcelImport::dataFolder() const {
    return QUrl::fromLocalFile(QString::fromStdString(client_->paths().documentsDir.string()));
}

QString ExcelImport::exportFileName(const QDate& day) {
    return QStringLiteral("Tarnel排盘-") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xlsx");
}

QUrl ExcelImport::suggestedExportFile() const {
    const auto file = client_->paths().documentsDir / exportFileName(QDate::currentDate()).toStdString();
    return QUrl::fromLocalFile(QString::fromStdString(file.string()));
}

bool ExcelImport::importFile(const QUrl& file) {
    auto* db = client_->database();
    if (!db) {
        emit messageRequested(QStringLiteral("导入失败：") + client_->errorText(), kLongMs, true);
        return false;
    }
    const auto dbPath = db->path();
    const auto path = localPath(file);
    return start(
        [dbPath, path](Progress& progress) {
            JobResult result;
            result.file = path;
            std::unique_ptr<tarnel::store::Database> database;
            try {
                database = std::make_unique<tarnel::store::Database>(dbPath);
            } catch (const std::exception& e) {
                result.openError = e.what();
                return result;
            }
            // Kept first, so the personal page can take the import back.
            if (const auto kept = io::takeSnapshot(*database, io::kBeforeImport); !kept) {
                result.openError = kept.error().message + "，没有导入";
                return result;
            }
            auto services = io::ImportServices::withSystemClock();
            // A missing catalogue fails hs1 with its own message; missing region
            // data only leaves birthplaces named in hs2 without a longitude.
            try {
                services.gua = &tarnel::liuyao::GuaRepository::instance();
            } catch (const std::exception&) {
                services.gua = nullptr;
            }
            services.calendar = &tarnel::calendar::ChineseCalendar::instance();
            try {
                services.regions = tarnel::region::loadIndex();
            } catch (const std::exception&) {
                services.regions = nullptr;
            }
            services.progress = [&progress](const io::ImportProgress& p) {
                progress.total = p.rowsTotal;
                progress.done = p.rowsRead;
                progress.sheet = sheetIndex(p.sheet);
            };
            services.console = [](std::string_view line) {
                qDebug().noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
            };
            result.imported = io::importWorkbook(*database, path, services);
            // The rows are in and the lists may show them; the records' chart
            // facts are worked out after, on a connection of their own, while
            // the page reports. A search by facts that comes first works out
            // what is left itself, so it never misses a record, and what a
            // stop leaves behind is done by the next catch-up.
            if (database->pendingFacts() > 0) {
                database.reset();
                DatabaseClient::catchUpFactsInBackground(dbPath);
            }
            return result;
        },
        QStringLiteral("正在读取工作簿…"));
}

bool ExcelImport::exportTo(const QUrl& file) {
    auto* db = client_->database();
    if (!db) {
        emit messageRequested(QStringLiteral("导出失败：") + client_->errorText(), kLongMs, true);
        return false;
    }
    const auto dbPath = db->path();
    const auto path = localPath(file);
    return start(
        [dbPath, path](Progress& progress) {
            progress.exporting = true;
            JobResult result;
            result.exporting = true;
            result.file = path;
            try {
                const tarnel::store::Database database(dbPath);
                io::ExportOptions options;
                options.progress = [&progress](std::size_t done, std::size_t total) {
                    progress.total = total;
                    progress.done = done;
                };
                result.exported = io::exportWorkbook(database, path, options);
            } catch (const std::exception& e) {
                result.openError = e.what();
            }
            return result;
        },
        QStringLiteral("正在导出…"));
}

bool ExcelImport::start(std::function<JobResult(Progress&)> job, const QString& text) {
    if (busy()) return false;
    running_ = std::make_shared<Progress>();
    watcher_ = new QFutureWatcher<JobResult>(this);
    connect(watcher_, &QFutureWatcherBase::finished, this, &ExcelImport::finish);
    // The worker keeps the progress alive itself: the page may go first.
    auto progress = running_;
    watcher_->setFuture(QtConcurrent::run([job = std::move(job), progress] { return job(*progress); }));
    setProgress(text, -1);
    poll_.start();
    emit busyChanged();
    return true;
}

void ExcelImport::setProgress(const QString& text, double share) {
    if (text == progressText_ && share == progress_) return;
    progressText_ = text;
    progress_ = share;
    emit progressChanged();
}

void ExcelImport::pollProgress() {
    if (!running_) return;
    const auto done = running_->done.load();
    const auto total = running_->total.load();
    const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : -1;
    if (running_->exporting) {
        if (total == 0)
            setProgress(QStringLiteral("正在导出…"), -1);
        else
            setProgress(QStringLiteral("正在导出：已写 %1 / %2 条").arg(done).arg(total), share);
        return;
    }
    const int sheet = running_->sheet.load();
    if (sheet < 0) {
        setProgress(QStringLiteral("正在读取工作簿…"), -1);
        return;
    }
    setProgress(QStringLiteral("正在导入%1数据（%2）：已读 %3 / %4 行")
                    .arg(QString::fromUtf8(kKindNames[sheet]), sheetName(sheet))
                    .arg(done)
                    .arg(total),
                share);
}

void ExcelImport::finish() {
    const JobResult result = watcher_->result();
    watcher_->deleteLater();
    watcher_ = nullptr;
    running_.reset();
    poll_.stop();
    const QString fileName = QFileInfo(QString::fromStdString(result.file.string())).fileName();

    QVariantList report;
    if (result.exporting) {
        reportTitle_ = QStringLiteral("导出结果：") + fileName;
        QString failure;
        if (result.openError)
            failure = utf8(*result.openError);
        else if (!*result.exported)
            failure = utf8(result.exported->error().message);
        if (!failure.isEmpty()) {
            // Some reasons already say that the export failed.
            if (!failure.startsWith(QStringLiteral("导出失败"))) failure.prepend(QStringLiteral("导出失败："));
            report << entry(QStringLiteral("导出失败"), false, {failure, QStringLiteral("没有写入任何文件")});
            emit messageRequested(failure, kLongMs, true);
        } else {
            const auto& done = result.exported->value();
            QStringList lines{
                QStringLiteral("六爻 %1 条、八字 %2 条、奇门 %3 条").arg(done.liuyao).arg(done.bazi).arg(done.qimen)};
            for (const auto& loss : done.losses) lines << QStringLiteral("注意：") + utf8(loss);
            if (done.losses.empty()) lines << QStringLiteral("所有记录都能原样导入回来");
            lines << QStringLiteral("保存位置：") + QString::fromStdString(result.file.string());
            report << entry(QStringLiteral("导出成功"), true, lines);
            emit messageRequested(utf8(io::exportSummary(done)), kShortMs, false);
        }
    } else {
        reportTitle_ = QStringLiteral("导入结果：") + fileName;
        const auto& imported = result.imported;
        // Only the kinds that gained records are read again: a failed sheet
        // was rolled back whole and changed nothing.
        for (const auto& sheet : imported.sheets) {
            if (!sheet.ok || sheet.imported == 0) continue;
            const auto index = static_cast<std::size_t>(sheetIndex(sheet.sheet));
            if (lists_[index]) lists_[index]->invalidate();
            if (counts_[index]) counts_[index]->refresh();
        }
        if (result.openError) {
            const QString text = QStringLiteral("导入失败：") + utf8(*result.openError);
            report << entry(QStringLiteral("数据库"), false, {text});
            emit messageRequested(text, kLongMs, true);
        } else if (!imported.decoded) {
            report << entry(QStringLiteral("工作簿"), false,
                            {utf8(imported.error), QStringLiteral("没有导入任何记录")});
            emit messageRequested(utf8(io::decodeFailureMessage(imported.error)), kLongMs, false);
        } else if (imported.sheets.empty()) {
            // Nothing to read: say so rather than leave the user guessing.
            const QString text = QStringLiteral("工作簿中没有工作表 hs1、hs2 或 hs3，未导入任何记录");
            report << entry(QStringLiteral("工作簿"), false, {text});
            emit messageRequested(text, kLongMs, false);
        }
        for (const auto& sheet : imported.sheets) {
            const int index = sheetIndex(sheet.sheet);
            const QString heading =
                QStringLiteral("%1数据（%2）").arg(QString::fromUtf8(kKindNames[index]), utf8(sheet.sheet));
            if (!sheet.ok) {
                report << entry(heading, false, {utf8(sheet.error), QStringLiteral("本表的记录均未导入")});
                emit messageRequested(utf8(io::sheetFailureMessage(sheet)), kLongMs, true);
                continue;
            }
            QStringList lines{QStringLiteral("导入 %1 条，跳过 %2 行").arg(sheet.imported).arg(sheet.skipped)};
            for (const auto& skipped : sheet.firstSkipped)
                lines << QStringLiteral("第%1行：%2").arg(skipped.row).arg(utf8(skipped.reason));
            if (sheet.skipped > sheet.firstSkipped.size())
                lines << QStringLiteral("……另有 %1 行被跳过").arg(sheet.skipped - sheet.firstSkipped.size());
            report << entry(heading, true, lines);
            emit messageRequested(utf8(io::sheetSuccessMessage(sheet.sheet)), kShortMs, false);
        }
    }
    report_ = report;
    emit reportChanged();
    setProgress(QString(), -1);
    emit busyChanged();
    emit finished();
}

bool ExcelImport::clear(int kind) {
    if (kind < Liuyao || kind > Qimen) return false;
    const QString name = QString::fromUtf8(kKindNames[kind]);
    if (busy()) {
        emit messageRequested(QStringLiteral("正在导入或导出，请稍候再清空") + name + QStringLiteral("数据"), kShortMs,
                              true);
        return false;
    }
    RecordListModel* list = lists_[static_cast<std::size_t>(kind)];
    if (!list) return false;
    // Kept first, so the personal page can bring the records back.
    if (auto* db = client_->database()) {
        if (const auto kept = io::takeSnapshot(*db, io::beforeClearing(kind)); !kept) {
            emit messageRequested(QString::fromStdString(kept.error().message) + QStringLiteral("，没有清空"), kLongMs,
                                  true);
            return false;
        }
    }
    list->clear();
    if (list->failed()) {
        // The list shows the failure too; saying "cleared" would be untrue.
        emit messageRequested(QStringLiteral("清空") + name + QStringLiteral("数据失败：") + list->errorText(), kLongMs,
                              true);
        return false;
    }
    emit messageRequested(QStringLiteral("已清空") + name + QStringLiteral("数据"), kLongMs, false);
    return true;
}
