// The window worked from the keyboard alone, as a screen reader user works
// it, in both themes: Tab reaches every control of the two-pane window (the
// start banner's "知道了", the list, the handle between the panes, the chart
// in the right pane down to its "应验" section with the settled day and the
// note) and of the filter drawer (the "按盘面" field and its chips' close
// buttons); every stop has an accessible name, and shows the focus ring (a
// text field shows its cursor instead). Dismissing the banner from the keys
// leaves the focus in the window.

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "database_client.h"
#include "qimen_create.h"
#include "theme.h"
#include "ui_test_support.h"

using tarnel::test::findItem;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

bool isTextField(const QQuickItem* item) { return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"); }

}  // namespace

class KeyboardSweepTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    /// The window's focus ring (above the popups' layer); null while hidden.
    QQuickItem* focusRing() const { return findItem(window_->contentItem(), "focusFrame"); }

    /// Presses Tab until the focus comes back to where it started (or `limit`
    /// presses) and returns every stop, checking on each that it is named and
    /// shows where the focus is. `within`, when given, must hold every stop.
    QList<QQuickItem*> tabWalk(QQuickItem* within, int limit) {
        QList<QQuickItem*> stops;
        QQuickItem* start = window_->activeFocusItem();
        for (int i = 0; i < limit; ++i) {
            QTest::keyClick(window_, Qt::Key_Tab);
            QQuickItem* focused = window_->activeFocusItem();
            if (!focused) {
                QTest::qFail("Tab left the focus nowhere", __FILE__, __LINE__);
                return stops;
            }
            if (focused == start || stops.contains(focused)) break;
            stops << focused;
            const QString where = describe(focused);
            if (within && !within->isAncestorOf(focused)) {
                QTest::qFail(qPrintable("a stop outside: " + where), __FILE__, __LINE__);
                return stops;
            }
            QAccessibleInterface* node = tarnel::test::accessibleOf(focused);
            if (!node || node->text(QAccessible::Name).trimmed().isEmpty()) {
                QTest::qFail(qPrintable("a stop without a name: " + where), __FILE__, __LINE__);
                return stops;
            }
            if (focused->objectName() == QLatin1String("paneHandle")) {
                // The handle draws its own focus: its line thickens to 3 in the accent.
                const QList<QQuickItem*> line = focused->childItems();
                if (line.isEmpty() || line.first()->width() != 3) {
                    QTest::qFail(qPrintable("the handle does not show its focus: " + where), __FILE__, __LINE__);
                    return stops;
                }
            } else if (!isTextField(focused)) {
                QQuickItem* ring = focusRing();
                const bool ringShown = QTest::qWaitFor([&] {
                    return ring && ring->isVisible() && ring->width() > focused->width();
                });
                if (!focused->property("visualFocus").toBool() || !ringShown) {
                    QTest::qFail(qPrintable(QStringLiteral("no focus ring on %1 (visual focus %2, ring %3 %4 wide)")
                                                .arg(where)
                                                .arg(focused->property("visualFocus").toBool())
                                                .arg(ring && ring->isVisible() ? "shown" : "hidden")
                                                .arg(ring ? ring->width() : 0)),
                                 __FILE__, __LINE__);
                    return stops;
                }
            }
        }
        return stops;
    }

    static QString describe(QQuickItem* item) {
        QAccessibleInterface* node = tarnel::test::accessibleOf(item);
        return QStringLiteral("%1 %2 '%3'")
            .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(),
                 node ? node->text(QAccessible::Name) : QString());
    }
    static QStringList names(const QList<QQuickItem*>& stops) {
        QStringList out;
        for (QQuickItem* item : stops) out << item->objectName();
        return out;
    }

