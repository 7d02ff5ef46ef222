// What a list page says about what it shows, driven through the main window's
// QML items (offscreen): the count line and the filter button while a filter
// or a search narrows the list, "没有找到匹配的记录" with its way back, the
// add prompt only for an empty kind and only on its own button, and the
// filter drawer's year box reading back the year it shows.

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "filter_options.h"
#include "qimen_list.h"
#include "ui_test_support.h"

using tarnel::test::findInPopup;
using tarnel::test::findItem;
using tarnel::test::objectProperty;

// Loads the main window and checks the text, marks and buttons its list pages show while records
// are narrowed. Three qimen records go into the shared QimenList before the window opens. The
// tests then narrow that list through FilterOptions and QimenList::search, and read the result
// back from QML items found by object name. Window, list and options live on from one test to the
// next, so cleanup() has to bring back the full three records. Changes reach the items through the
// event loop, which is why many checks wait with QTRY macros.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {
// Both ends are set to midnight, so "2021-12-31" ends the range at 2021-12-31 00:00. The texts
// must be plain days: the parsed values are dereferenced without a test.
tarnel::store::DateRange days(const char* from, const char* to) {
    return {*tarnel::CivilDateTime::parse(std::string(from) + " 00:00"),
            *tarnel::CivilDateTime::parse(std::string(to) + " 00:00")};
}
}  // namespace

// One window serves the whole class, so a test that leaves another page open or another tab
// selected changes the start of the next one.
class ListStatusTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QQuickItem* tabPage(int index) const { return findItem(root(), QStringLiteral("page%1").arg(index)); }
    [[nodiscard]] bool showTab(int tab) {
        // The selection goes through the QML navigation object by name; the wait that follows
        // covers a page that is created only once its tab is chosen.
        QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, tab));
        return QTest::qWaitFor([&] { return tabPage(tab) != nullptr; });
    }
    QString countLine(int tab) const {
        QQuickItem* label = findItem(findItem(tabPage(tab), "searchField"), "fieldLabel");
        // A missing label gives a text that matches no expected line, so the comparison fails with
        // a readable value.
        return label ? label->property("text").toString() : QStringLiteral("<no label>");
    }
    void setQimenRange(std::optional<tarnel::store::DateRange> range) {
        // The new value is built from the current one, so setting a range keeps the verdict
        // already set, and the other way round. The row with both filters depends on this.
        const auto& now = FilterOptions::instance()->value(tarnel::ChartKind::qimen);
        FilterOptions::instance()->set(now.withDateRange(range));
    }

