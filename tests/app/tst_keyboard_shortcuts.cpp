// The window's keyboard shortcuts, driven through the main window's QML items
// (offscreen): Ctrl+1…4 pick a tab, Ctrl+F goes into the current list's
// search, Ctrl+N opens a new chart of the tab, Ctrl+S saves the open chart and
// Esc goes back from it — but first closes a dialog that is open, and never
// loses a saved record. The buttons show their shortcut in their tool tips.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QPointer>
#include <QtTest>

#include "app_setup.h"
#include "keyboard_shortcuts.h"
#include "qimen_create.h"
#include "qimen_list.h"
#include "ui_test_support.h"

using tarnel::test::findItem;
using tarnel::test::objectProperty;

// Clicks an item through KeyboardShortcutsTest::click and stops the test when it cannot.
#define CLICK(item) QVERIFY2(click(item), "cannot click " #item)

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

/// The text of an item's attached tool tip, read as QML reads it.
QString toolTipOf(QQuickItem* item) {
    if (!item) return QStringLiteral("<no item>");
    QQmlExpression expression(qmlContext(item), item, QStringLiteral("ToolTip.text"));
    return expression.evaluate().toString();
}

}  // namespace

class KeyboardShortcutsTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QObject* nav() const { return objectProperty(window_, "navigation"); }
    int tab() const { return nav()->property("currentIndex").toInt(); }
    QQuickItem* tabPage(int index) const { return findItem(root(), QStringLiteral("page%1").arg(index)); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTRY_VERIFY(!stack()->property("busy").toBool());
        QTest::keyClick(window_, Qt::Key(key), modifiers);
    }
    void waitForStack() { QTRY_VERIFY(!stack()->property("busy").toBool()); }

    /// Opens a new Qimen chart by keyboard and starts it: the result panel.
    QQuickItem* newChartWithPanel() {
        press(Qt::Key_3);
        press(Qt::Key_N);
        if (!QTest::qWaitFor([&] { return depth() == 2; })) return nullptr;
        QQuickItem* page = currentPage();
        waitForStack();
        if (!click(findItem(inputOf(page), "startButton"))) return nullptr;
        if (!tarnel::test::waitForChartPanel(page, 5000)) return nullptr;
        return panelOf(page);
    }

