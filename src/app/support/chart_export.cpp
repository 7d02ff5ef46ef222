/*
 * Exports one stored record as a PNG or PDF chart without opening a window. The request is checked
 * first, then the record is read and turned into a ChartSheet, which a ChartSheetPainter draws
 * into the chosen format. Each failure goes through refuse() and ends the run: 2 for a bad
 * argument, 1 when reading, drawing or writing fails, and 0 means the file was written.
 */
#include "support/chart_export.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>
#include <exception>

#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "io/record_sheet.h"
#include "store/database_client.h"
#include "support/chart_sheet_painter.h"
#include "viewmodels/chart_share.h"

namespace tarnel::app {

namespace {

// Returns the code it was given, so a caller can report and leave in one statement.
int refuse(const QString& message, int code) {
    std::fprintf(stderr, "错误: %s\n", qPrintable(message));
    return code;
}

}  // namespace

int exportChart(const ChartExportRequest& request, const store::DataPaths& paths) {
    bool number = false;
    const qint64 id = request.id.toLongLong(&number);
    if (!number) return refuse(QStringLiteral("--export-chart 需要记录编号（整数）：") + request.id, 2);
    // Lower-casing lets "chart.PDF" pass as pdf.
    const QString suffix = request.out.section(QLatin1Char('.'), -1).toLower();
    if (request.out.isEmpty() || (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))) {
        return refuse(QStringLiteral("--out 应为 .png 或 .pdf 文件"), 2);
    }
    // Stays empty when the query returns no record, which keeps an unknown id apart from a
    // database error, caught below.
    std::optional<share::ChartSheet> sheet;
    try {
        const auto db = store::openCurrentDatabase(paths);
        const auto& calendar = calendar::ChineseCalendar::instance();
        if (request.kind == QLatin1String("liuyao")) {
            if (const auto r = db->liuyaoByIds({id}); !r.empty()) {
                sheet = io::sheetOfRecord(r.front(), liuyao::GuaRepository::instance(), calendar);
            }
        } else if (request.kind == QLatin1String("bazi")) {
            if (const auto r = db->baziByIds({id}); !r.empty())
                sheet = io::sheetOfRecord(r.front(), calendar, localNow());
        } else if (request.kind == QLatin1String("qimen")) {
            if (const auto r = db->qimenByIds({id}); !r.empty())
                sheet = io::sheetOfRecord(r.front(), calendar, localNow());
        } else {
            return refuse(QStringLiteral("--kind 应为 liuyao、bazi 或 qimen"), 2);
        }
    } catch (const std::exception& e) {
        return refuse(QString::fromUtf8(e.what()), 1);
    }
    if (!sheet) return refuse(QStringLiteral("没有编号为 %1 的记录").arg(id), 1);

    const QString footer = ChartShare::footerOf(*sheet);
    // A PDF is drawn in the light colours even when request.dark is set; only the PNG branch reads
    // that flag.
    if (suffix == QLatin1String("pdf")) {
        const ChartSheetPainter painter(*sheet, SheetColors::light(), footer, QGuiApplication::font());
        // An empty string from writePdf means success; otherwise it is the message to show.
        if (const QString why = ChartSheetPainter::writePdf({painter}, request.out, footer); !why.isEmpty()) {
            return refuse(why, 1);
        }
        return 0;
    }
    const ChartSheetPainter painter(*sheet, request.dark ? SheetColors::dark() : SheetColors::light(), footer,
                                    QGuiApplication::font());
    const QImage image = painter.image(2);
    if (image.isNull()) return refuse(QStringLiteral("无法生成图片"), 1);
    QSaveFile out(request.out);
    // The order matters: QSaveFile writes to a temporary file and replaces the target only in
    // commit(), so a failed save leaves an existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
        return refuse(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(request.out), 1);
    }
    return 0;
}

}  // namespace tarnel::app
