/*
 * Turns the chart held by the current session, or a set of stored records, into a neutral sheet
 * and sends that to the clipboard, a PNG, a PDF or the printer. Each operation on the open chart
 * calls sheet() first, which rebuilds the chart from the session at that moment, so nothing is
 * cached between calls. Text and Markdown are generated straight from the sheet, while pictures
 * and pages go through a painter that also gets colours, a footer and the application font.
 * Outcomes leave through fail() and done(), which emit the message and supply the return value.
 * Stored records bypass the session and are read from the open database instead.
 */
#include "viewmodels/chart_share.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <exception>

#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/liuyao/liuyao_panel_content.h"
#include "io/record_sheet.h"
#include "providers/database_client.h"
#include "providers/theme.h"
#include "support/chart_sheet_painter.h"
#include "viewmodels/bazi_create.h"
#include "viewmodels/liuyao_create.h"
#include "viewmodels/qimen_create.h"

using tarnel::app::ChartSheetPainter;
using tarnel::app::SheetColors;

namespace {

// Gathers the six-line session's separate question, tags and summary into the notes that sheetOf()
// takes, as UTF-8 and with the tags in their given order. The other two kinds don't need it,
// because they hand over a whole record through value().
tarnel::share::RecordNotes notesOf(const QString& question, const QStringList& tags, const QString& summary) {
    tarnel::share::RecordNotes notes;
    notes.question = question.toStdString();
    for (const auto& tag : tags) notes.tags.push_back(tag.toStdString());
    notes.summary = summary.toStdString();
    return notes;
}

/// The colours of the current theme, for a picture "as on the screen".
SheetColors themeColors() {
    // Without a theme object the light colours stand in, so a picture can still be drawn. The
    // colours are passed by position, so their order has to follow that of SheetColors.
    const Theme* theme = Theme::instance();
    if (!theme) return SheetColors::light();
    return SheetColors{theme->background(), theme->onBackground(), theme->muted(), theme->outline(),
                       theme->surfaceVariant()};
}

/// A4 portrait with 15 mm margins: the page of every PDF and print.
QPageLayout a4Layout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

// A URL without the file scheme is taken as text: "/tmp/a.pdf" given without a scheme comes back
// as "/tmp/a.pdf".
QString localPath(const QUrl& file) { return file.isLocalFile() ? file.toLocalFile() : file.toString(); }

/// The moment's date of a chart, for the file name; nothing for a six-line
/// chart cast on pillars.
std::optional<QDate> chartDate(QObject* holder) {
    // The three kinds differ when no date was entered: a six-line chart yields nothing, so that
    // suggestedName() falls back to today, while a Four Pillars chart falls back to the session's
    // own now(). A null or unknown holder fails each cast and also yields nothing.
    const auto dateOf = [](const tarnel::CivilDateTime& t) { return QDate(t.year, t.month, t.day); };
    if (auto* liuyao = qobject_cast<LiuyaoCreate*>(holder)) {
        if (const auto date = liuyao->timeInput().date) return dateOf(*date);
        return std::nullopt;
    }
    if (auto* bazi = qobject_cast<BaziCreate*>(holder)) return dateOf(bazi->value().date().value_or(bazi->now()));
    if (auto* qimen = qobject_cast<QimenCreate*>(holder)) return dateOf(qimen->chartMoment());
    return std::nullopt;
}

}  // namespace

ChartShare::ChartShare(QObject* parent) : QObject(parent) {}

// The session is held through a QPointer and not owned: when it is destroyed the pointer turns
// null, and sheet() then answers that there is nothing to share. The signal also announces kind,
// which is derived from the session.
void ChartShare::setSession(ChartSession* session) {
    if (session == session_) return;
    session_ = session;
    emit sessionChanged();
}

QString ChartShare::kind() const {
    if (!session_) return {};
    switch (session_->kind()) {
    case tarnel::school::ChartKind::liuyao: return QStringLiteral("liuyao");
    case tarnel::school::ChartKind::bazi: return QStringLiteral("bazi");
    case tarnel::school::ChartKind::qimen: return QStringLiteral("qimen");
    }
    return {};
}

