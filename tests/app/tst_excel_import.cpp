// The workbook page through its QML items, in the real window, opened from the
// personal page: a workbook chosen in the open dialog is imported on a worker
// (the lists and counts follow, the messages queue as the sheets end, the
// report lists each sheet); bad files say why and change nothing; the clear
// buttons ask first; an export writes a workbook that imports back, and says
// what it could not keep.
//
// The file dialogs are driven as the user's choice arrives: their
// `selectedFile` is set and `accepted` emitted, or `reject()` called. The
// workbooks are made here with libxlsxwriter.

#include <SQLiteCpp/SQLiteCpp.h>
#include <xlsxwriter.h>
#include <QDate>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "app_setup.h"
#include "bazi_list.h"
#include "database_client.h"
#include "excel_import.h"
#include "liuyao_list.h"
#include "qimen_list.h"
#include "record_count.h"
#include "store/database.h"
#include "theme.h"
#include "ui_test_support.h"

using tarnel::test::chooseFile;
using tarnel::test::findItem;
using tarnel::test::readFile;
using namespace tarnel::store;
using tarnel::CivilDateTime;

// The plugin is linked in statically, so it must be imported by name; otherwise the QML engine
// would not find the module's types at run time.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

// ---- workbooks ------------------------------------------------------------

struct CellSpec {
    // Decides which of the three value members counts: the writer reads only the one that belongs
    // to the kind and ignores the rest.
    enum Kind { Empty, Text, Number, Date } kind = Empty;
    std::string text;
    double number = 0;
    lxw_datetime date{};
};
// T, N and D fill the aggregate by position, so reordering the members of CellSpec would break
// them. Months and days are given as written, counting from 1.
CellSpec T(std::string s) { return {CellSpec::Text, std::move(s), 0, {}}; }
CellSpec N(double v) { return {CellSpec::Number, {}, v, {}}; }
CellSpec D(int y, int m, int d) { return {CellSpec::Date, {}, 0, lxw_datetime{y, m, d, 0, 0, 0}}; }
// A gap inside a row that keeps later cells in their columns: {N(1), D(2024, 1, 1), _, T("问")}
// leaves column C out and puts the question in column D.
const CellSpec _{};

using RowSpec = std::vector<CellSpec>;
// The order of the sheets here is their order in the workbook, and the name is what the importer
// recognises them by.
struct SheetSpec {
    std::string name;
    std::vector<RowSpec> rows;
};

// The position of each title is the column the tests later quote: 主卦 is the fourth, so a fault in
// it is reported as "D列". Inserting a title would shift the expected messages.
const RowSpec kHs1Header = {T("序号"), T("日期"), T("时间"), T("主卦"), T("变卦"), T("问题"), T("断语"), T("标签")};
const RowSpec kHs2Header = {T("序号"),     T("姓名"),   T("性别"), T("出生日期"),
                            T("出生时间"), T("出生地"), T("断语"), T("标签")};
const RowSpec kHs3Header = {T("序号"), T("日期"), T("时间"), T("问题"), T("断语"), T("标签")};

// The rows are taken by value, so the caller's list stays as it was. The header becomes sheet row
// 1, so data row i (from 0) lands on sheet row i + 2: the third record of a list is reported as
// "第4行".
std::vector<RowSpec> withHeader(const RowSpec& header, std::vector<RowSpec> rows) {
    rows.insert(rows.begin(), header);
    return rows;
}

/// Writes a real workbook: text, number and date cells (dates with a date format).
bool writeWorkbook(const QString& path, const std::vector<SheetSpec>& sheets) {
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    if (!wb) return false;
    lxw_format* dateFormat = workbook_add_format(wb);
    // A date in a workbook is just a number; this format on the cell is what lets a reader tell it
    // from a plain number such as the one N writes.
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (const auto& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.c_str());
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
                const auto& cell = sheet.rows[r][c];
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                switch (cell.kind) {
                // Nothing is written at all, so the cell is absent from the file rather than
                // present with an empty text.
                case CellSpec::Empty: break;
                case CellSpec::Text: worksheet_write_string(ws, row, col, cell.text.c_str(), nullptr); break;
                case CellSpec::Number: worksheet_write_number(ws, row, col, cell.number, nullptr); break;
                case CellSpec::Date: {
                    // The library asks for a pointer to a non-const date while the specification
                    // is const, hence the copy.
                    lxw_datetime date = cell.date;
                    worksheet_write_datetime(ws, row, col, &date, dateFormat);
                    break;
                }
                }
            }
        }
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

// With no bytes the file is still created, and the 0 bytes written equal the 0 asked for, so an
// empty file counts as success. The file is closed, and so flushed, when f goes out of scope.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One number per kind of record, compared as a whole so that a change to the wrong kind fails the
// same check as a missing change to the right one.
struct Counts {
    int liuyao, bazi, qimen;
    bool operator==(const Counts&) const = default;
};

