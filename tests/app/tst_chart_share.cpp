// Sharing a chart: ChartShare over the pages' creation states (the clipboard's
// text and Markdown, the picture, the PDF, several records in one PDF, the
// suggested file), the share menu of a chart page through its QML items, and
// `tarnel --export-chart` without a window. PDFs are read back with
// pdftotext and pdfinfo (poppler-utils).

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app_setup.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/share/chart_sheet.h"
#include "database_client.h"
#include "io/record_sheet.h"
#include "qimen_list.h"
#include "support/chart_sheet_painter.h"
#include "theme.h"
#include "ui_test_support.h"
#include "viewmodels/bazi_create.h"
#include "viewmodels/chart_share.h"
#include "viewmodels/liuyao_create.h"
#include "viewmodels/qimen_create.h"
#include "viewmodels/record_selection.h"

using tarnel::CivilDateTime;
using tarnel::test::findItem;
using tarnel::test::objectProperty;
using Y = tarnel::liuyao::YaoType;

// A statically linked QML module is found by the engine only when something refers to its plugin
// class. Without this reference the linker may drop the plugin, and the window's QML could not
// import the module.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

const tarnel::calendar::ChineseCalendar& cal() { return tarnel::calendar::ChineseCalendar::instance(); }

// 火雷噬嗑 with its third and fourth lines moving (list order, top line first).
const tarnel::liuyao::YaoList kShiHe = {Y::shaoyang, Y::shaoyin, Y::laoyang, Y::laoyin, Y::shaoyin, Y::shaoyang};

/// What pdftotext reads from a PDF ("" when it cannot run: the check that uses it then fails).
QString pdfText(const QString& path, int page = 0) {
    // Page numbers count from 1, as pdftotext counts them. The default of 0 reads the whole
    // document.
    QProcess process;
    QStringList args;
    // The same number goes to -f and -l, first and last page, so that exactly one page is read.
    // Tests rely on this to prove which page a text stands on.
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    // The closing "-" sends the text to standard output instead of a file beside the PDF, and
    // -layout keeps what stands side by side on the page on one line.
    process.start(QStringLiteral("pdftotext"), args << "-layout" << path << "-");
    // waitForFinished() also returns false when the program could not be started, so a tool that
    // is not installed ends here as well, not only one that hangs for 30 seconds.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// A field of pdfinfo ("Pages", "Page size"); "" when it cannot run.
QString pdfInfo(const QString& path, const QString& field) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
        // The colon belongs to the match, so a longer field name that begins the same way is not
        // taken. For "Pages" the line "Pages:   3" is cut after six characters and trimmed to "3".
        if (line.startsWith(field + ':')) return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

/// The share of the pixels that differ from the corner's colour (the background).
double inkShare(const QImage& image) {
    // The image must not be null, since its first pixel is read without a check; callers compare
    // its size or test isNull() first. The corner counts as background because the sheet has a
    // margin there.
    const QRgb background = image.pixel(0, 0);
    qint64 ink = 0;
    for (int y = 0; y < image.height(); y += 2) {
        // The comparison gives 0 or 1 and is exact, so the softened edges of letters count as ink
        // too. Only every second pixel of every second row is read, a quarter of the picture,
        // which is enough for a rough share.
        for (int x = 0; x < image.width(); x += 2) ink += image.pixel(x, y) != background;
    }
    // Divides by the number of samples, not of pixels: a picture of 100 x 60 has 50 * 30 = 1500 of
    // them, so 150 differing samples give 0.1.
    return double(ink) / (double(image.width() / 2) * double(image.height() / 2));
}

}  // namespace