// Tries the session against each concrete type in turn. A null session fails every cast and
// reaches the last message, so callers need no check of their own. On failure the reason is
// written only if the caller passed a pointer for it; suggestedName() passes none and simply goes
// without a question.
std::optional<tarnel::share::ChartSheet> ChartShare::sheet(QString* error) const {
    const auto& calendar = tarnel::calendar::ChineseCalendar::instance();
    ChartSession* holder = session_;
    try {
        if (auto* liuyao = qobject_cast<LiuyaoCreate*>(holder)) {
            const auto content = tarnel::liuyao::buildLiuyaoPanelContent(liuyao->yaoList(), liuyao->timeInput(),
                                                                         tarnel::liuyao::GuaRepository::instance(),
                                                                         calendar, liuyao->school());
            // The panel builder reports some failures as text in its result. Throwing here sends
            // them down the same path as real exceptions, so both get the same prefix and an empty
            // return.
            if (!content.error.empty()) throw std::runtime_error(content.error);
            return tarnel::share::sheetOf(content, notesOf(liuyao->question(), liuyao->tags(), liuyao->summary()));
        }
        if (auto* bazi = qobject_cast<BaziCreate*>(holder)) {
            return tarnel::io::sheetOfRecord(bazi->value(), calendar, bazi->now(), bazi->school());
        }
        if (auto* qimen = qobject_cast<QimenCreate*>(holder)) {
            return tarnel::io::sheetOfRecord(qimen->value(), calendar, qimen->chartMoment(), qimen->school());
        }
    } catch (const std::exception& e) {
        // A moment outside the calendar's years (an imported record) or an
        // unreadable catalogue: nothing to share, and why.
        if (error) *error = QStringLiteral("无法排盘：") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
    if (error) *error = QStringLiteral("没有可分享的盘");
    return std::nullopt;
}

// Emits the message and returns false, so that an operation can report and leave in one statement.
// done() is its counterpart for success.
bool ChartShare::fail(const QString& message) {
    emit finished(message, false);
    return false;
}

bool ChartShare::done(const QString& message) {
    emit finished(message, true);
    return true;
}

bool ChartShare::copyText() {
    QString error;
    const auto sheet = this->sheet(&error);
    if (!sheet) return fail(error);
    QGuiApplication::clipboard()->setText(QString::fromStdString(tarnel::share::toPlainText(*sheet)));
    return done(QStringLiteral("已复制文本"));
}

bool ChartShare::copyMarkdown() {
    QString error;
    const auto sheet = this->sheet(&error);
    if (!sheet) return fail(error);
    // The same string serves both formats below; the text/markdown entry is raw bytes and
    // therefore needs the explicit UTF-8 encoding.
    const QString markdown = QString::fromStdString(tarnel::share::toMarkdown(*sheet));
    // As plain text for a chat window or an editor, and as Markdown for a
    // program that reads it so.
    auto* data = new QMimeData;
    data->setText(markdown);
    data->setData(QStringLiteral("text/markdown"), markdown.toUtf8());
    // The clipboard takes ownership of the data object, so it must not be deleted or changed after
    // this call.
    QGuiApplication::clipboard()->setMimeData(data);
    return done(QStringLiteral("已复制为Markdown"));
}

// Only the first note is looked at, and only when its label marks it as a question or a name; a
// sheet that starts with another note gets the program's name alone. simplified() folds line
// breaks into single blanks to keep the footer on one line, and a text of nothing but blanks
// counts as missing.
QString ChartShare::footerOf(const tarnel::share::ChartSheet& sheet) {
    QString question;
    if (!sheet.notes.empty() && (sheet.notes.front().label == "卦题" || sheet.notes.front().label == "姓名")) {
        question = QString::fromStdString(sheet.notes.front().text).simplified();
    }
    return question.isEmpty() ? QStringLiteral("Tarnel排盘") : question + QStringLiteral(" · Tarnel排盘");
}

bool ChartShare::savePicture(const QUrl& file, bool printable) {
    QString error;
    const auto sheet = this->sheet(&error);
    if (!sheet) return fail(error);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A screen ratio of 1.5 gives a scale of 3; without a screen the ratio counts as 1 and the
    // scale is 2.
    const qreal scale = 2 * (screen ? screen->devicePixelRatio() : 1.0);
    const ChartSheetPainter painter(*sheet, printable ? SheetColors::light() : themeColors(), footerOf(*sheet),
                                    QGuiApplication::font());
    const QImage image = painter.image(scale);
    if (image.isNull()) return fail(QStringLiteral("无法生成图片"));
    // Written beside the target and put in its place at the end, so that a
    // failed write leaves an existing file as it was.
    QSaveFile out(localPath(file));
    // The order matters: open, encode, then commit. A failure at either of the first two steps
    // skips commit(), and QSaveFile then drops its temporary file when it goes out of scope.
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
        return fail(QStringLiteral("无法保存图片：") + QDir::toNativeSeparators(out.fileName()));
    }
    return done(QStringLiteral("已保存图片"));
}

bool ChartShare::exportPdf(const QUrl& file) {
    QString error;
    const auto sheet = this->sheet(&error);
    if (!sheet) return fail(error);
    const ChartSheetPainter painter(*sheet, SheetColors::light(), footerOf(*sheet), QGuiApplication::font());
    // writePdf() answers with the reason for a failure, and an empty string means success.
    if (const QString why = ChartSheetPainter::writePdf({painter}, localPath(file), footerOf(*sheet)); !why.isEmpty())
        return fail(why);
    return done(QStringLiteral("已导出PDF"));
}

