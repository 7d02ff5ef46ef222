// The road of one Qimen chart through the whole app, headless: the Qimen tab,
// add, pick a moment, "开始起卦", read the board, type a question, save, find
// it at the top of the list, reopen and edit it, then delete it (after a
// "取消" first). Clicks go to the real QML items of the main window.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "core/calendar/chinese_calendar.h"
#include "core/qimen/qimen_board.h"
#include "core/region/region_search.h"
#include "qimen_create.h"
#include "qimen_list.h"
#include "ui_test_support.h"

using tarnel::test::findInPopup;
using tarnel::test::findItem;
using tarnel::test::objectProperty;

// Clicks an item through QimenRoadTest::click and stops the test when it cannot.
#define CLICK(item) QVERIFY2(click(item), "cannot click " #item)

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class QimenRoadTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(loadWindow(1000, 1400));
        objectProperty(window_, "navigation")->setProperty("currentIndex", 2);
        QTRY_VERIFY(findItem(root(), "page2"));
    }

    void theRoadOfOneChart() {
        auto* list = QimenList::instance();
        QTRY_VERIFY(list->ready());
        QCOMPARE(list->count(), 0);

        // Add: a fresh creation state and a new page with the input area.
        CLICK(findItem(root(), "addButton"));
        QTRY_COMPARE(depth(), 2);
        QQuickItem* page = currentPage();
        QCOMPARE(page->objectName(), QStringLiteral("qimenPage"));
        auto* input = page->property("input").value<QQuickItem*>();
        QVERIFY(input);
        QVERIFY(!session<QimenCreate>()->hasDate());

        // A fixed moment through the date and time pickers: 31 December 1999, 23:30.
        QVERIFY(pickMoment(tarnel::CivilDateTime{1999, 12, 31, 23, 30, 0}));
        QCOMPARE(findItem(input, "dateButton")->property("text").toString(), QStringLiteral("1999-12-31"));
        QCOMPARE(findItem(input, "timeButton")->property("text").toString(), QStringLiteral("23:30"));

        CLICK(findItem(input, "startButton"));
        QVERIFY(waitForPanel(page));
        QQuickItem* panel = panelOf(page);

        // The board against the calculators.
        const tarnel::CivilDateTime moment{1999, 12, 31, 23, 30, 0};
        const auto board = tarnel::qimen::buildQimenBoard(moment, tarnel::calendar::ChineseCalendar::instance());
        QCOMPARE(findItem(findItem(panel, "palace5"), "centreText")->property("text").toString(),
                 QString::fromStdString(board.dunJu.toString()));
        QCOMPARE(findItem(panel, "pillarsText")->property("text").toString(),
                 QString::fromStdString(board.pillarsText()));
        QCOMPARE(findItem(panel, "headerLine")->property("text").toString(),
                 QString::fromStdString(board.headerLine()));
        for (const int palace : {4, 7, 1}) {
            const auto& cell = board.cell(palace);
            auto* item = findItem(panel, QStringLiteral("palace%1").arg(palace));
            QVERIFY(item);
            QCOMPARE(findItem(item, "god")->property("text").toString(), QString::fromStdString(cell.god.value_or("")));
            QCOMPARE(findItem(item, "door")->property("text").toString(),
                     QString::fromStdString(cell.door.value_or("")));
            QCOMPARE(findItem(item, "earth")->property("text").toString(), QString::fromStdString(cell.diPan));
            QCOMPARE(findItem(item, "marks")->property("text").toString(), QString::fromStdString(cell.marks()));
            QString heaven;
            for (int i = 0; auto* stem = findItem(item, QStringLiteral("heaven%1").arg(i)); ++i)
                heaven += stem->property("text").toString();
            QCOMPARE(heaven, QString::fromStdString(cell.tianPan.value_or("")));
        }

        // A question, then save: the page closes and the list shows the record on top.
        CLICK(findItem(panel, "questionField"));
        type("trip");
        QCOMPARE(session<QimenCreate>()->question(), QStringLiteral("trip"));
        CLICK(findItem(panel, "saveButton"));
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(list->count(), 1);
        QTRY_COMPARE(findItem(root(), "searchField")->property("label").toString(),
                     QStringLiteral("搜索(共 1 条记录)"));
        QQuickItem* item = nullptr;
        QTRY_VERIFY((item = firstListItem()) != nullptr);
        QTRY_COMPARE(findItem(item, "titleText")->property("text").toString(),
                     QString::fromStdString(board.pillarsText()));
        QCOMPARE(findItem(item, "questionText")->property("text").toString(), QStringLiteral("trip"));
        const qint64 id = list->idAt(0);
        const auto stored = list->record(id);
        QVERIFY(stored.has_value());
        QCOMPARE(stored->date().value(), moment);

        // Open it, change the summary, save: still one record, same id and creation time.
        CLICK(item);
        QTRY_COMPARE(depth(), 2);
        page = currentPage();
        QVERIFY(page->property("editing").toBool());
        QVERIFY(waitForPanel(page));
        panel = panelOf(page);
        QVERIFY(!findItem(panel, "backButton"));  // a stored record has no way back to the input
        QCOMPARE(findItem(panel, "questionField")->property("text").toString(), QStringLiteral("trip"));
        CLICK(findItem(panel, "summaryField"));
        type("ok");
        CLICK(findItem(panel, "saveButton"));
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(list->count(), 1);
        QCOMPARE(list->idAt(0), id);
        const auto edited = list->record(id);
        QVERIFY(edited.has_value());
        QCOMPARE(edited->summary().value_or(""), std::string("ok"));
        QCOMPARE(edited->createdAt(), stored->createdAt());
        QCOMPARE(edited->question().value_or(""), std::string("trip"));

        // Open it, delete: "取消" keeps it, "确定" removes it.
        QTRY_VERIFY((item = firstListItem()) != nullptr);
        CLICK(item);
        QTRY_COMPARE(depth(), 2);
        QVERIFY(waitForPanel(currentPage()));
        QVERIFY(deleteOpenRecord(list, 1));
        QTRY_COMPARE(findItem(root(), "searchField")->property("label").toString(),
                     QStringLiteral("搜索(共 0 条记录)"));
    }

    void theEmptyStateStartsANewChartToo() {
        auto* empty = findItem(root(), "emptyState");
        QVERIFY(empty);
        CLICK(findItem(empty, "emptyTapArea"));  // its own button, not the blank around it
        QTRY_COMPARE(depth(), 2);
        QCOMPARE(session<QimenCreate>()->question(), QString());  // a page of its own, fresh
        QVERIFY(!currentPage()->property("editing").toBool());
        QMetaObject::invokeMethod(currentPage(), "close");
        QTRY_COMPARE(depth(), 1);
    }

    void trueSolarTimeAtAPlaceFromTheRegionPicker() {
        CLICK(findItem(root(), "addButton"));
        QTRY_COMPARE(depth(), 2);
        auto* input = currentPage()->property("input").value<QQuickItem*>();
        QVERIFY(input);
        QVERIFY(!findItem(input, "regionButton"));
        CLICK(findItem(input, "solarSwitch"));
        QTRY_VERIFY(findItem(input, "regionButton") != nullptr);
        QCOMPARE(findItem(input, "regionButton")->property("text").toString(), QStringLiteral("点击选择"));
        CLICK(findItem(input, "regionButton"));
        QObject* regions = input->property("regionPicker").value<QObject*>();
        QVERIFY(regions);
        QTRY_VERIFY(regions->property("opened").toBool());
        // "确定" on the first place the wheels show.
        CLICK(findInPopup(regions, "confirmButton"));
        QTRY_VERIFY(!regions->property("visible").toBool());
        QTRY_COMPARE(findItem(input, "regionButton")->property("text").toString(), QStringLiteral("北京市 东城区"));
        const auto longitude = tarnel::region::getRegionLongitude("东城区", std::string_view("北京市"));
        QVERIFY(longitude.has_value());
        QCOMPARE(session<QimenCreate>()->value().longitude().value_or(0), *longitude);
        QCOMPARE(findItem(input, "longitudeField")->property("text").toString(),
                 session<QimenCreate>()->longitudeText());
        QVERIFY(findItem(input, "solarNote")->property("text").toString().startsWith(QStringLiteral("真太阳时")));
        QMetaObject::invokeMethod(currentPage(), "close");
        QTRY_COMPARE(depth(), 1);
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN(QimenRoadTest)

#include "tst_qimen_road.moc"