// QCOMPARE finds this through the namespace of Counts, so the two must stay together. It makes a
// failed comparison print all three numbers instead of no values.
char* toString(const Counts& c) {
    return QTest::toString(QString("六爻 %1、八字 %2、奇门 %3").arg(c.liuyao).arg(c.bazi).arg(c.qimen));
}

}  // namespace

// The slots share one window, one page and one database and run in the order they are declared.
// initTestCase opens the workbook page, the tests work on that same page, and the last test before
// the cleanup closes it. Most tests therefore begin with resetRecords, seedOneOfEach and
// clearMessages, in that order, to start from a known state.
class ExcelImportTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QTemporaryDir outside_;

    QQuickItem* minePage() const { return findItem(window_->contentItem(), "page3"); }
    // Null unless the workbook page is on top of the stack. The accessors below go through it
    // without a check, so they may be used only while the page is open.
    QQuickItem* page() const {
        auto* current = stack()->property("currentItem").value<QQuickItem*>();
        return current && current->objectName() == "excelImportPage" ? current : nullptr;
    }
    ExcelImport* importer() const { return qobject_cast<ExcelImport*>(page()->property("importer").value<QObject*>()); }
    QObject* dialog(const char* name) const { return page()->property(name).value<QObject*>(); }
    QObject* messages() const { return page()->property("messages").value<QObject*>(); }
    QObject* queue() const { return messages()->property("queue").value<QObject*>(); }
    QString messageText() const { return messages()->property("text").toString(); }
    int messageDuration() const { return queue()->property("duration").toInt(); }
    int pendingMessages() const { return queue()->property("pending").toInt(); }

    // Looks inside the workbook page only. Parts of a dialog live in the window's overlay and have
    // to be searched from the window's content item instead.
    QQuickItem* item(const QString& name) const {
        auto* found = findItem(page(), name);
        if (!found) qWarning("no item %s", qPrintable(name));
        return found;
    }

    // The numbers kept by the count objects. listCounts asks the list models instead; the tests
    // compare both, because each has to be refreshed after an import or a clearing.
    static Counts counts() {
        return {LiuyaoCount::instance()->value(), BaziCount::instance()->value(), QimenCount::instance()->value()};
    }
    static Counts listCounts() {
        return {LiuyaoList::instance()->count(), BaziList::instance()->count(), QimenList::instance()->count()};
    }
    // The application's own database object. Reading through it shows what is really stored,
    // whatever the counts and lists currently say.
    static Database& db() { return *DatabaseClient::instance()->database(); }

    // Also waits until nothing is showing, so that a message left by an earlier step cannot be
    // taken for one of the next.
    void clearMessages() {
        QMetaObject::invokeMethod(messages(), "clear");
        QTRY_VERIFY(!messages()->property("showing").toBool());
    }

    /// "导入Excel", then the workbook chosen in the dialog; returns when the import has ended.
    void importThroughThePage(const QString& file) {
        // Pressing the button proves that it opens the dialog. The open dialog is then rejected to
        // close it, and the choice is delivered by chooseFile instead of by hand in a native
        // window.
        QVERIFY(tarnel::test::pressAccessibly(item("importButton")));
        auto* open = dialog("openDialog");
        QTRY_VERIFY(open->property("visible").toBool());
        QMetaObject::invokeMethod(open, "reject");
        // The spy is set up before the file is chosen, so an import that ends quickly is not
        // missed: either the signal has already been counted, or it is waited for, up to 20
        // seconds.
        QSignalSpy finished(importer(), &ExcelImport::finished);
        chooseFile(open, file);
        QVERIFY(finished.count() == 1 || finished.wait(20000));
        QVERIFY(!importer()->busy());
    }

    /// The texts of the report as shown: heading, then its lines, per card.
    QStringList reportTexts() const {
        QStringList out;
        for (const auto& v : importer()->report()) {
            const auto m = v.toMap();
            // Each entry of the report is a map with a heading, an ok flag and its lines. The mark
            // added to a failed heading lets one list comparison check the outcome along with the
            // texts.
            out << m.value("heading").toString() + (m.value("ok").toBool() ? "" : " ✗");
            out << m.value("lines").toStringList();
        }
        return out;
    }

    /// The messages shown one after the other from now on, until none is left.
    QStringList messageSequence() {
        QStringList seen;
        // Each turn notes the text and its duration, then dismisses it so that the next in the
        // queue comes up. The limit of ten ends the loop even if dismissing never emptied the
        // queue. Afterwards no message is left, so a test can call this only once per import.
        for (int guard = 0; guard < 10 && messages()->property("showing").toBool(); ++guard) {
            seen << QString("%1 (%2 ms)").arg(messageText()).arg(messageDuration());
            QMetaObject::invokeMethod(messages(), "dismiss");
        }
        return seen;
    }

    // The tables are emptied directly in the database, behind the backs of the lists and counts,
    // so both have to be told. The clearing comes first, so that what they read afterwards is the
    // empty state.
    void resetRecords() {
        for (auto kind : {ChartKind::liuyao, ChartKind::bazi, ChartKind::qimen}) db().clear(kind);
        // The three lists are of different classes, so the element type is spelled out; a bare
        // brace list of them would have no common type to deduce.
        for (RecordListModel* list : std::initializer_list<RecordListModel*>{
                 LiuyaoList::instance(), BaziList::instance(), QimenList::instance()})
            list->invalidate();
        for (RecordCount* count : std::initializer_list<RecordCount*>{LiuyaoCount::instance(), BaziCount::instance(),
                                                                      QimenCount::instance()})
            count->refresh();
        QTRY_COMPARE(counts(), (Counts{0, 0, 0}));
    }

    // Adds through the lists, as the application does, so the counts have to follow by themselves.
    // The closing comparison expects exactly one of each, so it holds only when the database was
    // empty before.
    void seedOneOfEach() {
        Liuyao::Fields l;
        l.question = "本机六爻";
        l.zhuaGua = "乾";
        // Six lines, all unchanging yang, which is the hexagram 乾 named above.
        l.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
        l.date = CivilDateTime{2024, 3, 1, 8, 0, 0};
        QVERIFY(LiuyaoList::instance()->add(Liuyao(l)));
        QVERIFY(
            BaziList::instance()->add(Bazi(1000).withName("本机八字").withDate(CivilDateTime{1990, 5, 1, 6, 0, 0})));
        QVERIFY(QimenList::instance()->add(Qimen(1000).withQuestion("本机奇门")));
        QTRY_COMPARE(counts(), (Counts{1, 1, 1}));
    }

    // The file goes into the temporary directory, which disappears with the test object. A failed
    // write only warns; the path is returned either way, and the import that follows would then
    // report the missing or broken file.
    QString fixture(const QString& name, const std::vector<SheetSpec>& sheets) {
        const QString path = outside_.path() + "/" + name;
        if (!writeWorkbook(path, sheets)) qWarning("workbook %s not written", qPrintable(name));
        return path;
    }