// The sheet is read before the dialog opens, so what is printed is the chart as it stood when the
// call was made. Cancelling returns false without emitting finished, so a false result alone does
// not mean that a message was shown.
bool ChartShare::print() {
    QString error;
    const auto sheet = this->sheet(&error);
    if (!sheet) return fail(error);
    // The print dialog is a widget: it needs the widget application the
    // program starts with (a test's plain GUI application has none).
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return fail(QStringLiteral("无法打开打印对话框"));
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog is built on this printer, so that the dialog starts from A4 and the
    // user's choices there still come after it.
    printer.setPageLayout(a4Layout());
    printer.setDocName(footerOf(*sheet));
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("打印"));
    if (dialog.exec() != QDialog::Accepted) return false;  // cancelled: nothing to say
    const ChartSheetPainter painter(*sheet, SheetColors::light(), footerOf(*sheet), QGuiApplication::font());
    // A page count of zero is the sign that nothing could be painted.
    if (ChartSheetPainter::paintPages({painter}, printer) == 0) return fail(QStringLiteral("打印失败"));
    return done(QStringLiteral("已送往打印机"));
}

QString ChartShare::suggestedName(const QString& suffix) const {
    const auto sheet = this->sheet();
    QString question;
    if (sheet && !sheet->notes.empty() &&
        (sheet->notes.front().label == "卦题" || sheet->notes.front().label == "姓名")) {
        question = QString::fromStdString(sheet->notes.front().text);
    }
    // Characters no file system takes, control characters and path separators
    // become blanks; the name stays short enough for every file system.
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f\x7f])"));
    // Replacing comes before simplified(), so the blanks it leaves are folded or trimmed: "买房/卖房?"
    // becomes "买房 卖房".
    question = question.replace(unsafe, QStringLiteral(" ")).simplified();
    while (question.startsWith(QLatin1Char('.'))) question.remove(0, 1);
    // Trimmed again because the cut at 40 can fall right after a blank.
    question = question.left(40).trimmed();
    if (question.isEmpty()) question = QStringLiteral("排盘");
    const QDate date = chartDate(session_).value_or(QDate::currentDate());
    return question + QLatin1Char('-') + date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('.') + suffix;
}

QUrl ChartShare::suggestedFile(const QString& suffix) const {
    return QUrl::fromLocalFile(QDir(suggestedFolder(suffix).toLocalFile()).filePath(suggestedName(suffix)));
}

// The pictures folder is used for "png" only if it exists as a directory; in every other case the
// choice falls to the documents folder.
QUrl ChartShare::suggestedFolder(const QString& suffix) const {
    QString folder;
    if (suffix == QLatin1String("png")) {
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (!folder.isEmpty() && !QFileInfo(folder).isDir()) folder.clear();
    }
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(folder);
}

// Builds every sheet before writing anything, so one record that cannot be drawn ends the export
// with a message and no file is started. The open database and a non-empty selection are checked
// first.
bool ChartShare::exportRecords(int kind, const QVariantList& ids, const QUrl& file) {
    auto* client = DatabaseClient::instance();
    tarnel::store::Database* db = client ? client->database() : nullptr;
    if (!db) return fail(QStringLiteral("数据库未打开"));
    std::vector<std::int64_t> list;
    for (const auto& id : ids) list.push_back(id.toLongLong());
    if (list.empty()) return fail(QStringLiteral("没有选中记录"));
    const auto& calendar = tarnel::calendar::ChineseCalendar::instance();
    // Taken once, so that all Four Pillars and Qimen records of one export are drawn against the
    // same moment.
    const tarnel::CivilDateTime now = tarnel::localNow();
    QList<ChartSheetPainter> sheets;
    // Each record gets a footer from its own question or name. The light colours are fixed here,
    // as in exportPdf(), whatever the current theme.
    const auto add = [&](const tarnel::share::ChartSheet& sheet) {
        sheets.append(ChartSheetPainter(sheet, SheetColors::light(), footerOf(sheet), QGuiApplication::font()));
    };
    try {
        switch (static_cast<tarnel::ChartKind>(kind)) {
        case tarnel::ChartKind::liuyao:
            for (const auto& r : db->liuyaoByIds(list))
                add(tarnel::io::sheetOfRecord(r, tarnel::liuyao::GuaRepository::instance(), calendar));
            break;
        case tarnel::ChartKind::bazi:
            for (const auto& r : db->baziByIds(list)) add(tarnel::io::sheetOfRecord(r, calendar, now));
            break;
        case tarnel::ChartKind::qimen:
            for (const auto& r : db->qimenByIds(list)) add(tarnel::io::sheetOfRecord(r, calendar, now));
            break;
        default: return fail(QStringLiteral("未知的记录类别"));
        }
    } catch (const std::exception& e) {
        return fail(QStringLiteral("无法排盘：") + QString::fromUtf8(e.what()));
    }
    if (sheets.isEmpty()) return fail(QStringLiteral("选中的记录已不存在"));
    if (const QString why = ChartSheetPainter::writePdf(sheets, localPath(file), QStringLiteral("Tarnel排盘"));
        !why.isEmpty()) {
        return fail(why);
    }
    // Counts the sheets that were built, not the ids that were passed in.
    return done(QStringLiteral("已导出%1条记录").arg(sheets.size()));
}
