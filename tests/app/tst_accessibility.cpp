// What a screen reader meets in the main window: every control of every page
// (the four tabs, the narrow window's menu and drawer, the filter drawer, the
// chart pages) has a name, and the press action a screen reader invokes does
// what a click does. The tree is walked as an assistive technology walks it,
// through QAccessibleInterface from the window down.

#include <QAccessible>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include "app_setup.h"
#include "liuyao_list.h"
#include "qimen_create.h"
#include "qimen_list.h"
#include "theme.h"
#include "ui_test_support.h"
#include "yao_style.h"

using tarnel::test::findItem;
using tarnel::test::unnamedControls;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class AccessibilityTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QObject* navigation() const { return window_->property("navigation").value<QObject*>(); }
    QQuickItem* page(int tab) const { return findItem(window_->contentItem(), QStringLiteral("page%1").arg(tab)); }

    // The helpers answer whether they got there; callers QVERIFY them, so a
    // failed step stops the test instead of reading the wrong screen.
    [[nodiscard]] bool showTab(int tab) {
        QMetaObject::invokeMethod(navigation(), "select", Q_ARG(QVariant, tab));
        return QTest::qWaitFor([&] { return page(tab) != nullptr; });
    }

    /// Back to the main screen with every popup closed.
    [[nodiscard]] bool home() {
        if (depth() > 1) {
            // StackView.pop takes its arguments the JavaScript way, so it is
            // called through an expression in the stack's own context.
            QQmlExpression pop(qmlContext(stack()), stack(), QStringLiteral("pop(null, StackView.Immediate)"));
            pop.evaluate();
            if (pop.hasError() || depth() != 1) return false;
        }
        for (int tab = 0; tab < 3; ++tab) {
            auto* drawer = page(tab) ? page(tab)->property("filterDrawer").value<QObject*>() : nullptr;
            if (!drawer) continue;
            QMetaObject::invokeMethod(drawer, "close");
            if (!QTest::qWaitFor([&] { return !drawer->property("visible").toBool(); })) return false;
        }
        return true;
    }

    [[nodiscard]] bool resize(int width) {
        window_->resize(width, 700);
        return QTest::qWaitFor([&] { return window_->contentItem()->width() == width; });
    }

    /// Opens a new chart page from the tab's add button, activated as a screen
    /// reader activates it, and waits until the page is at rest.
    [[nodiscard]] bool openNewChart(int tab) {
        auto* add = findItem(page(tab), "addButton");
        if (!add || !tarnel::test::pressAccessibly(add)) return false;
        return QTest::qWaitFor([&] { return depth() == 2; }) &&
               QTest::qWaitFor([&] { return !stack()->property("busy").toBool(); });
    }

    static QString listing(const QStringList& offenders) {
        return QStringLiteral("unnamed controls:\n  ") + offenders.join(QStringLiteral("\n  "));
    }