private slots:
    // Each step waits for the one before it: the fourth tab must exist before its item can be
    // pressed, and the page transition must be over before the tests look for focus or press
    // buttons. A depth of 2 means the main screen with this page on top.
    void initTestCase() {
        QVERIFY(outside_.isValid());
        QVERIFY(loadWindow());
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", 3);
        QTRY_VERIFY(minePage() != nullptr);

        // The personal page's item opens the workbook page on top of the main screen.
        QVERIFY(tarnel::test::pressAccessibly(findItem(minePage(), "excelImportItem")));
        QTRY_VERIFY(page() != nullptr);
        QTRY_VERIFY(!stack()->property("busy").toBool());
        QCOMPARE(stack()->property("depth").toInt(), 2);
    }

    void layoutNamesAndFocus() {
        QCOMPARE(findItem(page(), "importBar") != nullptr, true);
        const QList<QPair<QString, QString>> buttons = {{"clearLiuyaoButton", "清空六爻数据"},
                                                        {"clearBaziButton", "清空八字数据"},
                                                        {"clearQimenButton", "清空奇门数据"},
                                                        {"importButton", "导入Excel"},
                                                        {"exportButton", "导出Excel"}};
        for (const auto& [name, text] : buttons) {
            auto* b = item(name);
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->property("text").toString(), text);
            QCOMPARE(tarnel::test::accessibleOf(b)->text(QAccessible::Name), text);
            // The policy is a set of flags, so the Tab bit is tested by itself; a button that also
            // takes focus by click passes too.
            QVERIFY2(b->property("focusPolicy").toInt() & Qt::TabFocus, qPrintable(name));
            // Shown as written: the style would put "Excel" in capitals.
            QCOMPARE(b->property("font").value<QFont>().capitalization(), QFont::MixedCase);
        }
        // The clear buttons are red and stand above the import button.
        for (const char* name : {"clearLiuyaoButton", "clearBaziButton", "clearQimenButton"}) {
            auto* label = item(name)->property("contentItem").value<QQuickItem*>();
            QCOMPARE(label->property("color").value<QColor>(), Theme::instance()->mark());
            // The buttons may sit in different containers, so their heights are compared in scene
            // coordinates, not by their own y.
            QVERIFY(item(name)->mapToScene({0, 0}).y() < item("importButton")->mapToScene({0, 0}).y());
        }
        // The page opens with the keyboard on "导入Excel"; Tab goes on to "导出Excel".
        QTRY_VERIFY(item("importButton")->hasActiveFocus());
        QTest::keyClick(window_, Qt::Key_Tab);
        QTRY_VERIFY(item("exportButton")->hasActiveFocus());
        QTest::keyClick(window_, Qt::Key_Backtab);
        QTRY_VERIFY(item("importButton")->hasActiveFocus());
        QCOMPARE(dialog("openDialog")->property("title").toString(), QString("选择Excel源文件"));
        QCOMPARE(dialog("openDialog")->property("nameFilters").toStringList(), QStringList{"Excel文件 (*.xlsx)"});
        QVERIFY(tarnel::test::unnamedControls(window_).isEmpty());
    }

    // Has to run before any test that writes a file or leaves records behind: it seeds without a
    // reset, and at the end it requires the temporary directory to hold no file at all.
    void cancellingTheDialogsDoesNothing() {
        clearMessages();
        seedOneOfEach();
        for (const char* name : {"importButton", "exportButton"}) {
            QVERIFY(tarnel::test::pressAccessibly(item(name)));
            auto* d = dialog(QByteArray(name) == "importButton" ? "openDialog" : "saveDialog");
            QTRY_VERIFY(d->property("visible").toBool());
            QMetaObject::invokeMethod(d, "reject");
            QTRY_VERIFY(!d->property("visible").toBool());
        }
        // A message or a job started by the cancelling could turn up a moment later, so a frame is
        // let through before checking that nothing happened.
        QVERIFY(tarnel::test::waitForFrame(window_));
        QVERIFY(!importer()->busy());
        QVERIFY(!messages()->property("showing").toBool());
        QCOMPARE(counts(), (Counts{1, 1, 1}));
        QVERIFY(QDir(outside_.path()).entryList(QDir::Files).isEmpty());
    }

    void importsEverySheetAndRefreshesTheLists() {
        resetRecords();
        seedOneOfEach();
        clearMessages();
        // The date column is filled in three ways: as a date cell, as the text 丙寅甲子 and as the
        // text 2023/5/6. Rows that stop early simply lack their last cells. The third hs1 row has
        // no main hexagram and is the one expected to be skipped.
        const QString file = fixture(
            "三张表.xlsx",
            {
                {"hs1",
                 withHeader(kHs1Header,
                            {
                                {N(1), D(2023, 5, 6), T("9:05"), T("乾"), T("姤"), T("问事业"), _, T("工作,事业")},
                                {N(2), T("丙寅甲子"), _, T("坤"), _, T("问婚姻")},
                                {N(3), D(2023, 5, 7), T("10:00"), _, _, T("没有主卦")},
                            })},
                {"hs2", withHeader(kHs2Header,
                                   {
                                       {N(1), T("张三"), T("女"), D(1990, 1, 1), T("8:30"), N(116.4)},
                                   })},
                {"hs3", withHeader(kHs3Header,
                                   {
                                       {N(1), T("2023/5/6"), T("9:05"), T("问财"), _, T("a，b")},
                                       {N(2), D(2024, 2, 10), T("23:30"), T("问行")},
                                   })},
            });
        importThroughThePage(file);

        // One seeded record of each kind plus what the sheets bring: 1 + 2 of the three hs1 rows,
        // 1 + 1 from hs2, 1 + 2 from hs3.
        QTRY_COMPARE(counts(), (Counts{3, 2, 3}));
        QTRY_COMPARE(listCounts(), (Counts{3, 2, 3}));
        // Messages queue in sheet order, success for 2 s each.
        QCOMPARE(messageSequence(), (QStringList{"六爻数据导入成功 (2000 ms)", "八字数据导入成功 (2000 ms)",
                                                 "奇门数据导入成功 (2000 ms)"}));
        QCOMPARE(importer()->reportTitle(), QString("导入结果：三张表.xlsx"));
        QCOMPARE(reportTexts(),
                 (QStringList{"六爻数据（hs1）", "导入 2 条，跳过 1 行", "第4行：D列没有主卦名", "八字数据（hs2）",
                              "导入 1 条，跳过 0 行", "奇门数据（hs3）", "导入 2 条，跳过 0 行"}));
        // The report is on screen, one card per sheet.
        QTRY_VERIFY(item("reportTitle")->isVisible());
        // The cards are siblings of the title. Only visible ones count, as the parent may hold
        // other or hidden children.
        int cards = 0;
        for (auto* child : item("reportTitle")->parentItem()->childItems())
            if (child->objectName() == "reportCard" && child->isVisible()) ++cards;
        QCOMPARE(cards, 3);

        // The newest record is at the top of its list: the sheet's last row.
        const auto top = QimenList::instance()->record(QimenList::instance()->idAt(0));
        QVERIFY(top);
        QCOMPARE(top->question(), std::optional<std::string>("问行"));
        QCOMPARE(top->date()->toIso(), std::string("2024-02-10T23:30:00"));
        const auto second = QimenList::instance()->record(QimenList::instance()->idAt(1));
        // The tags were written as "a，b" with a full-width comma, which separates them just as the
        // plain comma does.
        QCOMPARE(second->tags(), (Tags{std::vector<std::string>{"a", "b"}}));
        const auto birth = BaziList::instance()->record(BaziList::instance()->idAt(0));
        QCOMPARE(birth->name(), std::optional<std::string>("张三"));
        // A number in the birthplace column is taken as the longitude; a place name there would be
        // text.
        QCOMPARE(birth->longitude(), std::optional<double>(116.4));
    }

    void theImportedChartsGetTheirFactsAfterTheReport() {
        // The import reports once the rows are in; a worker of its own then
        // works out their chart facts, with no search by facts asking for them.
        resetRecords();
        clearMessages();
        importThroughThePage(fixture(
            "出生.xlsx", {{"hs2", withHeader(kHs2Header, {{N(1), T("张三"), T("女"), D(1990, 1, 1), T("8:30")}})}}));
        QTRY_COMPARE(counts(), (Counts{0, 1, 0}));
        // Waited for only after the record is in, since an empty table has nothing pending either.
        QTRY_COMPARE(db().pendingFacts(), std::int64_t{0});
        const auto id = BaziList::instance()->idAt(0);
        const auto rows =
            db().connection().execAndGet("SELECT count(*) FROM BaziFact WHERE recordId = " + std::to_string(id));
        // Nothing pending would also be true if the record had never been queued; rows under its
        // own id show that facts were really worked out.
        QVERIFY(rows.getInt64() > 0);
    }

    // The missing hs1 and hs2 are passed over without a message, and the row without a time is
    // still imported.
    void onlyAQimenSheetSaysOnlyQimen() {
        resetRecords();
        clearMessages();
        importThroughThePage(
            fixture("只有奇门.xlsx", {{"hs3", withHeader(kHs3Header, {{N(1), D(2024, 1, 1), _, T("问")}})}}));
        QCOMPARE(messageSequence(), QStringList{"奇门数据导入成功 (2000 ms)"});
        QTRY_COMPARE(counts(), (Counts{0, 0, 1}));
    }

    void aFailedSheetReplacesTheMessageAndTheOthersStillImport() {
        resetRecords();
        seedOneOfEach();
        clearMessages();
        // Puts an ordinary message on screen first. It must not appear in the sequence read below,
        // which shows that the failure pushed it aside instead of queuing behind it. Functions
        // written in QML take their arguments as QVariant.
        QMetaObject::invokeMethod(messages(), "show", Q_ARG(QVariant, QVariant("之前的消息")), Q_ARG(QVariant, 2000));
        const QString file =
            fixture("一张坏表.xlsx",
                    {
                        {"hs1", withHeader(kHs1Header,
                                           {
                                               {N(1), D(2023, 5, 6), T("9:05"), T("乾")},
                                               {N(2), D(2023, 5, 6), T("9:05"), T("不存在的卦")},
                                           })},
                        {"hs2", withHeader(kHs2Header, {{N(1), T("李四"), T("男"), D(1985, 6, 1), T("12:00")}})},
                    });
        importThroughThePage(file);
        // hs1 succeeded nowhere: its failure removed what was on screen; hs2's success queued behind it.
        QCOMPARE(messageSequence(), (QStringList{"六爻数据导入失败\nhs1 第3行 D列：未知的主卦名“不存在的卦” (4000 ms)",
                                                 "八字数据导入成功 (2000 ms)"}));
        // The first hs1 row was valid, yet 六爻 stays at 1: one unknown name in row 3 rejects the
        // whole sheet. hs2 is judged separately and adds its record.
        QTRY_COMPARE(counts(), (Counts{1, 2, 1}));
        QCOMPARE(reportTexts(), (QStringList{"六爻数据（hs1） ✗", "hs1 第3行 D列：未知的主卦名“不存在的卦”",
                                             "本表的记录均未导入", "八字数据（hs2）", "导入 1 条，跳过 0 行"}));
    }

    // An empty fileName stands for a file that does not exist. reasonFollows tells whether the
    // message is only the beginning of the text, with a reason after it, or the whole of it.
    void badFilesSayWhyAndLoseNothing_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reasonFollows");
        const QString decode = "解析Excel源文件失败，请检查格式\n";
        // A real workbook to cut in half. An .xlsx is a ZIP archive, whose directory is at its
        // end, so the first half has proper content but can no longer be opened as an archive.
        const QByteArray good =
            readFile(fixture("好的.xlsx", {{"hs3", withHeader(kHs3Header, {{N(1), D(2024, 1, 1)}})}}));
        QTest::newRow("not a workbook") << "笔记.xlsx" << QByteArray("这不是工作簿，只是一些文字") << decode << true;
        QTest::newRow("empty") << "空.xlsx" << QByteArray() << decode << true;
        QTest::newRow("truncated") << "半截.xlsx" << good.left(good.size() / 2) << decode << true;
        QTest::newRow("missing") << "" << QByteArray() << decode << true;
        // Nothing to read is said too, rather than nothing at all.
        QTest::newRow("no sheet of ours")
            << "别的表.xlsx" << QByteArray() << "工作簿中没有工作表 hs1、hs2 或 hs3，未导入任何记录" << false;
    }
    void badFilesSayWhyAndLoseNothing() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, reasonFollows);
        resetRecords();
        seedOneOfEach();
        clearMessages();
        QString path = outside_.path() + "/" + (fileName.isEmpty() ? QString("不存在.xlsx") : fileName);
        // Matched by the name of the data row, so renaming that row means changing it here too.
        // This case needs a readable workbook whose only sheet has a foreign name, so it is built
        // rather than written from bytes.
        if (QByteArray(QTest::currentDataTag()) == "no sheet of ours")
            path = fixture(fileName, {{"Sheet1", withHeader(kHs3Header, {{N(1), D(2024, 1, 1)}})}});
        else if (!fileName.isEmpty())
            QVERIFY(writeBytes(path, bytes));

        if (fileName.isEmpty()) {
            // A file gone between the choice and the import.
            QSignalSpy finished(importer(), &ExcelImport::finished);
            QVERIFY(importer()->importFile(QUrl::fromLocalFile(path)));
            QVERIFY(finished.wait(20000));
        } else {
            importThroughThePage(path);
        }
        if (reasonFollows) {
            // The fixed text must be followed by at least three more characters, so a bare heading
            // without a reason fails.
            QVERIFY2(messageText().startsWith(message) && messageText().size() > message.size() + 2,
                     qPrintable(messageText()));
        } else {
            QCOMPARE(messageText(), message);
        }
        // Failures stay for 4 seconds, twice as long as the success messages of an import.
        QCOMPARE(messageDuration(), 4000);
        QCOMPARE(pendingMessages(), 0);
        QCOMPARE(counts(), (Counts{1, 1, 1}));
        QCOMPARE(listCounts(), (Counts{1, 1, 1}));
        // Asks the database itself as well, since counts and lists would also look right if they
        // had merely not been refreshed.
        QCOMPARE(db().count(ChartKind::qimen), 1);
        QCOMPARE(importer()->report().size(), 1);
        QCOMPARE(importer()->report().first().toMap().value("ok").toBool(), false);
    }

    void aLockedDatabaseFailsTheSheetAndStoresNothing() {
        resetRecords();
        seedOneOfEach();
        clearMessages();
        std::vector<RowSpec> rows;
        // The days run from 1 to 28 and start again (i = 27 gives the 28th, i = 28 the 1st), so
        // every date is valid.
        for (int i = 0; i < 2000; ++i)
            rows.push_back({N(i), D(2024, 1, 1 + i % 28), T("10:00"), T("问" + std::to_string(i))});
        const QString file = fixture("锁住.xlsx", {{"hs3", withHeader(kHs3Header, rows)}});

        // Another program holds the write lock: the sheet is read whole, its
        // write waits, gives up, and nothing of the sheet is stored.
        SQLite::Database other(db().path().string(), SQLite::OPEN_READWRITE);
        // IMMEDIATE takes the write lock at once, without writing anything. Other connections can
        // still read, which is why the count below works while the import cannot store its rows.
        other.exec("BEGIN IMMEDIATE");
        QVERIFY(importer()->importFile(QUrl::fromLocalFile(file)));
        // The call returns while the job is still running, so the busy state can be examined right
        // away.
        QVERIFY(importer()->busy());
        for (const char* name : {"importButton", "exportButton", "clearQimenButton"})
            QVERIFY2(!item(name)->isEnabled(), name);
        QVERIFY(findItem(page(), "progressBar") != nullptr);
        // Emptying a kind waits for the job.
        QVERIFY(!importer()->clear(ExcelImport::Qimen));
        QCOMPARE(db().count(ChartKind::qimen), 1);
        // Every row read, the bar full, before the write gives up.
        QTRY_COMPARE(importer()->progressText(), QString("正在导入奇门数据（hs3）：已读 2001 / 2001 行"));
        QCOMPARE(importer()->progress(), 1.0);
        QCOMPARE(item("progressText")->property("text").toString(), importer()->progressText());

        // Early enough even here, because the job is still waiting for the lock and cannot have
        // ended. The lock is given back only after the signal; released sooner, the write would
        // succeed.
        QSignalSpy finished(importer(), &ExcelImport::finished);
        QVERIFY(finished.wait(20000));
        other.exec("ROLLBACK");
        QVERIFY2(messageText().startsWith("奇门数据导入失败\nhs3 写入数据库失败"), qPrintable(messageText()));
        QCOMPARE(messageDuration(), 4000);
        QCOMPARE(db().count(ChartKind::qimen), 1);
        QTRY_COMPARE(counts(), (Counts{1, 1, 1}));
        QVERIFY(findItem(page(), "progressBar") == nullptr);
        QVERIFY(item("importButton")->isEnabled());
    }

    // The last three columns are the counts expected afterwards: each record type starts at 1 and
    // only the cleared one drops to 0.
    void clearingAsksFirst_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("done");
        QTest::addColumn<int>("liuyao");
        QTest::addColumn<int>("bazi");
        QTest::addColumn<int>("qimen");
        QTest::newRow("liuyao") << "clearLiuyaoButton"
                                << "清空六爻数据"
                                << "已清空六爻数据" << 0 << 1 << 1;
        QTest::newRow("bazi") << "clearBaziButton"
                              << "清空八字数据"
                              << "已清空八字数据" << 1 << 0 << 1;
        QTest::newRow("qimen") << "clearQimenButton"
                               << "清空奇门数据"
                               << "已清空奇门数据" << 1 << 1 << 0;
    }
    void clearingAsksFirst() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, done);
        QFETCH(int, liuyao);
        QFETCH(int, bazi);
        QFETCH(int, qimen);
        resetRecords();
        seedOneOfEach();
        clearMessages();
        // The three buttons share this one dialog, so its title is what tells which kind is about
        // to be emptied.
        auto* confirm = dialog("clearDialog");

        // "取消" closes the dialog and changes nothing.
        QVERIFY(tarnel::test::pressAccessibly(item(button)));
        // The dialog counts as opened only when its opening transition is over, so its buttons are
        // not pressed while it is still moving in.
        QTRY_VERIFY(confirm->property("opened").toBool());
        QCOMPARE(confirm->property("title").toString(), title);
        QCOMPARE(confirm->property("text").toString(), QString("确定要清空数据吗？"));
        auto* popup = window_->contentItem();  // the dialog lives in the window's overlay
        QVERIFY(tarnel::test::pressAccessibly(findItem(popup, "cancelButton")));
        QTRY_VERIFY(!confirm->property("visible").toBool());
        QVERIFY(tarnel::test::waitForFrame(window_));
        QCOMPARE(counts(), (Counts{1, 1, 1}));
        QVERIFY(!messages()->property("showing").toBool());

        // "确定" empties that kind only, through its list: the list pages follow.
        QVERIFY(tarnel::test::pressAccessibly(item(button)));
        QTRY_VERIFY(confirm->property("opened").toBool());
        QVERIFY(tarnel::test::pressAccessibly(findItem(popup, "confirmButton")));
        QTRY_COMPARE(messageText(), done);
        QCOMPARE(messageDuration(), 4000);
        QTRY_COMPARE(counts(), (Counts{liuyao, bazi, qimen}));
        QCOMPARE(listCounts(), (Counts{liuyao, bazi, qimen}));
    }

    void exportWritesAWorkbookThatImportsBack() {
        resetRecords();
        seedOneOfEach();
        // The birthplace comes back with its longitude; a tag holding a comma
        // cannot survive the trip (the import splits it), and the report says so.
        QVERIFY(BaziList::instance()->add(Bazi(2000)
                                              .withName("带出生地")
                                              .withDate(CivilDateTime{1988, 8, 8, 8, 8, 0})
                                              .withIsSolar(true)
                                              .withTags(Tags{std::vector<std::string>{"甲,乙"}})
                                              .withRegion("北京市")
                                              .withLongitude(116.4)));
        QTRY_COMPARE(counts(), (Counts{1, 2, 1}));
        clearMessages();

        QVERIFY(tarnel::test::pressAccessibly(item("exportButton")));
        auto* save = dialog("saveDialog");
        QTRY_VERIFY(save->property("visible").toBool());
        QCOMPARE(save->property("title").toString(), QString("导出Excel"));
        // The suggested name carries today's date; the fixed date below checks the padding, 5
        // January 2026 giving 20260105.
        const QString suggested = "Tarnel排盘-" + QDate::currentDate().toString("yyyyMMdd") + ".xlsx";
        QCOMPARE(save->property("selectedFile").toUrl().fileName(), suggested);
        QCOMPARE(ExcelImport::exportFileName(QDate(2026, 1, 5)), QString("Tarnel排盘-20260105.xlsx"));
        QMetaObject::invokeMethod(save, "reject");

        const QString target = outside_.path() + "/导出.xlsx";
        QSignalSpy finished(importer(), &ExcelImport::finished);
        // The dialog was only rejected to close it; the target now arrives as an accepted choice,
        // and this is what starts the export.
        chooseFile(save, target);
        QVERIFY(finished.wait(20000));
        QCOMPARE(messageText(), QString("导出成功：六爻 1 条、八字 2 条、奇门 1 条"));
        QCOMPARE(messageDuration(), 2000);
        QVERIFY(QFile::exists(target));
        QCOMPARE(importer()->reportTitle(), QString("导出结果：导出.xlsx"));
        const QStringList texts = reportTexts();
        QCOMPARE(texts.value(0), QString("导出成功"));
        QCOMPARE(texts.value(1), QString("六爻 1 条、八字 2 条、奇门 1 条"));
        // Exactly one note is expected for hs2, about one record and naming the comma: the record
        // with the tag "甲,乙".
        QVERIFY2(texts.filter(QRegularExpression("^注意：hs2 1 条：.*逗号")).size() == 1, qPrintable(texts.join('|')));
        QCOMPARE(texts.last(), "保存位置：" + target);

        // What was written imports back: every record once more.
        clearMessages();
        importThroughThePage(target);
        QCOMPARE(messageSequence(), (QStringList{"六爻数据导入成功 (2000 ms)", "八字数据导入成功 (2000 ms)",
                                                 "奇门数据导入成功 (2000 ms)"}));
        // The import adds to what is there and replaces nothing, so 1, 2 and 1 become 2, 4 and 2.
        QTRY_COMPARE(counts(), (Counts{2, 4, 2}));
        // The last row imported is the newest, so finding this record on top shows that the export
        // wrote the newest record last and a round trip keeps the order. Its tags are not
        // compared, as the comma splits them.
        const auto back = BaziList::instance()->record(BaziList::instance()->idAt(0));
        QCOMPARE(back->name(), std::optional<std::string>("带出生地"));
        QCOMPARE(back->date()->toIso(), std::string("1988-08-08T08:08:00"));
        QCOMPARE(back->longitude(), std::optional<double>(116.4));
        QCOMPARE(back->region(), std::optional<std::string>("北京市"));
    }

    // The folder in the path does not exist. exportTo still accepts the job and returns true; the
    // failure comes with the signal, the message and the report.
    void aFailedExportSaysWhyAndWritesNothing() {
        clearMessages();
        const QString target = outside_.path() + "/没有这个文件夹/导出.xlsx";
        QSignalSpy finished(importer(), &ExcelImport::finished);
        QVERIFY(importer()->exportTo(QUrl::fromLocalFile(target)));
        QVERIFY(finished.wait(20000));
        QVERIFY2(messageText().startsWith("导出失败："), qPrintable(messageText()));
        QCOMPARE(messageDuration(), 4000);
        QVERIFY(!QFile::exists(target));
        QCOMPARE(reportTexts().value(0), QString("导出失败 ✗"));
    }

    // Must stay the last test that needs the page, as it leaves it closed. With the page go its
    // importer and messages, so the only things left to check are the counts and lists, which have
    // to be refreshed by something that outlives it.
    void closingDuringAnImportStillRefreshesTheLists() {
        resetRecords();
        std::vector<RowSpec> rows;
        for (int i = 0; i < 500; ++i) rows.push_back({N(i), D(2024, 1, 1), _, T("问")});
        const QString file = fixture("关闭.xlsx", {{"hs3", withHeader(kHs3Header, rows)}});
        // The write waits on another program's lock until the page is gone,
        // so the job surely outlives the page.
        SQLite::Database other(db().path().string(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        QVERIFY(importer()->importFile(QUrl::fromLocalFile(file)));
        // Becomes null when the item is destroyed, so the wait below ends only once the page is
        // really gone and not merely off the stack.
        QPointer<QQuickItem> closing = page();
        QVERIFY(tarnel::test::pressAccessibly(item("pageBack")));
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
        QTRY_VERIFY(closing.isNull());
        // The lock is released only after the page is destroyed, but it must come before the
        // waiting write gives up, or the sheet would fail and nothing would be stored.
        other.exec("ROLLBACK");
        QTRY_COMPARE(counts(), (Counts{0, 0, 500}));
        QTRY_COMPARE(listCounts(), (Counts{0, 0, 500}));
    }

    // Covers the whole run: a warning from the QML engine during any of the tests above fails
    // here.
    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN_ACCESSIBLE(ExcelImportTest)

#include "tst_excel_import.moc"
