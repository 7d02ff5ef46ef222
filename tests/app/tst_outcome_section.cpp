// What came of a reading, on every chart page: the "应验" section sets the
// verdict, the day it was settled and a note; the session saves them with the
// record and counts a change as unsaved work. First each kind's session apart
// from the program (one table of kinds), then the section itself on the chart
// pages of the main window.

#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "app_setup.h"

#include "bazi_create.h"
#include "bazi_list.h"
#include "liuyao_create.h"
#include "liuyao_list.h"
#include "qimen_create.h"
#include "qimen_list.h"
#include "test_lists.h"
#include "ui_test_support.h"

using tarnel::test::findInPopup;
using tarnel::test::findItem;
using tarnel::test::objectProperty;

#define CLICK(item) QVERIFY2(click(item), "cannot click " #item)

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

/// The session clock of the tests apart: the tenth of March 2026.
tarnel::CivilDateTime testNow() { return {2026, 3, 10, 9, 30, 0}; }

/// A stored record of each kind, in its map form, with or without an outcome.
QVariantMap recordMap(int kind, const QVariantMap& outcome = {}) {
    QVariantMap record{{"summary", "断语"}, {"date", "2024-06-01 12:00:00"}, {"createdAt", 1'700'000'000'000LL}};
    if (kind == 0) {
        record.insert("question", "问");
        record.insert("zhuaGua", "坤");
        record.insert("yaoList", QStringList{"shaoyin", "shaoyin", "shaoyin", "shaoyin", "shaoyin", "shaoyin"});
    } else if (kind == 1) {
        record.insert("name", "命主");
    } else {
        record.insert("question", "问");
    }
    for (auto it = outcome.begin(); it != outcome.end(); ++it) record.insert(it.key(), it.value());
    return record;
}

/// A session of `kind` over the test lists, at the test clock.
std::unique_ptr<ChartSession> sessionOf(int kind, tarnel::test::TestLists& lists) {
    switch (kind) {
    case 0: {
        auto s = std::make_unique<LiuyaoCreate>(testNow);
        s->setList(&lists.liuyao);
        return s;
    }
    case 1: {
        auto s = std::make_unique<BaziCreate>(testNow);
        s->setList(&lists.bazi);
        return s;
    }
    default: {
        auto s = std::make_unique<QimenCreate>(testNow);
        s->setList(&lists.qimen);
        return s;
    }
    }
}

RecordListModel* testListOf(int kind, tarnel::test::TestLists& lists) {
    if (kind == 0) return &lists.liuyao;
    if (kind == 1) return &lists.bazi;
    return &lists.qimen;
}

/// The program's list of a tab: 0 六爻, 1 八字, 2 奇门.
RecordListModel* appListOf(int tab) {
    if (tab == 0) return LiuyaoList::instance();
    if (tab == 1) return BaziList::instance();
    return QimenList::instance();
}

/// Adds a record to a list through its QML face and answers its id.
qint64 addStored(RecordListModel* list, const QVariantMap& record) {
    const int before = list->count();
    QMetaObject::invokeMethod(list, "addRecord", Q_ARG(QVariantMap, record));
    if (list->count() != before + 1) return -1;
    return list->idAt(0);
}

void addKindRows() {
    QTest::addColumn<int>("kind");
    QTest::newRow("六爻") << 0;
    QTest::newRow("八字") << 1;
    QTest::newRow("奇门") << 2;
}

}  // namespace

class OutcomeSectionTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    void showTab(int tab) {
        objectProperty(window_, "navigation")->setProperty("currentIndex", tab);
        QTRY_VERIFY(findItem(root(), QStringLiteral("page%1").arg(tab)));
        QTRY_VERIFY(appListOf(tab)->ready());
    }