private slots:
    void initTestCase() {
        // Some records, so the lists show cards with tags; the Four Pillars
        // list stays empty and shows its empty state.
        using namespace tarnel;
        using namespace tarnel::store;
        QimenList::instance()->add(Qimen(1'000)
                                       .withQuestion(std::string("出行"))
                                       .withDate(*CivilDateTime::parse("2024-06-01 10:00"))
                                       .withTags(Tags({"事业", "远行"})));
        Liuyao::Fields yao;
        yao.question = "求财";
        yao.zhuaGua = "乾为天";
        yao.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
        yao.createdAt = 2'000;
        LiuyaoList::instance()->add(Liuyao(yao));

        QVERIFY(loadWindow(1000, 700));
    }

    void init() {
        QVERIFY(home());
        QVERIFY(resize(1000));
    }

    void cleanupTestCase() {
        delete engine_;
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }

    void everyControlOfATabIsNamed_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("width");
        QTest::newRow("六爻 list, extended rail") << 0 << 1000;
        QTest::newRow("八字 list (empty state), compact rail") << 1 << 700;
        QTest::newRow("奇门 list, narrow window") << 2 << 420;
        QTest::newRow("我的") << 3 << 1000;
    }
    void everyControlOfATabIsNamed() {
        QFETCH(int, tab);
        QFETCH(int, width);
        QVERIFY(resize(width));
        QVERIFY(showTab(tab));
        if (tab < 3) {
            // The list (or the empty state) is up before the tree is read.
            QTRY_VERIFY(findItem(page(tab), "recordList") || findItem(page(tab), "emptyState"));
        }
        const QStringList offenders = unnamedControls(window_);
        QVERIFY2(offenders.isEmpty(), qPrintable(listing(offenders)));
    }

    void theNarrowWindowsDrawerIsNamed() {
        QVERIFY(resize(420));
        auto* menu = findItem(window_->contentItem(), "menuButton");
        QTRY_VERIFY(menu && menu->isVisible());
        QVERIFY(tarnel::test::pressAccessibly(menu));
        auto* drawer = navigation()->findChild<QObject*>("navDrawer");
        QVERIFY(drawer);
        QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
        const QStringList offenders = unnamedControls(window_);
        QVERIFY2(offenders.isEmpty(), qPrintable(listing(offenders)));
        QMetaObject::invokeMethod(drawer, "close");
        QTRY_COMPARE(drawer->property("position").toReal(), 0.0);
    }

    void theFilterDrawerIsNamed() {
        QVERIFY(showTab(0));
        auto* filter = findItem(page(0), "filterButton");
        QVERIFY(filter);
        QVERIFY(tarnel::test::pressAccessibly(filter));
        auto* drawer = page(0)->property("filterDrawer").value<QObject*>();
        QTRY_VERIFY(drawer->property("opened").toBool());
        const QStringList offenders = unnamedControls(window_);
        QVERIFY2(offenders.isEmpty(), qPrintable(listing(offenders)));
    }

    // The chart pages, opened from their list's add button as a screen reader
    // activates it.
    void everyControlOfAChartPageIsNamed_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("width");
        QTest::newRow("六爻 page") << 0 << 1000;
        QTest::newRow("六爻 page, narrow") << 0 << 420;
        QTest::newRow("奇门 page") << 2 << 1000;
    }
    void everyControlOfAChartPageIsNamed() {
        QFETCH(int, tab);
        QFETCH(int, width);
        QVERIFY(resize(width));
        QVERIFY(showTab(tab));
        QVERIFY(openNewChart(tab));
        const QStringList offenders = unnamedControls(window_);
        QVERIFY2(offenders.isEmpty(), qPrintable(listing(offenders)));
    }

    // The program itself, started as a user starts it (its own command-line
    // handling first, then the window), offers a tree: the window's node with
    // the named controls of its first screen below it, none unnamed. A start
    // that loses Qt Quick's accessibility support before the window is made
    // (an application object made and destroyed early runs Qt's clean-up of
    // the accessibility factories) leaves the window without a node.
    void theProgramsOwnWindowHasAnAccessibleTree_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("first start") << QStringList{};
        QTest::newRow("options before and after Qt's own")
            << QStringList{"--tab", "2", "-platform", "offscreen", "--theme", "2"};
    }
    void theProgramsOwnWindowHasAnAccessibleTree() {
        QFETCH(QStringList, arguments);
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(TARNEL_APP_BINARY, QStringList{"--accessibility-check", "--size", "1000x700"} + arguments);
        QVERIFY(app.waitForFinished(120000));
        const QString out = QString::fromUtf8(app.readAllStandardOutput());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, qPrintable(out));
        const auto match = QRegularExpression(QStringLiteral("(\\d+) 个控件，其中 (\\d+) 个有名称")).match(out);
        QVERIFY2(match.hasMatch(), qPrintable(out));
        // The rail's four tabs, the search field, the filter and add buttons.
        QVERIFY2(match.captured(2).toInt() >= 7, qPrintable(out));
        QCOMPARE(match.captured(1), match.captured(2));
        QVERIFY2(!out.contains("无名称"), qPrintable(out));
    }

    // --help answers in a terminal with no display at all.
    void helpNeedsNoDisplay() {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
        app.setProcessEnvironment(env);
        app.start(TARNEL_APP_BINARY, {"--help"});
        QVERIFY(app.waitForFinished(60000));
        QCOMPARE(app.exitCode(), 0);
        const QString out = QString::fromUtf8(app.readAllStandardOutput());
        QVERIFY2(out.contains("--accessibility-check") && out.contains("--screenshot"), qPrintable(out));
    }

    // The six lines of the casting are named by their place, counted from
    // the bottom as the craft counts, and their kind.
    void castingLinesAreNamedByPlace() {
        QVERIFY(showTab(0));
        QVERIFY(openNewChart(0));
        auto* chart = stack()->property("currentItem").value<QQuickItem*>();
        const QStringList places = {"上爻", "五爻", "四爻", "三爻", "二爻", "初爻"};
        const QStringList kinds = {"少阴", "少阳", "老阳", "老阴"};
        for (int i = 0; i < 6; ++i) {
            QQuickItem* line = findItem(chart, QStringLiteral("yao%1").arg(i));
            QVERIFY(line);
            auto* node = tarnel::test::accessibleOf(line);
            QVERIFY(node);
            const QString expected = places[i] + "：" + kinds.value(line->property("kind").toInt());
            QCOMPARE(node->text(QAccessible::Name), expected);
            QCOMPARE(node->role(), QAccessible::Button);
        }
        QCOMPARE(YaoStyle::accessibleName(5, 1), QStringLiteral("初爻：少阳"));
        QCOMPARE(YaoStyle::accessibleName(0, 3), QStringLiteral("上爻：老阴"));
        QCOMPARE(YaoStyle::accessibleName(-1, 2), QStringLiteral("老阳"));
    }

    // A choice reports whether it is the chosen one from the first frame a
    // screen reader reads, not only after it changes.
    void checkedStatesFromTheFirstFrame_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("chosen");
        QTest::newRow("时令 selector") << 0 << "timeModeSelector" << QStringList{"segment0", "segment1"} << 0;
        QTest::newRow("theme items") << 3 << "" << QStringList{"themeItem0", "themeItem1", "themeItem2"}
                                     << Theme::instance()->mode();
    }
    void checkedStatesFromTheFirstFrame() {
        QFETCH(int, tab);
        QFETCH(QString, group);
        QFETCH(QStringList, items);
        QFETCH(int, chosen);
        QVERIFY(showTab(tab));
        QQuickItem* scope = page(tab);
        if (tab == 0) {
            QVERIFY(openNewChart(0));
            scope = stack()->property("currentItem").value<QQuickItem*>();
        }
        if (!group.isEmpty()) scope = findItem(scope, group);
        QVERIFY(scope);
        for (int i = 0; i < items.size(); ++i) {
            QQuickItem* item = nullptr;
            QTRY_VERIFY((item = findItem(scope, items[i])) != nullptr);
            auto* node = tarnel::test::accessibleOf(item);
            QVERIFY(node);
            QVERIFY2(node->state().checkable, qPrintable(items[i]));
            QVERIFY2(bool(node->state().checked) == (i == chosen), qPrintable(items[i]));
        }
    }

    // Tab walks a chart page's form the way it reads: top to bottom, and
    // left to right along a row, from the bar's back arrow on.
    void chartFormKeyboardOrderFollowsTheScreen_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("六爻 page") << 0;
        QTest::newRow("奇门 page") << 2;
    }
    void chartFormKeyboardOrderFollowsTheScreen() {
        QFETCH(int, tab);
        QVERIFY(showTab(tab));
        QVERIFY(openNewChart(tab));
        auto* chart = stack()->property("currentItem").value<QQuickItem*>();
        QVERIFY(chart);
        chart->forceActiveFocus();
        QQuickItem* first = nullptr;
        QList<QQuickItem*> order;
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(window_, Qt::Key_Tab);
            QQuickItem* focused = window_->activeFocusItem();
            if (!focused || focused == first || !chart->isAncestorOf(focused)) break;
            if (!first) first = focused;
            order << focused;
        }
        QVERIFY2(order.size() >= 3, "the form offers fewer than three stops");
        auto name = [](QQuickItem* item) {
            auto* node = tarnel::test::accessibleOf(item);
            const QString text = node ? node->text(QAccessible::Name) : QString();
            return QStringLiteral("%1 '%2'").arg(item->objectName(), text);
        };
        for (qsizetype i = 1; i < order.size(); ++i) {
            const QRectF a = tarnel::test::sceneRect(order[i - 1]);
            const QRectF b = tarnel::test::sceneRect(order[i]);
            // The next stop starts on a later line, or on the same line further right.
            const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
            const bool follows = sameLine ? b.left() >= a.left() : b.top() >= a.top();
            QVERIFY2(follows, qPrintable(QStringLiteral("%1 at (%2,%3) comes after %4 at (%5,%6)")
                                             .arg(name(order[i]))
                                             .arg(b.left())
                                             .arg(b.top())
                                             .arg(name(order[i - 1]))
                                             .arg(a.left())
                                             .arg(a.top())));
        }
    }

    // The shared controls: their names, and a press action that does what a click does.
    void pressActionsAct() {
        QVERIFY(showTab(2));
        auto* frame = page(2);
        auto* search = findItem(frame, "searchField");
        QVERIFY(search);
        auto* node = tarnel::test::accessibleOf(search);
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), QString("搜索"));
        QVERIFY2(node->text(QAccessible::Description).contains("1"), qPrintable(node->text(QAccessible::Description)));

        // The clear button empties the field.
        search->setProperty("text", "出");
        auto* clear = findItem(search, "clearButton");
        QTRY_VERIFY(clear && clear->isVisible());
        QCOMPARE(tarnel::test::accessibleOf(clear)->text(QAccessible::Name), QString("清除"));
        QVERIFY(tarnel::test::pressAccessibly(clear));
        QCOMPARE(search->property("text").toString(), QString());

        // A rail item is a tab that selects its page.
        auto* rail = findItem(window_->contentItem(), "sideRail");
        QVERIFY(rail);
        auto* tab = findItem(rail, "railItem1");
        QVERIFY(tab);
        QCOMPARE(tarnel::test::accessibleOf(tab)->role(), QAccessible::PageTab);
        QCOMPARE(tarnel::test::accessibleOf(tab)->text(QAccessible::Name), QString("Ombri八字"));
        QVERIFY(tarnel::test::pressAccessibly(tab));
        QCOMPARE(navigation()->property("currentIndex").toInt(), 1);

        // The empty state's "点击添加" is a button that starts a record: on the
        // empty Four Pillars list it asks for a new one.
        auto* empty = findItem(page(1), "emptyTapArea");
        QTRY_VERIFY(empty);
        auto* emptyNode = tarnel::test::accessibleOf(empty);
        QCOMPARE(emptyNode->role(), QAccessible::Button);
        QVERIFY(emptyNode->text(QAccessible::Description).contains("点击添加"));
        QSignalSpy started(page(1), SIGNAL(newRecordRequested()));
        QVERIFY(tarnel::test::pressAccessibly(empty));
        QCOMPARE(started.count(), 1);
        QVERIFY(home());

        // A list card is one button read by its texts; pressing it opens the record.
        QVERIFY(showTab(2));
        auto* card = findItem(page(2), "cardTouch");
        QTRY_VERIFY(card);
        auto* cardNode = tarnel::test::accessibleOf(card);
        QCOMPARE(cardNode->role(), QAccessible::Button);
        QVERIFY2(cardNode->text(QAccessible::Description).contains("出行"),
                 qPrintable(cardNode->text(QAccessible::Description)));
        QVERIFY2(cardNode->text(QAccessible::Description).contains("事业 远行"),
                 qPrintable(cardNode->text(QAccessible::Description)));
        QVERIFY(tarnel::test::pressAccessibly(card));
        QTRY_COMPARE(depth(), 2);
        QCOMPARE(session<QimenCreate>()->property("question").toString(), QString("出行"));
    }

    // Tab walks the list page as it reads: the search field, the filter
    // button, the cards from the top, the add button, then on to the rail.
    void keyboardOrderFollowsTheScreen() {
        QVERIFY(showTab(2));
        auto* frame = page(2);
        auto* search = findItem(frame, "searchField");
        search->forceActiveFocus();
        QTRY_VERIFY(search->hasActiveFocus());
        QStringList order;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(window_, Qt::Key_Tab);
            auto* focused = window_->activeFocusItem();
            order << (focused ? focused->objectName() : QStringLiteral("<none>"));
        }
        QCOMPARE(order, QStringList({"filterButton", "cardTouch", "addButton", "railItem0"}));
    }
};

TARNEL_UI_TEST_MAIN_ACCESSIBLE(AccessibilityTest)

#include "tst_accessibility.moc"