private slots:
    void initTestCase() {
        // A damaged preferences file: the window opens with the start banner.
        QFile prefs(QDir(qEnvironmentVariable("TARNEL_HOME")).filePath("preferences.json"));
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        prefs.write("{\"theme\": 2,");
        prefs.close();
        QVERIFY(loadWindow(1280, 900));
        window_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        QVERIFY(!DatabaseClient::instance()->notice().isEmpty());
    }

    void twoPaneWindow_data() { tarnel::test::addLayoutRows({{1280, 900}}); }
    void twoPaneWindow() {
        tarnel::test::applyLayoutRow(window_, QStringLiteral("sweep"));
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", 2);
        QVERIFY(tarnel::test::closeChartPage(window_, QStringLiteral("qimenPage")));
        QQuickItem* page = tarnel::test::openChartPage(window_, QStringLiteral("page2"), QStringLiteral("qimenPage"),
                                                       true, {}, [](QObject* session) {
                                                           // Settled: the day and the note show.
                                                           qobject_cast<QimenCreate*>(session)->setVerdictAt(1);
                                                       });
        QVERIFY(page);
        QVERIFY(window_->property("navigation").value<QObject*>()->property("twoPane").toBool());
        QQuickItem* back = findItem(page, "pageBack");
        QVERIFY(back);
        back->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(back->hasActiveFocus());

        const QList<QQuickItem*> stops = tabWalk(nullptr, 200);
        if (QTest::currentTestFailed()) return;
        const QStringList seen = names(stops);
        for (const char* name : {"startNoticeDismiss", "searchField", "filterButton", "addButton", "paneHandle",
                                 "railItem0", "questionField", "segment0", "segment3", "settledButton",
                                 "outcomeNoteField", "saveButton"}) {
            QVERIFY2(seen.contains(QLatin1String(name)), qPrintable(QString::fromLatin1(name) + " not reached: " +
                                                                     seen.join(", ")));
        }
        QVERIFY(tarnel::test::closeChartPage(window_, QStringLiteral("qimenPage")));
    }

    void filterDrawer_data() { tarnel::test::addLayoutRows({{1280, 900}, {420, 900}}); }
    void filterDrawer() {
        tarnel::test::applyLayoutRow(window_, QStringLiteral("sweep"));
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", 2);
        QQuickItem* list = nullptr;
        QTRY_VERIFY((list = findItem(window_->contentItem(), "page2")) != nullptr);
        QObject* drawer = nullptr;
        QTRY_VERIFY((drawer = list->property("filterDrawer").value<QObject*>()) != nullptr);
        QMetaObject::invokeMethod(drawer, "open");
        QTRY_VERIFY(drawer->property("opened").toBool());
        auto* content = drawer->property("contentItem").value<QQuickItem*>()->parentItem();
        QQuickItem* field = findItem(content, "factField");
        QVERIFY(field);
        // A chip, so its close button is there to reach.
        field->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasActiveFocus());
        tarnel::test::typeText(window_, QStringLiteral("日主=甲"));
        QTest::keyClick(window_, Qt::Key_Return);
        QTRY_VERIFY(findItem(content, "factChipClose") != nullptr);

        const QList<QQuickItem*> stops = tabWalk(content, 80);
        if (QTest::currentTestFailed()) return;
        const QStringList seen = names(stops);
        for (const char* name : {"factChipClose", "verdictFilter", "resetButton", "confirmButton"})
            QVERIFY2(seen.contains(QLatin1String(name)), qPrintable(QString::fromLatin1(name) + " not reached: " +
                                                                     seen.join(", ")));
        // And round to the fact field again.
        QVERIFY2(stops.contains(field) || window_->activeFocusItem() == field, qPrintable(seen.join(", ")));

        QMetaObject::invokeMethod(drawer, "close");
        QTRY_VERIFY(!drawer->property("visible").toBool());
    }

    // Last: "知道了" from the keys takes the banner away, not the focus.
    void bannerDismissedFromTheKeys() {
        auto* banner = window_->property("header").value<QQuickItem*>();
        QVERIFY(banner && banner->isVisible());
        QQuickItem* dismiss = findItem(banner, "startNoticeDismiss");
        QVERIFY(dismiss);
        dismiss->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(dismiss->hasActiveFocus());
        QTest::keyClick(window_, Qt::Key_Space);
        QTRY_VERIFY(!banner->isVisible());
        QQuickItem* focused = window_->activeFocusItem();
        QVERIFY2(focused && focused->isVisible() && focused != dismiss,
                 qPrintable(focused ? describe(focused) : QStringLiteral("<none>")));
        // Tab goes on from there to a named control.
        QTest::keyClick(window_, Qt::Key_Tab);
        focused = window_->activeFocusItem();
        QVERIFY(focused && focused->isVisible());
        QVERIFY(!tarnel::test::accessibleOf(focused)->text(QAccessible::Name).isEmpty());
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN_ACCESSIBLE(KeyboardSweepTest)

#include "tst_keyboard_sweep.moc"