private slots:
    void initTestCase() { QVERIFY(loadWindow(1000, 1400)); }
    void init() {
        if (depth() > 1) QMetaObject::invokeMethod(currentPage(), "leave");
        QTRY_COMPARE(depth(), 1);
    }

    // ---- the session, apart from the program --------------------------------

    // Settling dates the reading today, a later verdict keeps the day, "未验"
    // drops it; a day that does not exist, one after today and any day of an
    // unsettled reading are refused and change nothing.
    void theVerdictAndItsDay_data() { addKindRows(); }
    void theVerdictAndItsDay() {
        QFETCH(int, kind);
        tarnel::test::TestLists lists;
        const auto session = sessionOf(kind, lists);
        QCOMPARE(session->verdicts(), (QStringList{"未验", "应验", "部分应验", "不验"}));
        QCOMPARE(session->verdict(), QStringLiteral("未验"));
        QCOMPARE(session->verdictIndex(), 0);
        QVERIFY(!session->settled());
        QCOMPARE(session->settledText(), QString());
        QCOMPARE(session->today(), QStringLiteral("2026-03-10"));
        QVERIFY(!session->pickSettledDate(2026, 3, 1));  // nothing to date yet
        QSignalSpy changed(session.get(), &ChartSession::outcomeChanged);

        QVERIFY(session->setVerdictAt(1));
        QCOMPARE(session->verdict(), QStringLiteral("应验"));
        QVERIFY(session->settled());
        QCOMPARE(session->settledText(), QStringLiteral("2026-03-10"));
        QCOMPARE(changed.count(), 1);

        QVERIFY(!session->pickSettledDate(2026, 3, 11));  // after today
        QVERIFY(!session->pickSettledDate(2026, 2, 30));  // no such day
        QVERIFY(!session->setVerdict(QStringLiteral("大吉")));
        QVERIFY(!session->setVerdictAt(4));
        QCOMPARE(session->settledText(), QStringLiteral("2026-03-10"));
        QCOMPARE(changed.count(), 1);

        QVERIFY(session->pickSettledDate(2025, 12, 31));
        QCOMPARE(session->settledText(), QStringLiteral("2025-12-31"));
        QCOMPARE(session->settledYear(), 2025);
        QCOMPARE(session->settledMonth(), 12);
        QCOMPARE(session->settledDay(), 31);
        QVERIFY(session->setVerdict(QStringLiteral("部分应验")));
        QCOMPARE(session->verdictIndex(), 2);
        QCOMPARE(session->settledText(), QStringLiteral("2025-12-31"));

        QVERIFY(session->setVerdict(QStringLiteral("未验")));
        QVERIFY(!session->settled());
        QCOMPARE(session->settledText(), QString());
        // The picker of an unsettled reading opens on today.
        QCOMPARE(session->settledYear(), 2026);
        QCOMPARE(session->settledDay(), 10);
    }

    // On a new chart a verdict or a note is work, until it is taken back.
    void aNewChartsOutcomeIsUnsavedWork_data() { addKindRows(); }
    void aNewChartsOutcomeIsUnsavedWork() {
        QFETCH(int, kind);
        tarnel::test::TestLists lists;
        const auto session = sessionOf(kind, lists);
        QVERIFY(!session->unsaved());
        session->setVerdict(QStringLiteral("不验"));
        QVERIFY(session->unsaved());
        session->setVerdict(QStringLiteral("未验"));
        QVERIFY(!session->unsaved());
        session->setOutcomeNote(QStringLiteral("三日后见分晓"));
        QVERIFY(session->unsaved());
        session->setOutcomeNote({});
        QVERIFY(!session->unsaved());
    }

    // An opened record shows its stored outcome; an edit is unsaved until it
    // is undone or saved; the save stores it with the record.
    void anOpenedRecordsOutcomeIsEditedAndSaved_data() { addKindRows(); }
    void anOpenedRecordsOutcomeIsEditedAndSaved() {
        QFETCH(int, kind);
        tarnel::test::TestLists lists;
        RecordListModel* list = testListOf(kind, lists);
        QTRY_VERIFY(list->ready());
        const qint64 id = addStored(
            list, recordMap(kind, {{"outcome", "应验"}, {"settledOn", "2025-05-04"}, {"outcomeNote", "如期而至"}}));
        QVERIFY(id > 0);
        const auto session = sessionOf(kind, lists);
        QVERIFY(session->open(id));
        QCOMPARE(session->verdict(), QStringLiteral("应验"));
        QCOMPARE(session->settledText(), QStringLiteral("2025-05-04"));
        QCOMPARE(session->outcomeNote(), QStringLiteral("如期而至"));
        QVERIFY(!session->unsaved());

        session->setOutcomeNote(QStringLiteral("如期而至，略迟"));
        QVERIFY(session->unsaved());
        session->setOutcomeNote(QStringLiteral("如期而至"));
        QVERIFY(!session->unsaved());
        QVERIFY(session->pickSettledDate(2025, 5, 5));
        QVERIFY(session->unsaved());
        session->setVerdict(QStringLiteral("部分应验"));
        QVERIFY(session->save());

        const QVariantMap saved = list->recordMap(id);
        QCOMPARE(saved.value("outcome").toString(), QStringLiteral("部分应验"));
        QCOMPARE(saved.value("settledOn").toString(), QStringLiteral("2025-05-05"));
        QCOMPARE(saved.value("outcomeNote").toString(), QStringLiteral("如期而至"));
        QCOMPARE(list->count(), 1);  // replaced, not added
        QVERIFY(!session->unsaved());
    }

    // A note longer than a note may be is named under the field, and the save
    // is refused with the store's reason while the page keeps every character.
    void aNoteTooLongIsRefusedAndKept_data() { addKindRows(); }
    void aNoteTooLongIsRefusedAndKept() {
        QFETCH(int, kind);
        tarnel::test::TestLists lists;
        RecordListModel* list = testListOf(kind, lists);
        QTRY_VERIFY(list->ready());
        const qint64 id = addStored(list, recordMap(kind));
        QVERIFY(id > 0);
        const auto session = sessionOf(kind, lists);
        QVERIFY(session->open(id));
        QCOMPARE(session->outcomeCheck(), QString());
        const QString longNote(session->outcomeNoteLimit() + 1, QChar(u'验'));
        session->setOutcomeNote(longNote);
        QVERIFY2(session->outcomeCheck().contains(QStringLiteral("应验备注")), qPrintable(session->outcomeCheck()));
        QVERIFY(!session->save());
        QVERIFY(list->errorText().contains(QStringLiteral("应验备注")));
        QCOMPARE(session->outcomeNote(), longNote);
        QVERIFY(session->unsaved());
        const QVariantMap stored = list->recordMap(id);
        QCOMPARE(stored.value("outcome").toString(), QStringLiteral("未验"));
        QVERIFY(!stored.contains("outcomeNote"));
    }

    // ---- the section on the chart pages ---------------------------------------

    // An opened record's page: the section shows the stored outcome; a tap on
    // "应验" dates it today, the note is typed, the page holds unsaved work,
    // "保存" stores all three; the picker moves the day.
    void theSectionOnEveryChartPage_data() { addKindRows(); }
    void theSectionOnEveryChartPage() {
        QFETCH(int, kind);
        showTab(kind);
        RecordListModel* list = appListOf(kind);
        const qint64 id = addStored(list, recordMap(kind));
        QVERIFY(id > 0);
        QQuickItem* item = nullptr;
        QTRY_VERIFY((item = firstListItem()) != nullptr);
        CLICK(item);
        QTRY_COMPARE(depth(), 2);
        QVERIFY(waitForPanel(currentPage()));
        auto* session = qobject_cast<ChartSession*>(currentSession());
        QVERIFY(session);
        QQuickItem* section = findItem(panelOf(currentPage()), "outcomeSection");
        QVERIFY(section);
        QQuickItem* choice = findItem(section, "verdictChoice");
        QVERIFY(choice);
        QCOMPARE(choice->property("currentIndex").toInt(), 0);
        // An unsettled reading without a note: the verdicts only.
        QVERIFY(!findItem(section, "settledRow"));
        QVERIFY(!findItem(section, "outcomeNoteField"));
        QVERIFY(!session->unsaved());

        CLICK(findItem(choice, "segment1"));
        QTRY_COMPARE(session->verdict(), QStringLiteral("应验"));
        QCOMPARE(choice->property("currentIndex").toInt(), 1);
        QQuickItem* settledButton = findItem(section, "settledButton");
        QQuickItem* note = findItem(section, "outcomeNoteField");
        QVERIFY(settledButton && note);
        QVERIFY(settledButton->isEnabled());
        QCOMPARE(settledButton->property("text").toString(), session->today());
        QVERIFY(session->unsaved());

        // The day and the note came into view: laid out before the click lands.
        tarnel::test::polishAll(window_->contentItem());
        QTRY_VERIFY(note->height() > 0);
        CLICK(note);
        type(QStringLiteral("ok"));
        QTRY_COMPARE(session->outcomeNote(), QStringLiteral("ok"));

        // The picker: a day before today, confirmed.
        CLICK(settledButton);
        QObject* picker = objectProperty(section, "settledPicker");
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QVERIFY(
            QMetaObject::invokeMethod(picker, "select", Q_ARG(QVariant, 2025), Q_ARG(QVariant, 1), Q_ARG(QVariant, 2)));
        CLICK(findInPopup(picker, "confirmButton"));
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(session->settledText(), QStringLiteral("2025-01-02"));
        QCOMPARE(settledButton->property("text").toString(), QStringLiteral("2025-01-02"));

        CLICK(findItem(panelOf(currentPage()), "saveButton"));
        QTRY_COMPARE(depth(), 1);
        const QVariantMap saved = list->recordMap(id);
        QCOMPARE(saved.value("outcome").toString(), QStringLiteral("应验"));
        QCOMPARE(saved.value("settledOn").toString(), QStringLiteral("2025-01-02"));
        QCOMPARE(saved.value("outcomeNote").toString(), QStringLiteral("ok"));
        list->remove(id);
        QTRY_COMPARE(list->count(), 0);
    }

    // The section fits a narrow and a wide window in both themes: the four
    // verdicts, the day and the note lie inside the window. With
    // TARNEL_SCREENSHOT_DIR set, each layout is saved there as a PNG.
    void theSectionFitsEveryWindow_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("theme");
        for (const int kind : {0, 1, 2})
            for (const int theme : {1, 2})
                for (const int width : {420, 1280})
                    QTest::addRow("%s %d %s",
                                  kind == 0   ? "liuyao"
                                  : kind == 1 ? "bazi"
                                              : "qimen",
                                  width, theme == 1 ? "light" : "dark")
                        << kind << width << 900 << theme;
    }
    void theSectionFitsEveryWindow() {
        QFETCH(int, kind);
        const auto row = tarnel::test::applyLayoutRow(window_, QStringLiteral("outcome-") + (kind == 0   ? "liuyao"
                                                                                             : kind == 1 ? "bazi"
                                                                                                         : "qimen"));
        // The window has taken its new size, and with it one pane or two.
        QTRY_COMPARE(root()->width(), qreal(row.width));
        QTRY_COMPARE(objectProperty(window_, "navigation")->property("twoPane").toBool(), row.width >= 1100);
        showTab(kind);
        RecordListModel* list = appListOf(kind);
        const qint64 id = addStored(list, recordMap(kind, {{"outcome", "部分应验"},
                                                           {"settledOn", "2025-05-04"},
                                                           {"outcomeNote", "应在秋后，财来而未全"}}));
        QVERIFY(id > 0);
        // Opened as a tapped row opens it (a row of the list just refilled may
        // still be on its way out).
        QVERIFY(QMetaObject::invokeMethod(findItem(root(), QStringLiteral("page%1").arg(kind)), "openChart",
                                          Q_ARG(QVariant, QVariant::fromValue(id))));
        QTRY_COMPARE(depth(), 2);
        QVERIFY(waitForPanel(currentPage()));
        QTRY_VERIFY(!stack()->property("busy").toBool());
        QQuickItem* section = findItem(panelOf(currentPage()), "outcomeSection");
        QVERIFY(section);
        // Scrolled so the section's last line shows at the bottom of the page.
        QObject* scroller = findItem(currentPage(), "scroller");
        QVERIFY(scroller);
        tarnel::test::polishAll(window_->contentItem());
        QVERIFY(tarnel::test::waitForFrame(window_));
        const qreal bottom =
            section
                ->mapToItem(qobject_cast<QQuickItem*>(scroller)->property("contentItem").value<QQuickItem*>(),
                            QPointF(0, section->height()))
                .y();
        const qreal view = scroller->property("height").toReal();
        const qreal most = scroller->property("contentHeight").toReal() - view;
        scroller->setProperty("contentY", std::clamp(bottom + 24 - view, 0.0, std::max(0.0, most)));
        for (const char* name : {"verdictChoice", "settledButton", "outcomeNoteField"}) {
            QQuickItem* part = findItem(section, name);
            QVERIFY2(part, name);
            const QRectF r = tarnel::test::sceneRect(part);
            QVERIFY2(r.left() >= -0.5 && r.right() <= row.width + 0.5,
                     qPrintable(QString(name) + tarnel::test::describeRect(r)));
        }
        QCOMPARE(findItem(section, "settledButton")->property("text").toString(), QStringLiteral("2025-05-04"));
        // The segments' outlines are painted on a canvas in the frame after
        // it is shown: two frames drawn, then the picture.
        QVERIFY(tarnel::test::waitForFrame(window_));
        QVERIFY(tarnel::test::waitForFrame(window_));
        const QString failure = tarnel::test::saveScreenshot(window_, row.tag);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QMetaObject::invokeMethod(currentPage(), "leave");
        QTRY_COMPARE(depth(), 1);
        // At rest in the pane or the window's stack, before the next size.
        QTRY_VERIFY(!objectProperty(window_, "chartPage") && !stack()->property("busy").toBool());
        list->remove(id);
        QTRY_COMPARE(list->count(), 0);
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN(OutcomeSectionTest)
#include "tst_outcome_section.moc"
