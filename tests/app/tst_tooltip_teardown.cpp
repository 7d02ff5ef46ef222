// Tool tips whose owner goes away under them, with hover on as on a desktop
// with a mouse (the offscreen platform turns it off, and with it every tip
// shown on hover): a tip shown on a chart page in the right pane, then the
// page replaced by another record or left by its back arrow; the window
// narrowed and widened under a tip (the pane's chart covering the list, the
// rail changing form); the list's own tips; the window closed with a tip on
// show. One Qt Quick tip is shared by every owner and keeps the last one as
// its parent after it hides, so each of these tears down a tip's parent.
// Any QML warning fails the step it comes in (a "TypeError … of null" from
// the tip's placing among them).

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QtTest>

#include "app_setup.h"
#include "qimen_list.h"
#include "ui_test_support.h"

using tarnel::test::findItem;
using tarnel::test::objectProperty;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class TooltipTeardownTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    // The Qimen tab's list, pane and rows.
    QQuickItem* listPage() const { return listPageOf(2); }
    QQuickItem* pane() const { return paneOf(2); }
    QQuickItem* paneChart() const { return paneChartOf(2); }
    QQuickItem* listRow(int index) const { return listRowOf(2, index); }
    static QPoint centre(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }
    bool tipShown(QQuickItem* owner) {
        QQmlExpression shown(qmlContext(owner), owner, QStringLiteral("ToolTip.toolTip.visible && ToolTip.toolTip.parent === this"));
        return QTest::qWaitFor([&] { return shown.evaluate().toBool(); });
    }
    void hover(QQuickItem* owner) {
        QTest::mouseMove(window_, centre(owner));
    }

private slots:
    void initTestCase() {
        QGuiApplication::styleHints()->setUseHoverEffects(true);
        QVERIFY(loadWindow(1280, 800));
        window_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        objectProperty(window_, "navigation")->setProperty("currentIndex", 2);
        QTRY_VERIFY(listPage());
        QTRY_VERIFY(QimenList::instance()->ready());
        for (const char* question : {"第一问", "第二问", "第三问"}) {
            QMetaObject::invokeMethod(QimenList::instance(), "addRecord",
                                      Q_ARG(QVariantMap, QVariantMap({{"question", QString::fromUtf8(question)},
                                                                      {"date", "2024-06-01 12:00:00"}})));
        }
        QTRY_COMPARE(QimenList::instance()->count(), 3);
        QTRY_VERIFY(listRow(0) && listRow(1));
    }

    // Each of the page's tips shown, then the pointer on to another record,
    // whose click replaces the page.
    void replacedByAnotherRecord() {
        QVERIFY(click(listRow(0)));
        QTRY_VERIFY(paneChart());
        for (const char* name : {"pageBack", "shareButton", "saveButton"}) {
            QQuickItem* owner = findItem(paneChart(), name);
            QVERIFY2(owner, name);
            hover(owner);
            QVERIFY2(tipShown(owner), name);
            QPointer<QQuickItem> old = paneChart();
            hover(listRow(1));
            QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre(listRow(1)));
            QTRY_VERIFY(old.isNull());
            QVERIFY(tarnel::test::waitForFrame(window_));
        }
    }
    void leftByItsArrowWhileTheTipShows() {
        if (!paneChart()) {
            QVERIFY(click(listRow(0)));
            QTRY_VERIFY(paneChart());
        }
        QQuickItem* back = findItem(paneChart(), "pageBack");
        QVERIFY(back);
        hover(back);
        QVERIFY(tipShown(back));
        QPointer<QQuickItem> old = paneChart();
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre(back));
        QTRY_VERIFY(old.isNull());
        QVERIFY(tarnel::test::waitForFrame(window_));
    }
    // The pointer on the arrow and a click at once: the page goes while the
    // tip's delay still runs.
    void leftBeforeItsTipShows() {
        if (!paneChart()) {
            QVERIFY(click(listRow(0)));
            QTRY_VERIFY(paneChart());
        }
        QQuickItem* back = findItem(paneChart(), "pageBack");
        QVERIFY(back);
        QPointer<QQuickItem> old = paneChart();
        hover(back);
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre(back));
        QTRY_VERIFY(old.isNull());
        // On past the delay the arrow's tip would have taken: another owner's
        // tip, with the same delay, comes up.
        QQuickItem* add = findItem(listPage(), "addButton");
        QVERIFY(add);
        hover(add);
        QVERIFY(tipShown(add));
    }
    void narrowedUnderATip() {
        if (!paneChart()) { QVERIFY(click(listRow(0))); QTRY_VERIFY(paneChart()); }
        QQuickItem* owner = findItem(paneChart(), "shareButton");
        hover(owner);
        QVERIFY(tipShown(owner));
        window_->resize(1000, 800);
        QTRY_COMPARE(window_->contentItem()->width(), 1000.0);
        QVERIFY(tarnel::test::waitForFrame(window_));
        window_->resize(420, 800);
        QTRY_COMPARE(window_->contentItem()->width(), 420.0);
        QVERIFY(tarnel::test::waitForFrame(window_));
        window_->resize(1280, 800);
        QTRY_COMPARE(window_->contentItem()->width(), 1280.0);
        QVERIFY(tarnel::test::waitForFrame(window_));
    }
    void railChangesFormUnderATip() {
        QQuickItem* rail = findItem(root(), "sideRail");
        QQuickItem* item = findItem(rail, "railItem1");
        hover(item);
        QVERIFY(tipShown(item));
        window_->resize(1500, 800);
        QTRY_COMPARE(window_->contentItem()->width(), 1500.0);
        QVERIFY(tarnel::test::waitForFrame(window_));
        window_->resize(500, 800);
        QTRY_COMPARE(window_->contentItem()->width(), 500.0);
        QVERIFY(tarnel::test::waitForFrame(window_));
        window_->resize(1280, 800);
        QTRY_COMPARE(window_->contentItem()->width(), 1280.0);
        QVERIFY(tarnel::test::waitForFrame(window_));
    }
    void listTipsThenNarrow() {
        objectProperty(window_, "navigation")->setProperty("currentIndex", 2);
        QTRY_VERIFY(listPage());
        for (const char* name : {"addButton", "searchField", "selectButton"}) {
            QQuickItem* owner = findItem(listPage(), name);
            QVERIFY2(owner, name);
            hover(owner);
            QVERIFY2(tipShown(owner), name);
        }
        // Narrow, under the last tip: the side rail gives way to the top bar.
        window_->resize(420, 800);
        QTRY_COMPARE(window_->contentItem()->width(), 420.0);
        QVERIFY(tarnel::test::waitForFrame(window_));
    }
    void windowClosedWithATip() {
        window_->resize(1280, 800);
        QTRY_COMPARE(window_->contentItem()->width(), 1280.0);
        if (!paneChart()) { QVERIFY(click(listRow(0))); QTRY_VERIFY(paneChart()); }
        QQuickItem* owner = findItem(paneChart(), "shareButton");
        hover(owner);
        QVERIFY(tipShown(owner));
        delete engine_;
        engine_ = nullptr;
        window_ = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }
};

TARNEL_UI_TEST_MAIN(TooltipTeardownTest)

#include "tst_tooltip_teardown.moc"
