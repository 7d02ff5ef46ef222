// Work typed on a chart page is never lost by a key or a back arrow: Esc and
// the back arrow ("返回") ask "放弃未保存的修改？" while the page holds unsaved
// work, "取消" keeps the page and every character typed, "确定" closes it and
// stores nothing; a page holding nothing unsaved closes at once. For each of
// the three kinds, a new chart and an opened record, through the main window.
// Below the window, what each kind's session counts as unsaved work.

#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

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

/// The list of a tab: 0 六爻, 1 八字, 2 奇门.
RecordListModel* listOf(int tab) {
    switch (tab) {
    case 0: return LiuyaoList::instance();
    case 1: return BaziList::instance();
    default: return QimenList::instance();
    }
}

/// A stored record of a tab's kind with the summary "原来的断语", in its map form.
QVariantMap storedRecord(int tab) {
    QVariantMap record{{"summary", "原来的断语"}, {"date", "2024-06-01 12:00:00"}, {"createdAt", 1'700'000'000'000LL}};
    if (tab == 0) {
        record.insert("question", "问");
        record.insert("zhuaGua", "坤");
        record.insert("yaoList", QStringList{"shaoyin", "shaoyin", "shaoyin", "shaoyin", "shaoyin", "shaoyin"});
    } else if (tab == 1) {
        record.insert("name", "命主");
    } else {
        record.insert("question", "问");
    }
    return record;
}

}  // namespace

class UnsavedChangesTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    void showTab(int tab) {
        objectProperty(window_, "navigation")->setProperty("currentIndex", tab);
        QTRY_VERIFY(findItem(root(), QStringLiteral("page%1").arg(tab)));
        QTRY_VERIFY(listOf(tab)->ready());
    }

    QString text(QQuickItem* field) const { return field->property("text").toString(); }

    /// Esc on the chart page: the question opens, "放弃未保存的修改？".
    /// (Held by a guarded pointer: a page that wrongly closes takes its dialog along.)
    void escapeAsks(QPointer<QObject>& dialog) {
        dialog = objectProperty(currentPage(), "discardDialog");
        QVERIFY(dialog);
        QVERIFY(!dialog->property("visible").toBool());
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(dialog && dialog->property("opened").toBool());
        QCOMPARE(findInPopup(dialog, "confirmText")->property("text").toString(), QStringLiteral("放弃未保存的修改？"));
        QCOMPARE(findInPopup(dialog, "cancelButton")->property("text").toString(), QStringLiteral("取消"));
        QCOMPARE(findInPopup(dialog, "confirmButton")->property("text").toString(), QStringLiteral("确定"));
    }