private slots:
    void initTestCase() {
        auto* list = QimenList::instance();
        int n = 0;
        // One record per year, so a range of whole years picks a known number of them.
        for (const char* date : {"2019-03-01 10:00", "2020-05-02 11:00", "2021-07-03 12:00"}) {
            const int k = n++;  // created at 1000 + k, asked "问" + (k + 1)
            list->add(tarnel::store::Qimen(1'000 + k)
                          .withQuestion(std::string("问") + std::to_string(k + 1))
                          .withDate(*tarnel::CivilDateTime::parse(date)));
        }
        QVERIFY(loadWindow(1000, 800));
        // The window is loaded after the records were added; the wait confirms that the list holds
        // the three before a test counts them.
        QTRY_COMPARE(list->count(), 3);
        QVERIFY(showTab(2));
    }
    // Qt Test runs only slots without parameters, so this helper is not taken for a test although
    // it stands among the private slots.
    void setQimenVerdict(std::optional<std::string> verdict) {
        const auto& now = FilterOptions::instance()->value(tarnel::ChartKind::qimen);
        FilterOptions::instance()->set(now.withVerdict(std::move(verdict)));
    }
    // Runs after each test function and also after each data row, so every row starts from the
    // unfiltered list.
    void cleanup() {
        setQimenRange(std::nullopt);
        setQimenVerdict(std::nullopt);
        if (auto* search = findItem(tabPage(2), "searchField")) search->setProperty("text", QString());
        // Emptying the field's text is not relied on to undo the search: invalidate() drops a
        // pending one and shows the base query again.
        QimenList::instance()->invalidate();
        QTRY_COMPARE(QimenList::instance()->count(), 3);
    }
    void cleanupTestCase() {
        // The engine goes first so that QML warnings raised while the items are torn down are
        // still in the count checked next.
        delete engine_;
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }

    // The count line and the filter button say what narrows the list.
    void theCountLineSaysWhatIsShown_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("line");
        // True for a filter from the drawer only; a search narrows the list but leaves the button
        // unmarked.
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("heard");  // the filter button's description
        QTest::newRow("nothing narrows") << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "搜索(共 3 条记录)" << false << "";
        // The records of 2020-05-02 and 2021-07-03 fall inside, the one of 2019-03-01 does not: 2
        // of 3.
        QTest::newRow("a date range") << ""
                                      << "2020-01-01"
                                      << "2021-12-31"
                                      << ""
                                      << "筛选出 2 条（共 3 条）" << true << "已按日期筛选";
        QTest::newRow("a search") << "问1"
                                  << ""
                                  << ""
                                  << ""
                                  << "筛选出 1 条（共 3 条）" << false << "";
        // The search text "问" occurs in all three questions, so it is the range that cuts the list
        // down to the 2019 record.
        QTest::newRow("both") << "问"
                              << "2019-01-01"
                              << "2019-12-31"
                              << ""
                              << "筛选出 1 条（共 3 条）" << true << "已按日期筛选";
        // The blanks are trimmed away before the search, so the line must read as if the field
        // were empty.
        QTest::newRow("blanks are no search") << "  "
                                              << ""
                                              << ""
                                              << ""
                                              << "搜索(共 3 条记录)" << false << "";
        // A verdict narrows too, even one every record has.
        QTest::newRow("a verdict") << ""
                                   << ""
                                   << ""
                                   << "未验"
                                   << "筛选出 3 条（共 3 条）" << true << "已按应验结果筛选";
        // The verdict keeps all three and the range drops the 2019 record, leaving 2. The
        // description names both filters, the date first.
        QTest::newRow("a date range and a verdict") << ""
                                                    << "2020-01-01"
                                                    << "2021-12-31"
                                                    << "未验"
                                                    << "筛选出 2 条（共 3 条）" << true << "已按日期、应验结果筛选";
    }
    void theCountLineSaysWhatIsShown() {
        QFETCH(QString, search);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, line);
        QFETCH(bool, marked);
        QFETCH(QString, verdict);
        QFETCH(QString, heard);
        if (!from.isEmpty()) setQimenRange(days(qPrintable(from), qPrintable(to)));
        if (!verdict.isEmpty()) setQimenVerdict(verdict.toStdString());
        QQuickItem* field = findItem(tabPage(2), "searchField");
        QVERIFY(field);
        if (!search.isEmpty()) {
            field->setProperty("text", search);
            // The search is started directly on the list with the trimmed text; the field's text
            // is set beside it so that the page sees both.
            QimenList::instance()->search(search.trimmed());
        }
        // A search runs only after a pause, so the line is waited for. Once it is right the list
        // has settled, and the checks below can read at once.
        QTRY_COMPARE(countLine(2), line);
        QQuickItem* filter = findItem(tabPage(2), "filterButton");
        QCOMPARE(filter->property("checked").toBool(), marked);
        // The mark is looked up as an item: it must exist while a filter is set and be absent
        // otherwise, not just be hidden by some other property.
        QCOMPARE(findItem(filter, "filterMark") != nullptr, marked);
        // Reads the description as assistive technology would get it, through the accessibility
        // interface and not from a QML property.
        QAccessibleInterface* node = tarnel::test::accessibleOf(filter);
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Description), heard);
        // The icon-only button's tip names it, and says what narrows the list.
        const QQmlProperty tip(filter, QStringLiteral("ToolTip.text"), qmlContext(filter));
        QVERIFY(tip.isValid());
        QCOMPARE(tip.read().toString(), heard.isEmpty() ? QStringLiteral("筛选") : "筛选（" + heard + "）");
        // Each data row leaves at least one record, so the no-match message must not appear.
        QVERIFY(!findItem(tabPage(2), "noMatchState"));
    }

    // Nothing passes: said so, not the add prompt; the button clears the
    // search and the filter and shows the whole list again.
    void noMatchSaysSoAndClears() {
        // The range alone would keep the 2019 record; the search text below occurs in no question.
        // Both are set so that the button has two things to clear.
        setQimenRange(days("2019-01-01", "2019-12-31"));
        QQuickItem* field = findItem(tabPage(2), "searchField");
        field->setProperty("text", QStringLiteral("没有这个"));
        QimenList::instance()->search(QStringLiteral("没有这个"));
        QQuickItem* state = nullptr;
        // The assignment sits inside the macro so that the lookup is repeated until the item
        // exists, and the found pointer is kept for the checks below.
        QTRY_VERIFY((state = findItem(tabPage(2), "noMatchState")) != nullptr);
        QCOMPARE(findItem(state, "noMatchText")->property("text").toString(), QStringLiteral("没有找到匹配的记录"));
        QVERIFY(!findItem(tabPage(2), "emptyState"));
        QCOMPARE(countLine(2), QStringLiteral("筛选出 0 条（共 3 条）"));
        // Pressed through the accessibility interface, so the button's action has to work without
        // a mouse.
        QVERIFY(tarnel::test::pressAccessibly(findItem(state, "clearNarrowingButton")));
        QTRY_COMPARE(QimenList::instance()->count(), 3);
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!FilterOptions::instance()->value(tarnel::ChartKind::qimen).dateRange());
        QTRY_COMPARE(countLine(2), QStringLiteral("搜索(共 3 条记录)"));
        QTRY_VERIFY(!findItem(tabPage(2), "noMatchState"));
    }

    // The empty kind (no Four Pillars chart yet): the prompt, and only its
    // button adds; a click on the blank beside it does nothing.
    void onlyTheEmptyPromptsButtonAdds() {
        QVERIFY(showTab(1));
        QQuickItem* empty = nullptr;
        QTRY_VERIFY((empty = findItem(tabPage(1), "emptyState")) != nullptr);
        QVERIFY(!findItem(tabPage(1), "noMatchState"));
        // The page is a QML type and its signal has no C++ member pointer, so the spy needs the
        // string form.
        QSignalSpy started(tabPage(1), SIGNAL(newRecordRequested()));
        // Two points 20 pixels in from the left edge, near the bottom and near the top, mapped
        // from the item to window coordinates. Both lie away from the button.
        QTest::mouseClick(window_, Qt::LeftButton, {}, empty->mapToScene(QPointF(20, empty->height() - 20)).toPoint());
        QTest::mouseClick(window_, Qt::LeftButton, {}, empty->mapToScene(QPointF(20, 20)).toPoint());
        QCOMPARE(started.count(), 0);
        QQuickItem* add = findItem(empty, "emptyTapArea");
        QVERIFY(add);
        QCOMPARE(add->property("text").toString(), QStringLiteral("新建"));
        QVERIFY(click(add));
        QTRY_COMPARE(started.count(), 1);
        // A depth of 2 means that the request opened a page on top of the main one.
        QTRY_VERIFY(depth() == 2);
        // pop(null) goes back to the first page, and Immediate skips the transition, so no
        // half-moved page is left for the next test.
        QQmlExpression pop(qmlContext(stack()), stack(), QStringLiteral("pop(null, StackView.Immediate)"));
        pop.evaluate();
        QTRY_COMPARE(depth(), 1);
        // cleanup() and the other tests look for their items on tab 2.
        QVERIFY(showTab(2));
    }

    // The year box shows "2019年" and reads it back as 2019; a slip that
    // holds no year keeps the shown one.
    void theYearBoxReadsWhatItShows() {
        QMetaObject::invokeMethod(tabPage(2), "openFilter");
        QObject* drawer = objectProperty(tabPage(2), "filterDrawer");
        QTRY_VERIFY(drawer->property("opened").toBool());
        QQuickItem* button = nullptr;
        // Popup items hang under the window's overlay, not under the page, so the search starts at
        // the parent of the drawer's content item.
        QTRY_VERIFY((button = findItem(drawer->property("contentItem").value<QQuickItem*>()->parentItem(),
                                       "dateRangeButton")) != nullptr);
        QVERIFY(click(button));
        QObject* picker = nullptr;
        QTRY_VERIFY((picker = drawer->findChild<QObject*>("datePicker")) && picker->property("opened").toBool());
        QQuickItem* year = findInPopup(picker, "yearBox");
        QVERIFY(year);
        QQuickItem* text = year->property("contentItem").value<QQuickItem*>();
        // The 2005 in the middle makes the last "2019" a real change, and leaves 2019 as the shown
        // year for the slip below.
        for (const char* typed : {"2019年", " 2005 年", "2019"}) {
            QVERIFY(click(text));
            QTRY_VERIFY(text->hasActiveFocus());
            // Emptied first so that the typed keys replace the shown text and are not added to it.
            text->setProperty("text", QString());
            type(QString::fromUtf8(typed));
            QTest::keyClick(window_, Qt::Key_Return);
            // " 2005 年" loses the 年, then the blanks, and gives 2005.
            const int expected = QString::fromUtf8(typed).remove(u'年').trimmed().toInt();
            QTRY_COMPARE(picker->property("shownYear").toInt(), expected);
            QCOMPARE(year->property("value").toInt(), expected);
        }
        QVERIFY(click(text));
        text->setProperty("text", QString());
        // Without digits there is no year to read, so box and picker must both stay at the 2019 of
        // the last round.
        type(QStringLiteral("年"));
        QTest::keyClick(window_, Qt::Key_Return);
        QTRY_COMPARE(year->property("value").toInt(), 2019);
        QCOMPARE(picker->property("shownYear").toInt(), 2019);
        // The picker belongs to the drawer and is closed first. Waiting for visible to turn false
        // lets the closing transitions end before the next test clicks.
        QMetaObject::invokeMethod(picker, "close");
        QTRY_VERIFY(!picker->property("visible").toBool());
        QMetaObject::invokeMethod(drawer, "close");
        QTRY_VERIFY(!drawer->property("visible").toBool());
    }
};

TARNEL_UI_TEST_MAIN(ListStatusTest)

#include "tst_list_status.moc"
