// The keyboard on every screen, driven through the main window's QML items
// (offscreen): Tab always leaves a field (a multi-line one never types a tab),
// Enter presses the focused card or button and confirms the focused picker,
// the pillar fields' suggestion lists work from the arrow keys, Esc closes the
// innermost popup first, and the focus is visible on whatever control has it.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "qimen_create.h"
#include "qimen_list.h"
#include "theme.h"
#include "ui_test_support.h"

using tarnel::test::findInPopup;
using tarnel::test::findItem;
using tarnel::test::objectProperty;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class FormKeysTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QQuickItem* tabPage(int index) const { return findItem(root(), QStringLiteral("page%1").arg(index)); }
    QQuickItem* focused() const { return window_->activeFocusItem(); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(window_, k, modifiers); }

    /// Gives `item` the focus as the Tab key would (so it shows it).
    [[nodiscard]] bool focusByKeyboard(QQuickItem* item) {
        if (!item) return false;
        item->forceActiveFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([&] { return item->hasActiveFocus(); });
    }

    [[nodiscard]] bool backToList() {
        // StackView.pop takes its arguments the JavaScript way.
        QQmlExpression pop(qmlContext(stack()), stack(), QStringLiteral("pop(null, StackView.Immediate)"));
        pop.evaluate();
        if (pop.hasError()) return false;
        return QTest::qWaitFor([&] { return depth() == 1 && !stack()->property("busy").toBool(); });
    }

    /// A fresh chart of the tab, as its add button opens it; with `panel`,
    /// on to its result panel.
    QQuickItem* openNew(int tab, const QString& pageName, bool panel) {
        QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, tab));
        if (!QTest::qWaitFor([&] { return tabPage(tab) != nullptr; })) return nullptr;
        QMetaObject::invokeMethod(tabPage(tab), "newRecordRequested");
        if (!tarnel::test::settleChartPage(window_, pageName)) return nullptr;
        QQuickItem* page = currentPage();
        if (panel) {
            page->setProperty("showResult", true);
            if (!tarnel::test::settleChartPage(window_, pageName)) return nullptr;
        }
        return page;
    }
    QQuickItem* openQimen(bool panel) { return openNew(2, QStringLiteral("qimenPage"), panel); }
    QQuickItem* openLiuyao() { return openNew(0, QStringLiteral("liuyaoPage"), false); }