private slots:
    void initTestCase() {
        // As on a desktop with a mouse: the offscreen platform turns hover
        // off, and with it every tool tip shown on hover.
        QGuiApplication::styleHints()->setUseHoverEffects(true);
        QVERIFY(loadWindow(1000, 1200));
        window_->requestActivate();
        // Window shortcuts fire only in the window that has the focus.
        QVERIFY(QTest::qWaitForWindowActive(window_));
        QTRY_VERIFY(QimenList::instance()->ready());
    }

    void hintNamesTheKeys_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("expected");
        QTest::newRow("save") << "保存" << KeyboardShortcuts::save() << "保存（Ctrl+S）";
        QTest::newRow("back") << "返回" << KeyboardShortcuts::back() << "返回（Esc）";
        QTest::newRow("fourth tab") << "我的" << KeyboardShortcuts::tabs().at(3) << "我的（Ctrl+4）";
        QTest::newRow("no sequence") << "新建"
                                     << ""
                                     << "新建";
    }
    void hintNamesTheKeys() {
        QFETCH(QString, label);
        QFETCH(QString, sequence);
        QFETCH(QString, expected);
        QCOMPARE(KeyboardShortcuts::hint(label, sequence), expected);
    }

    void ctrlNumberPicksTheTab() {
        for (const int index : {3, 0, 2, 1}) {
            press(Qt::Key_1 + index);
            QTRY_COMPARE(tab(), index);
            QVERIFY(tabPage(index));
        }
    }

    void ctrlFGoesIntoTheCurrentSearch() {
        press(Qt::Key_2);
        QTRY_COMPARE(tab(), 1);
        QQuickItem* search = findItem(tabPage(1), "searchField");
        QVERIFY(search);
        search->setProperty("text", "甲子");
        QVERIFY(!search->hasActiveFocus());
        press(Qt::Key_F);
        QTRY_VERIFY(search->hasActiveFocus());
        // Selected, so that typing replaces the old search.
        QCOMPARE(search->property("selectedText").toString(), QStringLiteral("甲子"));
        search->setProperty("text", "");

        // The personal tab has no list: nothing to go into.
        press(Qt::Key_4);
        QTRY_COMPARE(tab(), 3);
        QQuickItem* before = window_->activeFocusItem();
        press(Qt::Key_F);
        QVERIFY(tarnel::test::waitForFrame(window_));
        QCOMPARE(window_->activeFocusItem(), before);
    }

    void ctrlNOpensANewChartAndEscGoesBack() {
        press(Qt::Key_3);
        QTRY_COMPARE(tab(), 2);
        press(Qt::Key_N);
        QTRY_COMPARE(depth(), 2);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("qimenPage"));
        QVERIFY(!currentPage()->property("editing").toBool());
        QCOMPARE(session<QimenCreate>()->question(), QString());  // a fresh chart, as the add button gives

        // On a chart page the tab keys and a second Ctrl+N do nothing.
        press(Qt::Key_1);
        press(Qt::Key_N);
        QVERIFY(tarnel::test::waitForFrame(window_));
        QCOMPARE(tab(), 2);
        QCOMPARE(depth(), 2);

        press(Qt::Key_Escape, Qt::NoModifier);
        QTRY_COMPARE(depth(), 1);
        QCOMPARE(tab(), 2);
        // Esc on the four-tab screen has nothing to leave.
        press(Qt::Key_Escape, Qt::NoModifier);
        QVERIFY(tarnel::test::waitForFrame(window_));
        QCOMPARE(depth(), 1);
    }

    void ctrlSSavesTheOpenChart() {
        auto* list = QimenList::instance();
        const int before = list->count();
        QQuickItem* panel = newChartWithPanel();
        QVERIFY(panel);

        // Without a question the save is refused and the page stays.
        press(Qt::Key_S);
        QVERIFY(tarnel::test::waitForFrame(window_));
        QCOMPARE(depth(), 2);
        QCOMPARE(list->count(), before);

        CLICK(findItem(panel, "questionField"));
        tarnel::test::typeText(window_, QStringLiteral("trip"));
        // Saved while the cursor is still in the field.
        press(Qt::Key_S);
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(list->count(), before + 1);
        QCOMPARE(list->record(list->idAt(0))->question().value_or(""), std::string("trip"));
    }

    void escClosesADialogBeforeThePage() {
        auto* list = QimenList::instance();
        QTRY_VERIFY(list->count() > 0);
        const int before = list->count();
        // Open the stored chart from the list, then its delete dialog.
        QQuickItem* first = nullptr;
        QTRY_VERIFY((first = tarnel::test::topListItem(tabPage(2))) != nullptr);
        CLICK(first);
        QTRY_COMPARE(depth(), 2);
        QQuickItem* page = currentPage();
        QVERIFY(page->property("editing").toBool());
        QObject* dialog = objectProperty(page, "deleteDialog");
        waitForStack();
        CLICK(findItem(page, "deleteButton"));
        QTRY_VERIFY(dialog->property("opened").toBool());

        // While the dialog is up the window's keys are its own.
        press(Qt::Key_1);
        QVERIFY(tarnel::test::waitForFrame(window_));
        QCOMPARE(tab(), 2);
        QVERIFY(dialog->property("opened").toBool());

        // The dialog takes Esc and closes; the page and the record stay.
        press(Qt::Key_Escape, Qt::NoModifier);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(depth(), 2);

        press(Qt::Key_Escape, Qt::NoModifier);
        QTRY_COMPARE(depth(), 1);
        QVERIFY(tarnel::test::waitForFrame(window_));
        QCOMPARE(list->count(), before);
    }

    void buttonsShowTheirShortcut() {
        QCOMPARE(toolTipOf(findItem(root(), "railItem2")), QStringLiteral("奇门遁甲（Ctrl+3）"));
        QCOMPARE(toolTipOf(findItem(tabPage(2), "addButton")), QStringLiteral("新建（Ctrl+N）"));
        QCOMPARE(toolTipOf(findItem(tabPage(2), "searchField")), QStringLiteral("搜索（Ctrl+F）"));
        QQuickItem* panel = newChartWithPanel();
        QVERIFY(panel);
        QCOMPARE(toolTipOf(findItem(currentPage(), "pageBack")), QStringLiteral("返回（Esc）"));
        QCOMPARE(toolTipOf(findItem(panel, "saveButton")), QStringLiteral("保存（Ctrl+S）"));
        press(Qt::Key_Escape, Qt::NoModifier);
        QTRY_COMPARE(depth(), 1);
    }

    // Every chart page leaves by the same arrow: named "返回", its tool tip
    // naming Esc, shown when the pointer rests on it. A click while the tip
    // shows takes the page down under it, which must go without a warning.
    void everyBackArrowNamesItsKey_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("pageName");
        QTest::newRow("six lines") << 0 << "liuyaoPage";
        QTest::newRow("four pillars") << 1 << "baziPage";
        QTest::newRow("qimen") << 2 << "qimenPage";
    }
    void everyBackArrowNamesItsKey() {
        QFETCH(int, tab);
        QFETCH(QString, pageName);
        press(Qt::Key_1 + tab);
        QTRY_COMPARE(this->tab(), tab);
        press(Qt::Key_N);
        QTRY_COMPARE(depth(), 2);
        QCOMPARE(currentPage()->objectName(), pageName);
        waitForStack();
        QQuickItem* back = findItem(currentPage(), "pageBack");
        QVERIFY(back);
        QCOMPARE(toolTipOf(back), QStringLiteral("返回（Esc）"));
        QQmlExpression name(qmlContext(back), back, QStringLiteral("Accessible.name"));
        QCOMPARE(name.evaluate().toString(), QStringLiteral("返回"));

        QQmlExpression shown(qmlContext(back), back, QStringLiteral("ToolTip.toolTip.visible"));
        QQmlExpression shownText(qmlContext(back), back, QStringLiteral("ToolTip.toolTip.text"));
        QTest::mouseMove(window_, back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
        QTRY_VERIFY(shown.evaluate().toBool());
        QCOMPARE(shownText.evaluate().toString(), QStringLiteral("返回（Esc）"));
        QPointer<QQuickItem> page = currentPage();
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
        QTRY_COMPARE(depth(), 1);
        QTRY_VERIFY(page.isNull());
        QVERIFY(tarnel::test::waitForFrame(window_));
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN(KeyboardShortcutsTest)

#include "tst_keyboard_shortcuts.moc"