// Checks each way a chart leaves the app against a sheet built independently from the same inputs.
// setChart() fills one of three long-lived creation states and returns that expected sheet,
// share() binds a ChartShare to the state, and the test then compares the clipboard, picture or
// PDF with the sheet. Later tests drive the chart pages and the record list of the real window,
// and the last one starts the program as a separate process. Qt Test runs the slots in the order
// they are declared, and they share the window, the database, the clipboard and one temporary
// folder, so a test has to put back what it changes.
class ChartShareTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QTemporaryDir files_;
    // The three states are made once in initTestCase() with this object as parent and reused by
    // each test that calls setChart(). The tests of the share menu do not use them: they take the
    // ChartShare from the button of the page they opened.
    LiuyaoCreate* divination_ = nullptr;
    BaziCreate* bazi_ = nullptr;
    QimenCreate* qimen_ = nullptr;

    // Any kind other than "bazi" and "qimen" gives the six lines state, so a mistyped kind is not
    // noticed here but by the comparison in share().
    ChartSession* session(const QString& kind) const {
        if (kind == "bazi") return bazi_;
        if (kind == "qimen") return qimen_;
        return divination_;
    }

    /// Puts a chart with notes on the creation state of a kind; returns its sheet drawn here.
    tarnel::share::ChartSheet setChart(const QString& kind) {
        // reset() comes first because the state is reused: suggestedNames(), for one, leaves its
        // own question on it.
        if (kind == "qimen") {
            auto* qimen = qimen_;
            qimen->reset();
            qimen->setDate(CivilDateTime{2024, 2, 10, 8, 0, 0});
            qimen->setQuestion("出行是否顺利");
            qimen->setTags({"出行"});
            qimen->setSummary("顺利");
            // The expected sheet comes straight from the chart library, with the date and notes
            // written out a second time. Nothing is read back from the creation state, so a value
            // lost on the way through it shows as a difference. Both copies must be changed
            // together.
            return tarnel::share::sheetOf(tarnel::qimen::buildQimenBoard(CivilDateTime{2024, 2, 10, 8, 0, 0}, cal()),
                                          {"出行是否顺利", {"出行"}, "顺利", "Asia/Shanghai"});
        }
        if (kind == "bazi") {
            auto* bazi = bazi_;
            bazi->reset();
            bazi->setName("张三");
            bazi->setGender(0);
            bazi->setDate(CivilDateTime{1990, 3, 15, 8, 20, 0});
            bazi->setSummary("测试");
            // The birth time and the 0 for the gender repeat what was set on the state above; the
            // two must stay equal.
            const tarnel::bazi::BirthInput input{CivilDateTime{1990, 3, 15, 8, 20, 0}, 0, false, std::nullopt};
            // This chart depends on the present moment as well as on the birth. Taking the moment
            // from the state rather than from the clock lets both sheets be built for the same
            // one.
            return tarnel::share::sheetOf(tarnel::bazi::buildBaziChart(input, bazi->now(), bazi->now().year, cal()),
                                          {"张三", {}, "测试", "Asia/Shanghai"});
        }
        // In this mode the chart has a month and a day pillar but no date, which is why the
        // expected content gets std::nullopt in the date's place and why suggestedNames() expects
        // today's date in the file name.
        divination_->setPillarMode(true);
        divination_->setMonthText("寅");
        divination_->setDayText("甲子");
        divination_->setYaoList(kShiHe);
        divination_->setQuestion("今年换工作顺利吗");
        divination_->setTags({"工作"});
        // There is no reset() in this branch, so each field is set again. The empty summary clears
        // the 120 lines that longChartRunsOverNumberedPages() may have left.
        divination_->setSummary("");
        return tarnel::share::sheetOf(
            tarnel::liuyao::buildLiuyaoPanelContent(kShiHe, {std::nullopt, "寅", "甲子"},
                                                    tarnel::liuyao::GuaRepository::instance(), cal()),
            {"今年换工作顺利吗", {"工作"}, "", std::nullopt});
    }
    // Must run before anything is shared, since a ChartShare without a session has no chart. A
    // failed QCOMPARE in a helper only returns from the helper: the test is marked as failed, but
    // the caller goes on.
    void share(ChartShare& share, const QString& kind) {
        share.setSession(session(kind));
        QCOMPARE(share.kind(), kind);
    }
    QString file(const QString& name) const { return files_.filePath(name); }