private slots:
    void initTestCase() { QVERIFY(loadWindow(1000, 1400)); }
    // A row that failed half-way leaves no page open for the next one.
    void init() {
        if (depth() > 1) QMetaObject::invokeMethod(currentPage(), "leave");
        QTRY_COMPARE(depth(), 1);
    }

    void aNewChartAsksBeforeDroppingWhatWasTyped_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("onPanel");
        QTest::newRow("六爻 question") << 0 << "liuyaoPage"
                                       << "questionField" << true;
        QTest::newRow("八字 name") << 1 << "baziPage"
                                   << "nameField" << false;
        QTest::newRow("奇门 question") << 2 << "qimenPage"
                                       << "questionField" << true;
        QTest::newRow("奇门 summary") << 2 << "qimenPage"
                                      << "summaryField" << true;
    }
    void aNewChartAsksBeforeDroppingWhatWasTyped() {
        QFETCH(int, tab);
        QFETCH(QString, pageName);
        QFETCH(QString, field);
        QFETCH(bool, onPanel);
        showTab(tab);
        RecordListModel* list = listOf(tab);
        const int countBefore = list->count();

        // Nothing typed yet: Esc closes the page at once, as before.
        CLICK(findItem(root(), "addButton"));
        QTRY_COMPARE(depth(), 2);
        QCOMPARE(currentPage()->objectName(), pageName);
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_COMPARE(depth(), 1);

        CLICK(findItem(root(), "addButton"));
        QTRY_COMPARE(depth(), 2);
        QQuickItem* page = currentPage();
        QQuickItem* area = nullptr;
        if (onPanel) {
            QTRY_VERIFY(inputOf(page));
            CLICK(findItem(inputOf(page), "startButton"));
            QVERIFY(waitForPanel(page));
            area = panelOf(page);
        } else {
            QTRY_VERIFY((area = inputOf(page)) != nullptr);
        }
        QQuickItem* input = findItem(area, field);
        QVERIFY(input);
        CLICK(input);
        type(QStringLiteral("keep"));
        QCOMPARE(text(input), QStringLiteral("keep"));
        QVERIFY(objectProperty(page, "session")->property("unsaved").toBool());

        // "取消": the page stays with the text, and the field keeps the keys.
        QPointer<QObject> dialog;
        escapeAsks(dialog);
        if (QTest::currentTestFailed()) return;
        CLICK(findInPopup(dialog, "cancelButton"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(depth(), 2);
        QCOMPARE(text(input), QStringLiteral("keep"));

        // "确定": the page closes and nothing is stored.
        escapeAsks(dialog);
        if (QTest::currentTestFailed()) return;
        CLICK(findInPopup(dialog, "confirmButton"));
        QTRY_COMPARE(depth(), 1);
        QCOMPARE(list->count(), countBefore);
    }

    void anOpenedRecordAsksBeforeDroppingAnEditedSummary_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("六爻") << 0;
        QTest::newRow("八字") << 1;
        QTest::newRow("奇门") << 2;
    }
    void anOpenedRecordAsksBeforeDroppingAnEditedSummary() {
        QFETCH(int, tab);
        showTab(tab);
        RecordListModel* list = listOf(tab);
        QMetaObject::invokeMethod(list, "addRecord", Q_ARG(QVariantMap, storedRecord(tab)));
        QTRY_COMPARE(list->count(), 1);
        const qint64 id = list->idAt(0);
        const auto openStored = [&] {
            QQuickItem* item = nullptr;
            QTRY_VERIFY((item = firstListItem()) != nullptr);
            CLICK(item);
            QTRY_COMPARE(depth(), 2);
            QVERIFY(waitForPanel(currentPage()));
        };

        // Opened and left as it was: Esc closes at once.
        openStored();
        if (QTest::currentTestFailed()) return;
        QVERIFY(currentPage()->property("editing").toBool());
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_COMPARE(depth(), 1);

        openStored();
        if (QTest::currentTestFailed()) return;
        QQuickItem* summary = findItem(panelOf(currentPage()), "summaryField");
        QVERIFY(summary);
        QCOMPARE(text(summary), QStringLiteral("原来的断语"));
        CLICK(summary);
        type(QStringLiteral("++"));
        const QString edited = text(summary);
        QVERIFY(edited.contains(QStringLiteral("++")));

        // Esc in the summary field: "取消" keeps the edit on the page.
        QPointer<QObject> dialog;
        escapeAsks(dialog);
        if (QTest::currentTestFailed()) return;
        CLICK(findInPopup(dialog, "cancelButton"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(depth(), 2);
        QCOMPARE(text(summary), edited);

        // The back arrow asks too; "确定" closes and the stored record is as it was.
        CLICK(findItem(currentPage(), "pageBack"));
        QTRY_VERIFY(dialog && dialog->property("opened").toBool());
        CLICK(findInPopup(dialog, "confirmButton"));
        QTRY_COMPARE(depth(), 1);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->recordMap(id).value("summary").toString(), QStringLiteral("原来的断语"));

        list->remove(id);
        QTRY_COMPARE(list->count(), 0);
    }

    // ---- below the window: what counts as unsaved work ----------------------

    // A moment alone is not work; a typed text is, until it is emptied again;
    // a save leaves nothing unsaved.
    void aNewChartHoldsWorkOnceSomethingIsTyped() {
        const auto clock = [] { return tarnel::CivilDateTime{2024, 6, 1, 12, 0, 0}; };
        tarnel::test::TestLists lists;
        QimenCreate qimen(clock);
        qimen.setList(&lists.qimen);
        BaziCreate bazi(clock);
        bazi.setList(&lists.bazi);
        LiuyaoCreate liuyao(clock);
        liuyao.setList(&lists.liuyao);

        QSignalSpy qimenSpy(&qimen, &ChartSession::unsavedChanged);
        qimen.setDate(tarnel::CivilDateTime{2020, 1, 1, 8, 0, 0});
        QVERIFY(!qimen.unsaved());
        qimen.setQuestion("问");
        QVERIFY(qimen.unsaved());
        qimen.setQuestion("");
        QVERIFY(!qimen.unsaved());
        qimen.setTags({"t"});
        QVERIFY(qimen.unsaved());
        QCOMPARE(qimenSpy.count(), 3);
        qimen.setQuestion("问");
        QVERIFY(qimen.save());
        QVERIFY(!qimen.unsaved());

        bazi.setIsSolar(true);
        bazi.setLongitude(116.4);
        QVERIFY(!bazi.unsaved());
        bazi.setName("张三");
        QVERIFY(bazi.unsaved());
        QVERIFY(bazi.save());
        QVERIFY(!bazi.unsaved());
        bazi.setSummary("断语");
        QVERIFY(bazi.unsaved());

        liuyao.tapLine(0);
        liuyao.setPillarMode(true);
        QVERIFY(!liuyao.unsaved());
        liuyao.setSummary("断语");
        QVERIFY(liuyao.unsaved());
        liuyao.setSummary("");
        liuyao.setTags({"t"});
        QVERIFY(liuyao.unsaved());
        liuyao.reset();
        QVERIFY(!liuyao.unsaved());
    }

    // An opened record holds work once a field differs from the stored one;
    // the panel's empty fields (an absent summary shown as "") are no change.
    void anOpenedRecordHoldsWorkOnceAFieldDiffers() {
        tarnel::test::TestLists lists;
        QimenCreate qimen(QimenCreate::Clock{});
        qimen.setList(&lists.qimen);
        qimen.load(tarnel::store::Qimen(tarnel::store::Qimen::Fields{7, tarnel::CivilDateTime{2020, 1, 1, 8, 0, 0},
                                                                     "问", std::nullopt, std::nullopt, 5}));
        QVERIFY(!qimen.unsaved());
        qimen.setSummary("");
        qimen.setTags({});
        QVERIFY(!qimen.unsaved());
        qimen.setDate(tarnel::CivilDateTime{2021, 1, 1, 8, 0, 0});
        QVERIFY(qimen.unsaved());
        qimen.setDate(tarnel::CivilDateTime{2020, 1, 1, 8, 0, 0});
        QVERIFY(!qimen.unsaved());
        qimen.setQuestion("改");
        QVERIFY(qimen.unsaved());
        QVERIFY(qimen.save());
        QVERIFY(!qimen.unsaved());

        BaziCreate bazi(BaziCreate::Clock{});
        bazi.load(tarnel::store::Bazi(
            tarnel::store::Bazi::Fields{8, "甲", 1, tarnel::CivilDateTime{1990, 1, 1, 8, 0, 0}, false, false,
                                        std::nullopt, std::nullopt, "旧", std::nullopt, 5, std::nullopt}));
        QVERIFY(!bazi.unsaved());
        bazi.setGender(0);
        QVERIFY(bazi.unsaved());
        bazi.setGender(1);
        QVERIFY(!bazi.unsaved());
        bazi.setSummary("新");
        QVERIFY(bazi.unsaved());

        tarnel::store::Liuyao::Fields stored;
        stored.id = 9;
        stored.question = "问";
        stored.zhuaGua = "坤";
        stored.yaoList.assign(6, tarnel::liuyao::YaoType::shaoyin);
        stored.createdAt = 5;
        LiuyaoCreate liuyao(LiuyaoCreate::Clock{});
        liuyao.setList(&lists.liuyao);
        liuyao.load(tarnel::store::Liuyao(stored));
        QVERIFY(!liuyao.unsaved());
        liuyao.setSummary("");
        QVERIFY(!liuyao.unsaved());
        liuyao.setQuestion("问2");
        QVERIFY(liuyao.unsaved());
        QVERIFY(liuyao.save());
        QVERIFY(!liuyao.unsaved());  // saved: the page now edits what it stored
        liuyao.setTags({"t"});
        QVERIFY(liuyao.unsaved());
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN(UnsavedChangesTest)

#include "tst_unsaved_changes.moc"
