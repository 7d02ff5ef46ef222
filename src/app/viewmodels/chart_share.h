#pragma once
// Sharing the chart on a page ("分享"): as text or Markdown on the clipboard,
// as a picture, as a PDF and on the printer. The chart is read from the page's
// chart session (LiuyaoCreate, BaziCreate or QimenCreate) as a ChartSheet
// (core/share), so that every way of sharing says the same as `tarnel-cli
// records show`.
//
// The operations answer through `finished`: a short Chinese message for the
// page's message bar and whether it worked.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <optional>

#include "core/share/chart_sheet.h"
#include "viewmodels/chart_session.h"

class ChartShare : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The page's chart session the chart comes from.
    Q_PROPERTY(ChartSession* session READ session WRITE setSession NOTIFY sessionChanged)
    /// "liuyao", "bazi" or "qimen": the session's kind; "" without one.
    Q_PROPERTY(QString kind READ kind NOTIFY sessionChanged)

public:
    explicit ChartShare(QObject* parent = nullptr);

    [[nodiscard]] ChartSession* session() const { return session_; }
    void setSession(ChartSession* session);
    [[nodiscard]] QString kind() const;

    /// The chart as it stands now; nothing without a holder, or when the
    /// calendar cannot draw its moment (the message says why).
    [[nodiscard]] std::optional<tarnel::share::ChartSheet> sheet(QString* error = nullptr) const;

    /// "复制文本" / "复制为Markdown": the chart on the clipboard.
    Q_INVOKABLE bool copyText();
    Q_INVOKABLE bool copyMarkdown();

    /// "保存图片": the sheet as a PNG at twice the screen's scale, in the
    /// current theme or, `printable`, always black on white ("适合打印").
    Q_INVOKABLE bool savePicture(const QUrl& file, bool printable);
    /// "导出PDF": one A4 page (more when the chart runs over).
    Q_INVOKABLE bool exportPdf(const QUrl& file);
    /// "打印": the system's print dialog, then the printer.
    Q_INVOKABLE bool print();

    /// Where the save dialog starts: «卦题-YYYYMMDD.png» in the pictures
    /// folder (the documents folder when there is none); ".pdf" files in the
    /// documents folder. `suffix` is "png" or "pdf".
    Q_INVOKABLE QUrl suggestedFile(const QString& suffix) const;
    /// The folder of suggestedFile.
    Q_INVOKABLE QUrl suggestedFolder(const QString& suffix) const;
    /// «卦题-YYYYMMDD.suffix» alone: the question (or name) made safe for a
    /// file name, "排盘" without one, and the chart's date (today's when the
    /// chart has none).
    Q_INVOKABLE QString suggestedName(const QString& suffix) const;

    /// Several stored records of one kind (0 six lines, 1 Four Pillars, 2
    /// Qimen, as ChartKind) as one PDF, one record a page, in the order of
    /// `ids`. Reads them from the current database.
    Q_INVOKABLE bool exportRecords(int kind, const QVariantList& ids, const QUrl& file);

    /// The footer of a picture or a page: the question and the program's name.
    [[nodiscard]] static QString footerOf(const tarnel::share::ChartSheet& sheet);

signals:
    void sessionChanged();
    /// The outcome of an operation: a message for the message bar.
    void finished(const QString& message, bool ok);

private:
    bool fail(const QString& message);
    bool done(const QString& message);

    QPointer<ChartSession> session_;
};