private slots:
    void initTestCase() {
        // When a check in initTestCase() fails, Qt Test skips the test functions, so they may take
        // the folder, the window and the three states for granted.
        QVERIFY(files_.isValid());
        QVERIFY(loadWindow(1000, 1200));
        divination_ = new LiuyaoCreate(this);
        bazi_ = new BaziCreate(this);
        qimen_ = new QimenCreate(this);
    }

    // Qt Test treats a slot whose name ends in _data as a table, not as a test. There is no
    // kinds() to go with this one; the tables of several tests call it to get the same three rows.
    void kinds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("pdfTexts");  // what the PDF must hold: pillars, board or lines, question
        // These texts follow from the inputs in setChart(). The day 甲子 opens a decade whose ten
        // days use the branches 子 to 酉, which leaves 戌 and 亥 void, hence [旬空：戌亥].
        QTest::newRow("liuyao") << "liuyao"
                                << QStringList{"巽宫:火雷噬嗑", "妻财未土", "子孙巳火", "[旬空：戌亥]",
                                               "今年换工作顺利吗"};
        // The last pillar is that of the hour: 8:20 lies in the double hour 辰, from 7 to 9, and on
        // a day with the stem 己 that hour is 戊辰.
        QTest::newRow("bazi") << "bazi" << QStringList{"庚午 己卯 己卯 戊辰", "藏干十神", "城头土-长生", "张三"};
        // The year is already 甲辰 because 10 February 2024 lies after 立春, where the year pillar
        // changes.
        QTest::newRow("qimen") << "qimen"
                               << QStringList{"甲辰 丙寅 甲辰 戊辰", "巽四宫", "天辅", "生门", "出行是否顺利"};
    }

    void copiesTextAndMarkdown_data() { kinds_data(); }
    void copiesTextAndMarkdown() {
        QFETCH(QString, kind);
        const auto expected = setChart(kind);
        ChartShare chart;
        share(chart, kind);
        // The signal carries the message for the user and whether the action succeeded.
        // takeFirst() removes the entry it returns, so the check after copyMarkdown() sees only
        // the second signal.
        QSignalSpy finished(&chart, &ChartShare::finished);
        QVERIFY(chart.copyText());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(tarnel::share::toPlainText(expected)));
        QCOMPARE(finished.takeFirst(), (QVariantList{QStringLiteral("已复制文本"), true}));
        QVERIFY(chart.copyMarkdown());
        // The clipboard keeps ownership of this object, and it is valid only until the clipboard
        // changes, so it is read at once and not stored.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(QString::fromUtf8(data->data("text/markdown")),
                 QString::fromStdString(tarnel::share::toMarkdown(expected)));
        // The plain text is the Markdown source as well, not the text that copyText() gives, so a
        // program that knows nothing of text/markdown still pastes the Markdown.
        QCOMPARE(data->text(), QString::fromStdString(tarnel::share::toMarkdown(expected)));
        QCOMPARE(finished.takeFirst(), (QVariantList{QStringLiteral("已复制为Markdown"), true}));
    }

    void pictureIsTheSheetTwiceOver_data() { kinds_data(); }
    void pictureIsTheSheetTwiceOver() {
        QFETCH(QString, kind);
        const auto sheet = setChart(kind);
        ChartShare chart;
        share(chart, kind);
        // Both pictures are saved while the app is dark. That is what tells them apart: the first
        // must follow the theme, the second must stay white whatever the theme is.
        Theme::instance()->setOverride(2);
        QTRY_VERIFY(Theme::instance()->isDarkMode());
        const QString themed = file(kind + "-dark.png");
        const QString printable = file(kind + "-print.png");
        QVERIFY(chart.savePicture(QUrl::fromLocalFile(themed), false));
        QVERIFY(chart.savePicture(QUrl::fromLocalFile(printable), true));
        // Read while the dark theme is still in force; after the next line it would be another
        // colour.
        const QColor darkBackground = Theme::instance()->background();
        // The theme is shared by the whole process. It is put back before the pictures are
        // compared, so that a failed comparison does not leave the later tests in dark mode.
        Theme::instance()->setOverride(1);

        // One size serves both pictures, since the colours only change how the sheet is painted.
        // The footer and the font do count: they must be the ones the share uses.
        const QSizeF size = tarnel::app::ChartSheetPainter(sheet, tarnel::app::SheetColors::light(),
                                                           ChartShare::footerOf(sheet), QGuiApplication::font())
                                .size();
        // Two image pixels for each screen pixel. On a screen with ratio 1 a sheet of 600 x 800
        // gives 1200 x 1600, with ratio 2 it gives 2400 x 3200.
        const qreal scale = 2 * QGuiApplication::primaryScreen()->devicePixelRatio();
        for (const QString& path : {themed, printable}) {
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(image.size(), (size * scale).toSize());
            // Text and rules on a plain ground: some ink, far from all of it.
            const double ink = inkShare(image);
            QVERIFY2(ink > 0.03 && ink < 0.5, qPrintable(QString::number(ink)));
        }
        QCOMPARE(QImage(themed).pixelColor(0, 0), darkBackground);
        // Lightness runs from 0 to 255. Without this check the comparison above would also pass if
        // the override had no effect and both colours were light.
        QVERIFY(darkBackground.lightness() < 60);
        QCOMPARE(QImage(printable).pixelColor(0, 0), QColor(Qt::white));
    }

    void pdfHoldsTheChart_data() { kinds_data(); }
    void pdfHoldsTheChart() {
        QFETCH(QString, kind);
        QFETCH(QStringList, pdfTexts);
        setChart(kind);
        ChartShare chart;
        share(chart, kind);
        const QString path = file(kind + ".pdf");
        QVERIFY(chart.exportPdf(QUrl::fromLocalFile(path)));
        const QString text = pdfText(path);
        // Tested on its own before the expected texts, so that a missing tool is reported as such
        // and not as a chart without its pillars.
        QVERIFY2(!text.isEmpty(), "pdftotext could not read the PDF (is poppler-utils installed?)");
        for (const QString& wanted : pdfTexts) QVERIFY2(text.contains(wanted), qPrintable(wanted + "\n" + text));
        // Searchable as typed: no radical stands in for an ideograph.
        for (const QChar radical : QStringLiteral("⾠⻔⽇⽴⻢⾦⽉"))
            QVERIFY2(!text.contains(radical), qPrintable(text));
        // pdfinfo adds the name of the paper in brackets when the measures match a known format.
        QVERIFY2(pdfInfo(path, "Page size").contains("(A4)"), qPrintable(pdfInfo(path, "Page size")));
        // The six lines and the board fit one page, unnumbered; the Four
        // Pillars with their luck cycles and stars may run over, numbered.
        const int pages = pdfInfo(path, "Pages").toInt();
        if (kind == "bazi") {
            QVERIFY(pages >= 1 && pages <= 2);
        } else {
            QCOMPARE(pages, 1);
        }
        // Compares two truth values, so it works both ways: with two pages "第 1 页，共 2 页" must be
        // there, and with one page "第 1 页，共 1 页" must not.
        QCOMPARE(text.contains(QStringLiteral("第 1 页，共 %1 页").arg(pages)), pages > 1);
        // The app's CJK face, embedded.
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {path});
        // The exit code is not looked at: if pdffonts fails, the list has no matching row and the
        // check on cjk below fails.
        QVERIFY(fonts.waitForFinished(30000));
        const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
        // Columns: name, type, encoding, emb, sub, uni, object, generation.
        static const QRegularExpression row(R"(^(NotoSansCJK\S*)\s.*\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)",
                                            QRegularExpression::MultilineOption);
        // The type column can contain spaces, as in "CID Type 0C", so the pattern does not count
        // columns from the left. It holds on to the end of the row, three times yes or no and two
        // numbers, and the first of the three says whether the font is embedded.
        int embedded = 0, cjk = 0;
        for (auto it = row.globalMatch(fontList); it.hasNext();) {
            const auto match = it.next();
            ++cjk;
            if (match.captured(2) == "yes") ++embedded;
        }
        // At least one row must match, or a PDF without the face would pass with 0 equal to 0.
        // Then each row that matched must be embedded.
        QVERIFY2(cjk > 0 && embedded == cjk, qPrintable(fontList));
    }

    void printerPagesAreThePdfPages() {
        // What "打印" sends once the dialog is confirmed: the same pages on the
        // printer, here one that prints into a file.
        const auto sheet = setChart("qimen");
        // Printing into a file takes the same painting path as paper, but needs no printer on the
        // machine that runs the tests.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = file("printed.pdf");
        printer.setOutputFileName(path);
        // A4 upright with margins of 15 mm is set here because no print dialog takes part that
        // could choose a page layout.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                          QPageLayout::Millimeter));
        const tarnel::app::ChartSheetPainter painter(sheet, tarnel::app::SheetColors::light(),
                                                     ChartShare::footerOf(sheet), QGuiApplication::font());
        // The result is the number of pages painted. The Qimen board must fit one, as it does in
        // pdfHoldsTheChart().
        QCOMPARE(tarnel::app::ChartSheetPainter::paintPages({painter}, printer), 1);
        QVERIFY(pdfInfo(path, "Page size").contains("(A4)"));
        // A printer reads glyphs, not the text map (which "导出PDF" mends), so
        // the text is compared with the Kangxi radicals folded (NFKC).
        const QString text = pdfText(path).normalized(QString::NormalizationForm_KC);
        QVERIFY2(text.contains("巽四宫") && text.contains("出行是否顺利") && text.contains("Tarnel排盘"),
                 qPrintable(text));
    }

    void longChartRunsOverNumberedPages() {
        setChart("liuyao");
        QStringList lines;
        for (int i = 1; i <= 120; ++i) lines << QStringLiteral("第%1行反馈").arg(i);
        divination_->setSummary(lines.join('\n'));
        ChartShare chart;
        share(chart, "liuyao");
        const QString path = file("long.pdf");
        QVERIFY(chart.exportPdf(QUrl::fromLocalFile(path)));
        const int pages = pdfInfo(path, "Pages").toInt();
        // If pdfinfo cannot run, the number is 0 and the test ends here, before the number is used
        // to pick a page.
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        QVERIFY(pdfText(path, 1).contains(QStringLiteral("第 1 页，共 %1 页").arg(pages)));
        const QString last = pdfText(path, pages);
        // One arg() call fills both places marked %1, so with three pages the text looked for is
        // "第 3 页，共 3 页".
        QVERIFY(last.contains(QStringLiteral("第 %1 页，共 %1 页").arg(pages)));
        QVERIFY(last.contains("第120行反馈"));
        divination_->setSummary("");
    }

    void severalRecordsOnePageEach() {
        auto* db = DatabaseClient::instance()->database();
        QVERIFY(db);
        std::vector<std::int64_t> ids;
        for (const char* question : {"第一问", "第二问", "第三问"}) {
            // The ids are kept in the order of storing, so ids[0] belongs to 第一问 and ids[2] to
            // 第三问.
            ids.push_back(db->store(tarnel::store::Qimen(1)
                                        .withDate(CivilDateTime{2024, 2, 10, 8, 0, 0})
                                        .withQuestion(std::string(question))));
        }
        ChartShare chart;
        const QString path = file("records.pdf");
        // The list's order, not the ids': the third record first.
        QVERIFY(chart.exportRecords(
            2, {QVariant::fromValue(ids[2]), QVariant::fromValue(ids[0]), QVariant::fromValue(ids[1])},
            QUrl::fromLocalFile(path)));
        QCOMPARE(pdfInfo(path, "Pages"), QStringLiteral("3"));
        // Matches the order of the ids handed over above, 2, 0, 1. An export sorted by id would
        // put 第一问 on the first page and fail.
        const QStringList order{"第三问", "第一问", "第二问"};
        for (int page = 1; page <= 3; ++page) {
            const QString text = pdfText(path, page);
            QVERIFY2(text.contains(order[page - 1]), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("第 %1 页，共 3 页").arg(page)), qPrintable(text));
            // Looking for the other two questions as well proves that each record has a page to
            // itself; the right question alone could also stand on a page shared by two records.
            for (int other = 0; other < 3; ++other) {
                if (other != page - 1) QVERIFY(!text.contains(order[other]));
            }
        }
        // The spy is made only now, so the signal of the successful export is not in it and the
        // first entry is the refusal of the empty selection.
        QSignalSpy finished(&chart, &ChartShare::finished);
        QVERIFY(!chart.exportRecords(2, {}, QUrl::fromLocalFile(path)));
        QCOMPARE(finished.takeFirst().first().toString(), QStringLiteral("没有选中记录"));
        // The database is shared with the tests that follow, and listSelectionExportsOnePdf()
        // addresses its records by their row in the list.
        for (const auto id : ids) db->remove(tarnel::ChartKind::qimen, id);
    }

    void refusalsKeepWhatIsThere() {
        setChart("qimen");
        ChartShare chart;
        share(chart, "qimen");
        QSignalSpy finished(&chart, &ChartShare::finished);
        // A folder that does not exist: nothing written, and why.
        QVERIFY(!chart.savePicture(QUrl::fromLocalFile(file("no/such/folder/x.png")), false));
        // Taking the entry out leaves the spy empty, so that the next takeFirst() gets the message
        // about the PDF.
        QVERIFY(finished.takeFirst().first().toString().startsWith("无法保存图片："));
        // A failed PDF leaves the file that was there.
        const QString kept = file("kept.pdf");
        {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // The folder loses its write permission while kept.pdf keeps its own. No new file can then
        // be made beside the old one, which stops an export that writes a new file first and
        // replaces the old one at the end.
        QVERIFY(QFile::setPermissions(files_.path(), QFile::ReadOwner | QFile::ExeOwner));
        // The result is only stored here. A check that failed on this line would leave the test at
        // once, with the folder still closed to the later tests that write into it and to its
        // removal at the end.
        const bool written = chart.exportPdf(QUrl::fromLocalFile(kept));
        QVERIFY(QFile::setPermissions(files_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (!written) {  // (root may write anyway)
            QVERIFY(finished.takeFirst().first().toString().startsWith("无法写入文件："));
            QCOMPARE(tarnel::test::readFile(kept), QByteArray("old"));
        }
        // No chart: a share without its page's session.
        ChartShare lost;
        // A spy of its own, since the other one listens to a different object.
        QSignalSpy lostFinished(&lost, &ChartShare::finished);
        QVERIFY(!lost.copyText());
        QCOMPARE(lostFinished.takeFirst(), (QVariantList{QStringLiteral("没有可分享的盘"), false}));
        // The print dialog is a widget: a plain GUI application cannot show it.
        QVERIFY(!chart.print());
        // takeLast(), because an export that did succeed above has its signal still waiting at the
        // front of the list.
        QCOMPARE(finished.takeLast().first().toString(), QStringLiteral("无法打开打印对话框"));
    }

    void suggestedNames_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("name");
        // The six lines chart of setChart() has pillars but no date, so its file name falls back
        // to the current day.
        const QString today = QDate::currentDate().toString("yyyyMMdd");
        // The date is that of the chart, 10 February 2024, not the day of sharing.
        QTest::newRow("Qimen question and date") << "qimen"
                                                 << "出行是否顺利"
                                                 << "出行是否顺利-20240210.png";
        // Each run of characters that a file name cannot hold becomes one space: "/" and ":" give
        // one each, and the seven from "*" to the tab also give a single one, so "a b c d"
        // remains.
        QTest::newRow("unsafe characters") << "qimen"
                                           << "a/b:c*?\"<>|\td"
                                           << "a b c d-20240210.png";
        // A question of blanks counts as none, and 排盘 takes its place.
        QTest::newRow("no question") << "qimen"
                                     << "  "
                                     << "排盘-20240210.png";
        // Leading dots go, since on Unix systems a file whose name begins with a dot is hidden.
        QTest::newRow("a leading dot") << "qimen"
                                       << "..隐藏"
                                       << "隐藏-20240210.png";
        // Sixty characters are cut to forty. The cut applies to the question alone, so the date
        // and the suffix stay whole.
        QTest::newRow("a long question") << "qimen" << QString(60, QChar(0x95EE))
                                         << QString(40, QChar(0x95EE)) + "-20240210.png";
        QTest::newRow("Four Pillars name and birthday") << "bazi"
                                                        << "张三"
                                                        << "张三-19900315.png";
        QTest::newRow("six lines on pillars: today") << "liuyao"
                                                     << "问财"
                                                     << "问财-" + today + ".png";
    }
    void suggestedNames() {
        QFETCH(QString, kind);
        QFETCH(QString, question);
        QFETCH(QString, name);
        setChart(kind);
        // The question or name is replaced after setChart(), which writes its own. For Four
        // Pillars the "question" of the row is the person's name.
        if (kind == "qimen") qimen_->setQuestion(question);
        if (kind == "bazi") bazi_->setName(question);
        if (kind == "liuyao") divination_->setQuestion(question);
        ChartShare chart;
        share(chart, kind);
        QCOMPARE(chart.suggestedName("png"), name);
        QCOMPARE(chart.suggestedFile("png").fileName(), name);
        // Pictures go to the pictures folder when there is one, PDFs to the documents.
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(chart.suggestedFolder("png").toLocalFile(), QFileInfo(pictures).isDir() ? pictures : documents);
        QCOMPARE(chart.suggestedFolder("pdf").toLocalFile(), documents);
    }

    void shareMenuOfEachPage_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("listPage");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("kind");
        QTest::newRow("six lines") << 0 << "page0"
                                   << "liuyaoPage"
                                   << "liuyao";
        QTest::newRow("Four Pillars") << 1 << "page1"
                                      << "baziPage"
                                      << "bazi";
        QTest::newRow("Qimen") << 2 << "page2"
                               << "qimenPage"
                               << "qimen";
    }
    void shareMenuOfEachPage() {
        QFETCH(int, tab);
        QFETCH(QString, listPage);
        QFETCH(QString, page);
        QFETCH(QString, kind);
        // A depth of 1 means that only the list is showing. A row that failed halfway may have
        // left its chart page open, and that page has to go before the tab changes.
        if (depth() > 1) QVERIFY(tarnel::test::closeChartPage(window_, currentPage()->objectName()));
        objectProperty(window_, "navigation")->setProperty("currentIndex", tab);
        QTRY_VERIFY(findItem(root(), listPage));
        // A new chart as the add button opens it: the input screen has nothing to share yet.
        auto* list = findItem(root(), listPage);
        QVERIFY(list);
        // An empty QVariant in place of a record asks for a new chart.
        QVERIFY(QMetaObject::invokeMethod(list, "openChart", Q_ARG(QVariant, QVariant())));
        QVERIFY(tarnel::test::settleChartPage(window_, page));
        QQuickItem* chartPage = currentPage();
        QCOMPARE(chartPage->objectName(), page);
        QVERIFY(!findItem(chartPage, "shareButton"));
        // Switches the page from its input screen to the result without filling in the form; the
        // share button exists only there.
        chartPage->setProperty("showResult", true);
        QVERIFY(tarnel::test::settleChartPage(window_, page));
        auto* button = findItem(chartPage, "shareButton");
        QVERIFY(button);
        QCOMPARE(button->property("share").value<ChartShare*>()->kind(), kind);

        // The menu is a popup, not an item of the page, so it is held as a plain QObject and its
        // entries are looked up with findInPopup() instead of findItem().
        auto* menu = button->property("menu").value<QObject*>();
        QVERIFY(tarnel::test::pressAccessibly(button));
        // "opened" turns true only when the opening transition is over, whereas "visible" is
        // already true while it runs.
        QTRY_VERIFY(menu->property("opened").toBool());
        // The button and every entry are named, as a screen reader walks them.
        QCOMPARE(tarnel::test::accessibleOf(button)->text(QAccessible::Name), QStringLiteral("分享"));
        QStringList names;
        for (const char* item :
             {"copyText", "copyMarkdown", "savePicture", "savePrintablePicture", "exportPdf", "printChart"}) {
            auto* entry = tarnel::test::findInPopup(menu, item);
            QVERIFY2(entry, item);
            QAccessibleInterface* node = tarnel::test::accessibleOf(entry);
            QVERIFY2(node, item);
            QCOMPARE(node->text(QAccessible::Name), entry->property("text").toString());
            QVERIFY(node->actionInterface() &&
                    node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            names << node->text(QAccessible::Name);
        }
        // Collected in the order of the item names above, so this compares the wording of each
        // entry, not its place in the menu.
        QCOMPARE(names,
                 (QStringList{"复制文本", "复制为Markdown", "保存图片", "保存图片（适合打印）", "导出PDF", "打印"}));

        // "复制文本": the page's chart on the clipboard, and the message bar says so.
        QGuiApplication::clipboard()->clear();
        QVERIFY(tarnel::test::pressAccessibly(tarnel::test::findInPopup(menu, "copyText")));
        auto* model = button->property("share").value<ChartShare*>();
        QVERIFY(model);
        QString error;
        // The chart on the page is whatever a new one holds, so no fixed text can be expected. The
        // model's own sheet serves as the measure, and error says why when there is none.
        const auto sheet = model->sheet(&error);
        QVERIFY2(sheet, qPrintable(error));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(tarnel::share::toPlainText(*sheet)));
        QTRY_COMPARE(objectProperty(chartPage, "messageBar")->property("text").toString(),
                     QStringLiteral("已复制文本"));
        // The menu has to be gone before the button is pressed again, because that press must open
        // it anew for the second entry.
        QTRY_VERIFY(!menu->property("visible").toBool());

        // "保存图片": the dialog suggests «卦题-YYYYMMDD.png»; the chosen file is written.
        QVERIFY(tarnel::test::pressAccessibly(button));
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(tarnel::test::pressAccessibly(tarnel::test::findInPopup(menu, "savePicture")));
        auto* dialog = button->property("saveDialog").value<QObject*>();
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("selectedFile").toUrl(), model->suggestedFile("png"));
        const QString picture = file(kind + "-page.png");
        tarnel::test::chooseFile(dialog, picture);
        QTRY_VERIFY(QFile::exists(picture));
        QVERIFY(!QImage(picture).isNull());
        // Dialog and page are both closed, so that the next row starts from its list.
        QMetaObject::invokeMethod(dialog, "close");
        QVERIFY(tarnel::test::closeChartPage(window_, page));
    }

    void shareButtonFitsTheBar_data() { tarnel::test::addLayoutRows({{360, 760}, {1280, 900}}); }
    void shareButtonFitsTheBar() {
        // The size is also the frame that the open menu is measured against further down, and the
        // tag keeps the screenshots of the different sizes apart.
        const auto [width, height, tag] = tarnel::test::applyLayoutRow(window_, QStringLiteral("share"));
        const QList<QPair<QString, QString>> pages{
            {"page0", "liuyaoPage"}, {"page1", "baziPage"}, {"page2", "qimenPage"}};
        for (int tab = 0; tab < 3; ++tab) {
            const auto& [listPage, page] = pages[tab];
            // From the second round on, this closes the chart page of the tab before; the last one
            // is closed after the loop.
            if (depth() > 1) QVERIFY(tarnel::test::closeChartPage(window_, currentPage()->objectName()));
            objectProperty(window_, "navigation")->setProperty("currentIndex", tab);
            QTRY_VERIFY(findItem(root(), listPage));
            auto* list = findItem(root(), listPage);
            QVERIFY(QMetaObject::invokeMethod(list, "openChart", Q_ARG(QVariant, QVariant())));
            QVERIFY(tarnel::test::settleChartPage(window_, page));
            QQuickItem* chartPage = currentPage();
            chartPage->setProperty("showResult", true);
            QVERIFY(tarnel::test::settleChartPage(window_, page));
            auto* button = findItem(chartPage, "shareButton");
            QVERIFY(button);
            // Qt Quick places items in layouts only in the polish step before a frame. Positions
            // read without it could still be those of the earlier size.
            tarnel::test::polishAll(window_->contentItem());
            // In the bar, inside the window, clear of the page's title.
            const QRectF box = tarnel::test::sceneRect(button);
            const QRectF bar = tarnel::test::sceneRect(chartPage->property("header").value<QQuickItem*>());
            QVERIFY2(bar.contains(box),
                     qPrintable(tarnel::test::describeRect(box) + " in " + tarnel::test::describeRect(bar)));
            // Takes the first label in the bar that has a text as the title, which keeps the test
            // independent of an object name for it.
            QQuickItem* title = nullptr;
            for (auto* item : chartPage->property("header").value<QQuickItem*>()->findChildren<QQuickItem*>()) {
                if (!title && item->inherits("QQuickLabel") && !item->property("text").toString().isEmpty())
                    title = item;
            }
            QVERIFY(title);
            // The painted text is compared, not the label's own box: a label may be stretched
            // across the bar and reach under the button while its words end well before it.
            QVERIFY2(!tarnel::test::paintedRect(title).intersects(box),
                     qPrintable(tarnel::test::describeRect(tarnel::test::paintedRect(title)) + " / " +
                                tarnel::test::describeRect(box)));
            // The menu opens inside the window.
            auto* menu = button->property("menu").value<QObject*>();
            QVERIFY(tarnel::test::pressAccessibly(button));
            QTRY_VERIFY(menu->property("opened").toBool());
            // The parent of the content item is the popup's own item, which includes the padding
            // and the frame. Measuring the content alone would miss a border that sticks out of
            // the window.
            auto* menuItem = menu->property("contentItem").value<QQuickItem*>()->parentItem();
            tarnel::test::polishAll(window_->contentItem());
            const QRectF menuBox = tarnel::test::sceneRect(menuItem);
            QVERIFY2(QRectF(0, 0, width, height).contains(menuBox), qPrintable(tarnel::test::describeRect(menuBox)));
            // An empty text means that the picture was saved; otherwise the text tells what went
            // wrong.
            const QString failure = tarnel::test::saveScreenshot(window_, tag + "-" + page);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QMetaObject::invokeMethod(menu, "close");
            // Waits until the menu has closed, so that it does not lie over the page that the next
            // round closes and opens.
            QTRY_VERIFY(!menu->property("visible").toBool());
        }
        QVERIFY(tarnel::test::closeChartPage(window_, currentPage()->objectName()));
    }

    void listSelectionExportsOnePdf() {
        if (depth() > 1) QVERIFY(tarnel::test::closeChartPage(window_, currentPage()->objectName()));
        auto* list = QimenList::instance();
        // The list shows the newest first, so after these three row 0 is 丙问, row 1 is 乙问 and row 2
        // is 甲问.
        for (const char* question : {"甲问", "乙问", "丙问"}) {
            QVERIFY(list->add(tarnel::store::Qimen(tarnel::store::nowInstant())
                                  .withDate(CivilDateTime{2024, 2, 10, 8, 0, 0})
                                  .withQuestion(std::string(question))));
        }
        objectProperty(window_, "navigation")->setProperty("currentIndex", 2);
        QTRY_VERIFY(findItem(root(), "page2"));
        auto* listPage = findItem(root(), "page2");
        QTRY_VERIFY(list->ready() && list->count() >= 3);
        auto* view = listPage->property("listView").value<QQuickItem*>();
        QTRY_VERIFY(view->isVisible());
        // A list view has items only for the rows it has built. For any other row the result is
        // null, which is why row 1 is awaited below before it is clicked.
        const auto itemAt = [view](int row) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
            return item;
        };
        auto* selection = listPage->property("selection").value<RecordSelection*>();
        QVERIFY(selection);

        // "选择", then two taps mark two records (newest first: 丙, 乙) and open nothing.
        auto* selectButton = findItem(listPage, "selectButton");
        QVERIFY(selectButton);
        QCOMPARE(tarnel::test::accessibleOf(selectButton)->text(QAccessible::Name), QStringLiteral("选择"));
        // From the keyboard: the left arrow from the filter button, then Space.
        auto* filterButton = findItem(listPage, "filterButton");
        filterButton->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(filterButton->hasActiveFocus());
        QTest::keyClick(window_, Qt::Key_Left);
        QTRY_VERIFY(selectButton->hasActiveFocus());
        QTest::keyClick(window_, Qt::Key_Space);
        QTRY_VERIFY(selection->active());
        QVERIFY(!findItem(listPage, "addButton"));
        QCOMPARE(tarnel::test::accessibleOf(selectButton)->text(QAccessible::Name), QStringLiteral("取消选择"));
        QTRY_VERIFY(itemAt(1));
        // Row 1 is marked before row 0, against the order of the list. Only so can the PDF show
        // which order it follows: 乙问 must come on page 1 and 丙问 on page 2.
        QVERIFY(click(findItem(itemAt(1), "cardTouch")));
        QVERIFY(click(findItem(itemAt(0), "cardTouch")));
        QTRY_COMPARE(selection->count(), 2);
        // Still only the list: while selecting, a tap on a card marks it and does not open its
        // page.
        QCOMPARE(depth(), 1);
        QCOMPARE(findItem(listPage, "selectionCount")->property("text").toString(), QStringLiteral("已选 2 条"));
        QVERIFY(itemAt(0)->property("selected").toBool());
        QVERIFY(itemAt(1)->property("selected").toBool());
        QVERIFY(!itemAt(2)->property("selected").toBool());
        // The mark has to reach assistive tools too, as the checked state of the card, not only as
        // a colour.
        QVERIFY(tarnel::test::accessibleOf(findItem(itemAt(0), "cardTouch"))->state().checked);
        const QString failure =
            tarnel::test::saveScreenshot(window_, QStringLiteral("share-selection-%1").arg(window_->width()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // A second tap takes the mark off again.
        QVERIFY(click(findItem(itemAt(2), "cardTouch")));
        QVERIFY(click(findItem(itemAt(2), "cardTouch")));
        QTRY_COMPARE(selection->count(), 2);

        // "导出PDF": one record a page, in the order they were marked.
        QVERIFY(click(findItem(listPage, "exportSelectionButton")));
        QObject* dialog = listPage->property("selectionDialog").value<QObject*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QVERIFY(dialog->property("selectedFile").toUrl().fileName().endsWith(".pdf"));
        const QString path = file("selection.pdf");
        tarnel::test::chooseFile(dialog, path);
        QTRY_VERIFY(QFile::exists(path));
        // The selection mode ends by itself after the export, which brings back the add button and
        // the normal taps tested below.
        QTRY_VERIFY(!selection->active());
        QCOMPARE(pdfInfo(path, "Pages"), QStringLiteral("2"));
        QVERIFY(pdfText(path, 1).contains("乙问"));
        QVERIFY(pdfText(path, 2).contains("丙问"));
        QVERIFY(!pdfText(path).contains("甲问"));
        QTRY_COMPARE(objectProperty(listPage, "messageBar")->property("text").toString(),
                     QStringLiteral("已导出2条记录"));
        QMetaObject::invokeMethod(dialog, "close");

        // Out of the selection a tap opens the record again.
        QTRY_VERIFY(findItem(listPage, "addButton"));
        // The same card that was marked a moment ago now opens its record, which puts a second
        // page on top of the list.
        QVERIFY(click(findItem(itemAt(0), "cardTouch")));
        QTRY_COMPARE(depth(), 2);
        QVERIFY(tarnel::test::closeChartPage(window_, currentPage()->objectName()));
        list->clear();
    }

    void exportsWithoutAWindow_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("picture") << "png";
        QTest::newRow("PDF") << "pdf";
    }
    void exportsWithoutAWindow() {
        QFETCH(QString, suffix);
        // The record is stored through the test's own client and read by the started program, so
        // both have to work on the same database.
        auto* db = DatabaseClient::instance()->database();
        QVERIFY(db);
        tarnel::store::Liuyao::Fields fields;
        fields.question = "问工作";
        fields.zhuaGua = "噬嗑";
        // The month 寅 and the day 甲子, the same pillars that setChart() uses, here in the joined
        // form in which a record keeps them.
        fields.ganZhiDate = "寅-甲子";
        fields.yaoList.assign(kShiHe.begin(), kShiHe.end());
        const tarnel::store::Liuyao unsaved(std::move(fields));
        // The copy with the id is the record as the program will load it. Its id goes on the
        // command line, and the expected sheet is built from it.
        const auto record = unsaved.withId(db->store(unsaved));

        const QString out = file("export." + suffix);
        QProcess process;
        process.start(QStringLiteral(TARNEL_APP_BINARY),
                      {"--export-chart", QString::number(record.id()), "--kind", "liuyao", "--out", out});
        QVERIFY(process.waitForFinished(60000));
        // Checked before the file is opened, so that a program that refused is not reported as a
        // bad picture.
        QCOMPARE(process.exitCode(), 0);
        if (suffix == "png") {
            const auto sheet = tarnel::io::sheetOfRecord(record, tarnel::liuyao::GuaRepository::instance(), cal());
            const QSizeF size = tarnel::app::ChartSheetPainter(sheet, tarnel::app::SheetColors::light(),
                                                               ChartShare::footerOf(sheet), QGuiApplication::font())
                                    .size();
            const QImage image(out);
            // The factor is 2 alone, without the screen's pixel ratio that
            // pictureIsTheSheetTwiceOver() multiplies in.
            QCOMPARE(image.size(), (size * 2).toSize());
            QVERIFY(inkShare(image) > 0.03);
        } else {
            const QString text = pdfText(out);
            QVERIFY2(text.contains("问工作") && text.contains("巽宫:火雷噬嗑") && text.contains("父母子水"),
                     qPrintable(text));
        }

        // A record that is not there, a kind that is not one, a file of another type.
        const QList<QPair<QStringList, QString>> refusals{
            {{"--export-chart", "999999", "--kind", "liuyao", "--out", out}, "没有编号为 999999 的记录"},
            {{"--export-chart", "1", "--kind", "ziwei", "--out", out}, "--kind 应为 liuyao、bazi 或 qimen"},
            {{"--export-chart", "1", "--kind", "liuyao", "--out", file("x.jpg")}, "--out 应为 .png 或 .pdf 文件"},
        };
        // One QProcess serves all the runs, which is possible because each has finished before the
        // next start. The message is compared as well as the exit code, since any other failure
        // would also give a code other than 0. In the last two cases record 1 need not exist: the
        // complaint expected is about the kind and the file type.
        for (const auto& [args, message] : refusals) {
            process.start(QStringLiteral(TARNEL_APP_BINARY), args);
            QVERIFY(process.waitForFinished(60000));
            QVERIFY(process.exitCode() != 0);
            QVERIFY2(QString::fromUtf8(process.readAllStandardError()).contains(message), qPrintable(message));
        }
        db->remove(tarnel::ChartKind::liuyao, record.id());
    }

    // Qt Test calls this after all other slots, so the count covers the QML warnings of the whole
    // run, not those of one test.
    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the output of moc
// has to be included at the end, after the class is complete.
TARNEL_UI_TEST_MAIN_ACCESSIBLE(ChartShareTest)
#include "tst_chart_share.moc"