private slots:
    void initTestCase() {
        QimenList::instance()->add(tarnel::store::Qimen(1'000)
                                       .withQuestion(std::string("出行"))
                                       .withDate(*tarnel::CivilDateTime::parse("2024-06-01 10:00")));
        QVERIFY(loadWindow(1000, 900));
        window_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        QTRY_VERIFY(QimenList::instance()->ready());
    }

    void cleanup() {
        if (depth() > 1) QVERIFY(backToList());
    }

    void cleanupTestCase() {
        delete engine_;
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }

    // A multi-line field hands the focus on: neither Tab nor Shift+Tab types
    // a tab into it, however often pressed, and the text stays as typed.
    void tabLeavesAMultiLineField_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("question") << "questionField";
        QTest::newRow("summary") << "summaryField";
    }
    void tabLeavesAMultiLineField() {
        QFETCH(QString, field);
        QQuickItem* page = openQimen(true);
        QVERIFY(page);
        QQuickItem* edit = findItem(panelOf(page), field);
        QVERIFY(edit);
        QVERIFY(click(edit));
        QTRY_VERIFY(edit->hasActiveFocus());
        type(QStringLiteral("问"));
        key(Qt::Key_Tab);
        QVERIFY2(!edit->hasActiveFocus(), "Tab stayed in the field");
        QVERIFY(focused() && page->isAncestorOf(focused()));
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(edit->hasActiveFocus());
        for (int i = 0; i < 40; ++i) {
            edit->forceActiveFocus(Qt::TabFocusReason);
            key(Qt::Key_Tab);
        }
        QCOMPARE(edit->property("text").toString(), QStringLiteral("问"));
        QVERIFY(!session<QimenCreate>()->question().contains('\t'));
        QVERIFY(!session<QimenCreate>()->summary().contains('\t'));
    }

    // Enter on the focused list card opens its record, as Space does.
    void enterOpensTheFocusedCard() {
        QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, 2));
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = findItem(tabPage(2), "cardTouch")) != nullptr);
        QVERIFY(focusByKeyboard(card));
        key(Qt::Key_Return);
        QTRY_COMPARE(depth(), 2);
        QCOMPARE(session<QimenCreate>()->question(), QStringLiteral("出行"));
        QVERIFY(backToList());
        QVERIFY(focusByKeyboard(findItem(tabPage(2), "cardTouch")));
        key(Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(depth(), 2);
    }

    // Enter on a wheel of the time picker takes the time, as "确定" does;
    // Enter on the focused "取消" closes without taking it.
    void enterConfirmsThePicker() {
        QQuickItem* page = openQimen(false);
        QVERIFY(page);
        QObject* picker = objectProperty(page, "timePicker");
        QVERIFY(picker);
        QSignalSpy picked(picker, SIGNAL(picked(int, int)));
        QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, 7), Q_ARG(QVariant, 30));
        QTRY_VERIFY(picker->property("opened").toBool());
        QQuickItem* hours = findInPopup(picker, "hourWheel");
        QTRY_VERIFY(hours && hours->hasActiveFocus());
        key(Qt::Key_Down);
        QTRY_COMPARE(hours->property("currentIndex").toInt(), 8);
        key(Qt::Key_Return);
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toInt(), 8);
        QCOMPARE(picked.at(0).at(1).toInt(), 30);
        QCOMPARE(session<QimenCreate>()->hour(), 8);

        QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, 9), Q_ARG(QVariant, 0));
        QTRY_VERIFY(picker->property("opened").toBool());
        QVERIFY(focusByKeyboard(findInPopup(picker, "cancelButton")));
        key(Qt::Key_Return);
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(picked.count(), 1);
        QCOMPARE(session<QimenCreate>()->hour(), 8);
    }

    // Enter on a day of the date picker picks that day and confirms, as a
    // tap on the day and then "确定" do; Space only picks it, the picker
    // stays open for "确定".
    void enterOnADayConfirmsTheDatePicker() {
        QQuickItem* page = openQimen(false);
        QVERIFY(page);
        QObject* picker = objectProperty(page, "datePicker");
        QVERIFY(picker);
        QSignalSpy picked(picker, SIGNAL(picked(int, int, int)));
        QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, 2024), Q_ARG(QVariant, 3), Q_ARG(QVariant, 5));
        QTRY_VERIFY(picker->property("opened").toBool());

        QVERIFY(focusByKeyboard(findInPopup(picker, "day20")));
        key(Qt::Key_Space);
        QTRY_COMPARE(picker->property("day").toInt(), 20);
        QVERIFY(picker->property("opened").toBool());
        QCOMPARE(picked.count(), 0);

        QVERIFY(focusByKeyboard(findInPopup(picker, "day15")));
        key(Qt::Key_Return);
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0), (QVariantList{2024, 3, 15}));
        QTRY_COMPARE(session<QimenCreate>()->day(), 15);
        QCOMPARE(session<QimenCreate>()->month(), 3);

        // The keypad's Enter does the same.
        QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, 2024), Q_ARG(QVariant, 3), Q_ARG(QVariant, 15));
        QTRY_VERIFY(picker->property("opened").toBool());
        QVERIFY(focusByKeyboard(findInPopup(picker, "day9")));
        key(Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(picked.count(), 2);
        QTRY_COMPARE(session<QimenCreate>()->day(), 9);
    }

    // The six-line casting's day field: Down and Up move through the
    // suggestions, Enter takes the highlighted one, Esc closes the list and
    // keeps the text (and leaves the page where it is).
    void suggestionsWorkFromTheKeys() {
        QQuickItem* page = openLiuyao();
        QVERIFY(page);
        QQuickItem* selector = findItem(inputOf(page), "timeModeSelector");
        QVERIFY(selector);
        QVERIFY(click(findItem(selector, "segment1")));
        QQuickItem* day = nullptr;
        QTRY_VERIFY((day = findItem(inputOf(page), "dayField")) != nullptr);
        QQuickItem* field = findItem(day, "field");
        QObject* list = day->property("suggestionList").value<QObject*>();
        QVERIFY(field && list);
        QVERIFY(click(field));
        QTRY_VERIFY(field->hasActiveFocus());
        type(QStringLiteral("甲"));
        QTRY_VERIFY(list->property("opened").toBool());
        const QStringList suggestions = day->property("suggestions").toStringList();
        QVERIFY2(suggestions.size() >= 3, qPrintable(suggestions.join(',')));

        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Up);
        QVERIFY(field->hasActiveFocus());
        QVERIFY(list->property("opened").toBool());
        key(Qt::Key_Return);
        QTRY_VERIFY(!list->property("visible").toBool());
        QCOMPARE(field->property("text").toString(), suggestions.at(1));
        QVERIFY(field->hasActiveFocus());

        // Esc: the list closes, the text stays, the page stays.
        field->setProperty("text", QString());
        type(QStringLiteral("乙"));
        QTRY_VERIFY(list->property("opened").toBool());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!list->property("visible").toBool());
        QCOMPARE(field->property("text").toString(), QStringLiteral("乙"));
        QCOMPARE(depth(), 2);
    }

    // The school chip's popup takes Esc first; the page's own Esc comes after.
    void escClosesTheInnermostPopupFirst() {
        QQuickItem* page = openQimen(true);
        QVERIFY(page);
        QQuickItem* chip = findItem(panelOf(page), "schoolChip");
        QVERIFY(chip);
        QVERIFY(click(chip));
        QObject* popup = chip->findChild<QObject*>("schoolDifferences");
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(depth(), 2);
        QTRY_VERIFY(chip->hasActiveFocus());
    }

    // The keyboard focus shows as a ring around the control, in both themes,
    // on a filled button and on a segment of a selector alike; a wheel
    // underlines its chosen (middle) row.
    void focusIsVisible_data() {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << 1;
        QTest::newRow("dark") << 2;
    }
    void focusIsVisible() {
        QFETCH(int, theme);
        Theme::instance()->setOverride(theme);
        QQuickItem* page = openQimen(false);
        QVERIFY(page);
        auto* ring = window_->findChild<QQuickItem*>("focusFrame");
        QVERIFY(ring);
        for (const char* name : {"startButton", "dateButton", "die"}) {
            QQuickItem* control = findItem(inputOf(page), name);
            QVERIFY2(control, name);
            QVERIFY(focusByKeyboard(control));
            QTRY_VERIFY2(ring->isVisible(), name);
            const QRectF box = tarnel::test::sceneRect(control);
            QTRY_VERIFY2(tarnel::test::sceneRect(ring).contains(box), qPrintable(tarnel::test::describeRect(box)));
            QCOMPARE(ring->childItems().at(0)->property("border").value<QObject*>()->property("color").value<QColor>(),
                     Theme::instance()->primary());
        }
        // Focus by the mouse shows no ring; a text field shows its own.
        QVERIFY(backToList());
        QQuickItem* search = findItem(tabPage(2), "searchField");
        QVERIFY(focusByKeyboard(search));
        QTRY_VERIFY(!ring->isVisible());

        QQuickItem* selector = nullptr;
        QQuickItem* six = openLiuyao();
        QVERIFY(six);
        QVERIFY((selector = findItem(inputOf(six), "timeModeSelector")) != nullptr);
        QQuickItem* segment = findItem(selector, "segment0");
        QVERIFY(focusByKeyboard(segment));
        QTRY_VERIFY(ring->isVisible());
        QTRY_VERIFY(tarnel::test::sceneRect(ring).contains(tarnel::test::sceneRect(segment)));
        Theme::instance()->setOverride(-1);
    }

    void wheelUnderlinesTheChosenRow() {
        QQuickItem* page = openQimen(false);
        QVERIFY(page);
        QObject* picker = objectProperty(page, "timePicker");
        QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, 7), Q_ARG(QVariant, 30));
        QTRY_VERIFY(picker->property("opened").toBool());
        QQuickItem* hours = findInPopup(picker, "hourWheel");
        QTRY_VERIFY(hours && hours->hasActiveFocus());
        QQuickItem* line = findItem(hours, "focusUnderline");
        QVERIFY(line);
        const QRectF wheel = tarnel::test::sceneRect(hours);
        const qreal row = wheel.height() / 5;
        const QRectF mark = tarnel::test::sceneRect(line);
        // Under the middle row's text: within the row's lower part.
        QVERIFY2(mark.bottom() <= wheel.center().y() + row / 2 + 1 && mark.top() >= wheel.center().y(),
                 qPrintable(tarnel::test::describeRect(mark) + " in " + tarnel::test::describeRect(wheel)));
        QMetaObject::invokeMethod(picker, "close");
        QTRY_VERIFY(!picker->property("visible").toBool());
    }
};

TARNEL_UI_TEST_MAIN(FormKeysTest)

#include "tst_form_keys.moc"
