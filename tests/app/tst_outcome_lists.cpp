// The lists and what came of each reading: a settled record's card carries a
// small mark with its verdict, the filter drawer keeps the records of one
// verdict and orders by the settled day on request. The lists of all three
// kinds over a temporary folder (one table of kinds), then the drawer and the
// cards in the main window.

#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "bazi_list.h"
#include "filter_draft.h"
#include "liuyao_list.h"
#include "qimen_list.h"
#include "test_lists.h"
#include "ui_test_support.h"

using tarnel::test::findItem;
using tarnel::test::objectProperty;

#define CLICK(item) QVERIFY2(click(item), "cannot click " #item)

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

/// A record of `kind` made at `createdAt` with an outcome, in its map form.
QVariantMap recordMap(int kind, qint64 createdAt, const QString& verdict, const QString& settledOn) {
    QVariantMap record{{"date", "2024-06-01 12:00:00"}, {"createdAt", createdAt}, {"outcome", verdict}};
    if (!settledOn.isEmpty()) record.insert("settledOn", settledOn);
    if (kind == 0) {
        record.insert("question", "问");
        record.insert("zhuaGua", "坤");
        record.insert("yaoList", QStringList{"shaoyin", "shaoyin", "shaoyin", "shaoyin", "shaoyin", "shaoyin"});
    } else if (kind == 1) {
        record.insert("name", "命主");
    } else {
        record.insert("question", "问");
    }
    return record;
}

RecordListModel* listOf(int kind, tarnel::test::TestLists& lists) {
    if (kind == 0) return &lists.liuyao;
    if (kind == 1) return &lists.bazi;
    return &lists.qimen;
}

QVariant roleAt(const RecordListModel& list, int row, const QByteArray& role) {
    return list.data(list.index(row), list.roleNames().key(role));
}

/// The rows' verdict marks, top to bottom.
QStringList marks(const RecordListModel& list) {
    QStringList out;
    for (int row = 0; row < list.count(); ++row) out.append(roleAt(list, row, "outcome").toString());
    return out;
}

/// Four records, created oldest first: unsettled, 应验 settled on 3 May,
/// 不验 on 9 May, 应验 on 1 May.
void fill(RecordListModel* list, int kind) {
    const qint64 base = 1'700'000'000'000LL;
    QMetaObject::invokeMethod(list, "addRecord", Q_ARG(QVariantMap, recordMap(kind, base, "未验", {})));
    QMetaObject::invokeMethod(list, "addRecord",
                              Q_ARG(QVariantMap, recordMap(kind, base + 1000, "应验", "2025-05-03")));
    QMetaObject::invokeMethod(list, "addRecord",
                              Q_ARG(QVariantMap, recordMap(kind, base + 2000, "不验", "2025-05-09")));
    QMetaObject::invokeMethod(list, "addRecord",
                              Q_ARG(QVariantMap, recordMap(kind, base + 3000, "应验", "2025-05-01")));
}

void addKindRows() {
    QTest::addColumn<int>("kind");
    QTest::newRow("六爻") << 0;
    QTest::newRow("八字") << 1;
    QTest::newRow("奇门") << 2;
}

}  // namespace

class OutcomeListsTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadWindow(1000, 900)); }

    // A row's mark is its verdict once settled, nothing while unsettled; the
    // verdict filter keeps one verdict, "全部" all; the settled order puts the
    // latest settled day first and the unsettled record last.
    void theMarkTheFilterAndTheSettledOrder_data() { addKindRows(); }
    void theMarkTheFilterAndTheSettledOrder() {
        QFETCH(int, kind);
        tarnel::test::TestLists lists;
        RecordListModel* list = listOf(kind, lists);
        QTRY_VERIFY(list->ready());
        fill(list, kind);
        QTRY_COMPARE(list->count(), 4);
        // Newest first by creation.
        QCOMPARE(marks(*list), (QStringList{"应验", "不验", "应验", ""}));

        FilterDraft draft;
        draft.setList(list);
        draft.load();
        QCOMPARE(draft.verdictChoices(), (QStringList{"全部", "未验", "应验", "部分应验", "不验"}));
        QCOMPARE(draft.verdictIndex(), 0);
        QVERIFY(!draft.sortBySettled());

        draft.chooseVerdictAt(2);
        QCOMPARE(draft.verdictIndex(), 2);
        draft.confirm();
        QTRY_COMPARE(list->count(), 2);
        QCOMPARE(marks(*list), (QStringList{"应验", "应验"}));

        draft.chooseVerdictAt(1);
        draft.confirm();
        QTRY_COMPARE(list->count(), 1);
        QCOMPARE(marks(*list), QStringList{""});

        draft.chooseVerdictAt(9);  // not a choice: nothing changes
        QCOMPARE(draft.verdictIndex(), 1);
        draft.chooseVerdictAt(0);
        draft.chooseSettledOrder(true);
        QVERIFY(draft.sortBySettled());
        draft.confirm();
        QTRY_COMPARE(list->count(), 4);
        QCOMPARE(marks(*list), (QStringList{"不验", "应验", "应验", ""}));
        const qint64 lastSettled = roleAt(*list, 0, "recordId").toLongLong();
        QCOMPARE(list->recordMap(lastSettled).value("settledOn").toString(), QStringLiteral("2025-05-09"));

        draft.reset();
        QCOMPARE(draft.verdictIndex(), 0);
        QVERIFY(!draft.sortBySettled());
    }

    // In the window: the drawer's "应验结果" and "按应验日期" controls edit the
    // draft; a settled record's card shows its mark, an unsettled one none.
    void theDrawerAndTheCardInTheWindow() {
        objectProperty(window_, "navigation")->setProperty("currentIndex", 2);
        QTRY_VERIFY(findItem(root(), "page2"));
        RecordListModel* list = QimenList::instance();
        QTRY_VERIFY(list->ready());
        QMetaObject::invokeMethod(list, "addRecord",
                                  Q_ARG(QVariantMap, recordMap(2, 1'700'000'000'000LL, "部分应验", "2025-01-02")));
        QTRY_COMPARE(list->count(), 1);
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = firstListItem()) != nullptr);
        QQuickItem* mark = nullptr;
        QTRY_VERIFY((mark = findItem(card, "outcomeMark")) != nullptr);
        QCOMPARE(mark->property("verdict").toString(), QStringLiteral("部分应验"));
        QVERIFY(card->property("accessibleDescription").toString().contains(QStringLiteral("部分应验")));

        QQuickItem* page = findItem(root(), "page2");
        QVERIFY(QMetaObject::invokeMethod(page, "openFilter"));
        QObject* drawer = nullptr;
        QTRY_VERIFY((drawer = objectProperty(page, "filterDrawer")) != nullptr);
        QTRY_VERIFY(drawer->property("opened").toBool());
        auto* content = drawer->property("contentItem").value<QQuickItem*>();
        QQuickItem* verdictFilter = findItem(content, "verdictFilter");
        QQuickItem* settledOrder = findItem(content, "settledOrder");
        QVERIFY(verdictFilter && settledOrder);
        auto* draft = objectProperty(drawer, "draft");
        QVERIFY(draft);
        QVERIFY(QMetaObject::invokeMethod(verdictFilter, "activated", Q_ARG(int, 4)));
        QCOMPARE(draft->property("verdictIndex").toInt(), 4);
        QCOMPARE(verdictFilter->property("displayText").toString(), QStringLiteral("不验"));
        CLICK(settledOrder);
        QTRY_VERIFY(draft->property("sortBySettled").toBool());
        QVERIFY(QMetaObject::invokeMethod(drawer, "confirm"));
        QTRY_COMPARE(list->count(), 0);  // no 不验 record

        QVERIFY(QMetaObject::invokeMethod(page, "openFilter"));
        QTRY_VERIFY(drawer->property("opened").toBool());
        QVERIFY(QMetaObject::invokeMethod(drawer, "reset"));
        QVERIFY(QMetaObject::invokeMethod(drawer, "confirm"));
        QTRY_COMPARE(list->count(), 1);
        list->remove(list->idAt(0));
        QTRY_COMPARE(list->count(), 0);
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN(OutcomeListsTest)
#include "tst_outcome_lists.moc"
