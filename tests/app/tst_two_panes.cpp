// The wide window's two panes, driven through the main window's items
// (offscreen): at 1280 × 800 a tapped record fills the right pane beside the
// list without pushing a page, another record replaces it (asking first when
// the chart holds unsaved work), Ctrl+N starts a new chart there, Ctrl+S and
// Esc act on it; at 1000 × 700 the chart page is pushed over the list as
// before, and a chart kept in the pane as the window narrows covers the list.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "chart_pane_switch.h"
#include "chip_fit.h"
#include "list_pane_split.h"
#include "database_client.h"
#include "store/preferences.h"
#include "theme.h"
#include "qimen_create.h"
#include "qimen_list.h"
#include "ui_test_support.h"

using tarnel::test::findInPopup;
using tarnel::test::findItem;
using tarnel::test::objectProperty;
using tarnel::test::sceneRect;

#define CLICK(item) QVERIFY2(click(item), "cannot click " #item)

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class TwoPanesTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    // The Qimen tab's list, pane and rows.
    QQuickItem* listPage() const { return listPageOf(2); }
    QQuickItem* pane() const { return paneOf(2); }
    QQuickItem* paneChart() const { return paneChartOf(2); }
    QQuickItem* listRow(int index) const { return listRowOf(2, index); }
    /// The window's own page stack: 1 while nothing is pushed over the list.
    int windowDepth() const { return objectProperty(window_, "stackView")->property("depth").toInt(); }
    QQuickItem* windowPage() const {
        return objectProperty(window_, "stackView")->property("currentItem").value<QQuickItem*>();
    }
    QVariant recordIdOf(QQuickItem* page) const {
        return page ? objectProperty(page, "session")->property("recordId") : QVariant();
    }
    QVariant recordIdAt(int index) const { return QimenList::instance()->data(QimenList::instance()->index(index), QimenList::instance()->roleNames().key("recordId")); }

private slots:
    void initTestCase() {
        QVERIFY(loadWindow(1280, 800));
        window_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        objectProperty(window_, "navigation")->setProperty("currentIndex", 2);
        QTRY_VERIFY(listPage());
        QTRY_VERIFY(QimenList::instance()->ready());
        for (const char* question : {"第一问", "第二问"}) {
            QMetaObject::invokeMethod(QimenList::instance(), "addRecord",
                                      Q_ARG(QVariantMap, QVariantMap({{"question", QString::fromUtf8(question)},
                                                                      {"date", "2024-06-01 12:00:00"}})));
        }
        QTRY_COMPARE(QimenList::instance()->count(), 2);
    }

    void wideWindowShowsTheChartBesideTheList() {
        QTRY_VERIFY(listRow(0) && listRow(1));
        QVERIFY(!paneChart());
        // Ctrl+N: a new chart in the right pane; Esc: an untouched one leaves at once.
        QTest::keyClick(window_, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(paneChart() && recordIdOf(paneChart()).isNull());
        QCOMPARE(windowDepth(), 1);
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(!paneChart());
        CLICK(listRow(0));
        QTRY_VERIFY(paneChart());
        QCOMPARE(windowDepth(), 1);  // nothing pushed over the list
        QCOMPARE(paneChart()->objectName(), QStringLiteral("qimenPage"));
        QCOMPARE(recordIdOf(paneChart()), recordIdAt(0));
        // Both panes in view, side by side inside the window.
        const QRectF list = sceneRect(listPage());
        const QRectF chart = sceneRect(pane());
        const QRectF bounds(0, 0, window_->width(), window_->height());
        QVERIFY2(pane()->isVisible() && listPage()->isVisible(), "both panes shown");
        QVERIFY2(bounds.contains(list) && bounds.contains(chart),
                 qPrintable(tarnel::test::describeRect(list) + " " + tarnel::test::describeRect(chart)));
        QVERIFY2(list.right() <= chart.left() + 1 && list.width() >= 360 && chart.width() >= 480,
                 qPrintable(tarnel::test::describeRect(list) + " " + tarnel::test::describeRect(chart)));

        // An unchanged chart is replaced at once.
        CLICK(listRow(1));
        QTRY_COMPARE(recordIdOf(paneChart()), recordIdAt(1));
        QCOMPARE(windowDepth(), 1);
    }

    void anUnsavedChartAsksBeforeItIsReplaced() {
        QQuickItem* before = paneChart();
        QVERIFY(before);
        auto* session = qobject_cast<QimenCreate*>(objectProperty(before, "session"));
        QVERIFY(session);
        session->setSummary(QStringLiteral("未存的断语"));
        QVERIFY(session->unsaved());
        // Guarded: a chart wrongly replaced without asking takes its dialog along.
        QPointer<QObject> dialog = objectProperty(before, "discardDialog");
        QPointer<QObject> gone(before);

        // "取消": the chart and what was typed stay.
        CLICK(listRow(0));
        QTRY_VERIFY(dialog && dialog->property("opened").toBool());
        QCOMPARE(findInPopup(dialog, "confirmText")->property("text").toString(), QStringLiteral("放弃未保存的修改？"));
        CLICK(findInPopup(dialog, "cancelButton"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(paneChart(), before);
        QCOMPARE(session->summary(), QStringLiteral("未存的断语"));
        QCOMPARE(recordIdOf(paneChart()), recordIdAt(1));

        // "确定": the other record takes its place.
        CLICK(listRow(0));
        QTRY_VERIFY(dialog && dialog->property("opened").toBool());
        CLICK(findInPopup(dialog, "confirmButton"));
        QTRY_VERIFY(paneChart() && paneChart() != before);
        QTRY_COMPARE(recordIdOf(paneChart()), recordIdAt(0));
        QCOMPARE(windowDepth(), 1);
        // The replaced page is gone, with its dialog.
        QTRY_VERIFY(!gone);
    }

    void shortcutsActOnThePanes() {
        QVERIFY(paneChart());
        // Ctrl+N: a new chart in the right pane.
        QTest::keyClick(window_, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(paneChart() && recordIdOf(paneChart()).isNull());
        QCOMPARE(windowDepth(), 1);
        // Ctrl+F: into the list's search, the chart stays.
        QTest::keyClick(window_, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(findItem(listPage(), "searchField")->hasActiveFocus());
        QVERIFY(paneChart());
        // Esc: the untouched new chart leaves the pane at once.
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(!paneChart());
        QVERIFY(findItem(pane(), "chartPaneRest"));
        QCOMPARE(windowDepth(), 1);
    }

    void aChartKeptInThePaneCoversTheListWhenTheWindowNarrows() {
        CLICK(listRow(0));
        QTRY_VERIFY(paneChart());
        QPointer<QQuickItem> kept(paneChart());
        window_->resize(1000, 700);
        // The chart stays, over the list as a pushed page would be: what was
        // shown is neither lost nor hidden.
        QTRY_VERIFY(!listPage());  // hidden: findItem finds visible items only
        QVERIFY(pane() && paneChart() == kept);
        QQuickItem* split = findItem(root(), QStringLiteral("paneSplit"));
        QTRY_VERIFY2(sceneRect(pane()) == sceneRect(split),
                     qPrintable(tarnel::test::describeRect(sceneRect(pane())) + " in " +
                                tarnel::test::describeRect(sceneRect(split))));
        // Ctrl+N belongs to the hidden list: nothing happens.
        QTest::keyClick(window_, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(tarnel::test::waitForFrame(window_));
        QCOMPARE(paneChart(), kept.data());
        QCOMPARE(windowDepth(), 1);
        // Esc closes it and the list comes back.
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(listPage());
        QVERIFY(!pane());
    }

    void theHandleMovesTheListAndItsWidthIsKept() {
        window_->resize(1280, 800);
        QTRY_VERIFY(pane() && listPage());
        QQuickItem* handle = findItem(root(), QStringLiteral("paneHandle"));
        QVERIFY(handle);
        QCOMPARE(tarnel::test::accessibleOf(handle)->text(QAccessible::Name), QStringLiteral("调整列表宽度"));
        QVERIFY(handle->activeFocusOnTab());
        auto listWidth = [this] { return sceneRect(findItem(root(), QStringLiteral("pageStack"))).width(); };
        QTRY_COMPARE(listWidth(), qreal(kListPaneDefault));
        handle->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_, Qt::Key_Right);
        QTRY_COMPARE(listWidth(), qreal(kListPaneDefault + 16));
        QCOMPARE(Theme::instance()->listPaneWidth(), kListPaneDefault + 16);
        QTest::keyClick(window_, Qt::Key_Home);
        QTRY_COMPARE(listWidth(), qreal(kListPaneMin));
        QTest::keyClick(window_, Qt::Key_Left);  // the narrowest holds
        QTRY_COMPARE(Theme::instance()->listPaneWidth(), kListPaneMin);
        // End: as wide as the chart pane allows (its 480 and the handle), at most 720.
        QTest::keyClick(window_, Qt::Key_End);
        const qreal splitWidth = sceneRect(findItem(root(), QStringLiteral("paneSplit"))).width();
        const int widest = std::min(int(splitWidth) - 485, kListPaneMax);
        QTRY_COMPARE(listWidth(), qreal(widest));
        QVERIFY(sceneRect(pane()).width() >= 480);
        // Narrower window: the chart pane keeps its 480, the list gives way.
        window_->resize(1100, 800);
        QTRY_COMPARE(sceneRect(pane()).width(), qreal(480));
        window_->resize(1280, 800);
        QTRY_COMPARE(listWidth(), qreal(widest));
        // Kept in the preferences: the next run's theme reads it.
        const auto file = appDataPaths().preferencesFile;
        QCOMPARE(tarnel::store::Preferences(file).getString(kListPaneWidthKey),
                 std::optional<std::string>(std::to_string(widest)));
        QCOMPARE(Theme(DatabaseClient::instance(), file).listPaneWidth(), widest);
        Theme::instance()->setListPaneWidth(kListPaneDefault);
        QTRY_COMPARE(listWidth(), qreal(kListPaneDefault));

        // Dragged with the mouse: the width where the drag ends is kept.
        const QPoint from = sceneRect(handle).center().toPoint();
        QTest::mousePress(window_, Qt::LeftButton, {}, from);
        for (int dx = 10; dx <= 60; dx += 10) QTest::mouseMove(window_, from + QPoint(dx, 0));
        QTest::mouseRelease(window_, Qt::LeftButton, {}, from + QPoint(60, 0));
        QTRY_COMPARE(Theme::instance()->listPaneWidth(), kListPaneDefault + 60);
        QCOMPARE(listWidth(), qreal(kListPaneDefault + 60));
        Theme::instance()->setListPaneWidth(kListPaneDefault);
        QTRY_COMPARE(listWidth(), qreal(kListPaneDefault));
    }

    void storedListWidthIsReadLeniently_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << QString() << kListPaneDefault;
        QTest::newRow("a width") << "512" << 512;
        QTest::newRow("spaces") << " 450 " << 450;
        QTest::newRow("too narrow") << "100" << kListPaneMin;
        QTest::newRow("too wide") << "5000" << kListPaneMax;
        QTest::newRow("not a number") << "wide" << kListPaneDefault;
    }
    void storedListWidthIsReadLeniently() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        const auto text = stored.isNull() ? std::nullopt : std::optional<std::string>(stored.toStdString());
        QCOMPARE(parseListPaneWidth(text), expected);
    }

    // The cards of a wide list take two lines, so an 800-high pane shows
    // eight records at least; a record's many tags show as a few chips and
    // "+N". A narrow window keeps the taller cards, with more chips.
    void wideListIsDenseAndCapsItsChips_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("shownRecords");  // at least this many wholly in view
        QTest::addColumn<int>("chips");  // chips shown at most (exactly, in a list of full cards)
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("dense");
        QTest::newRow("1280, two panes") << 1280 << 8 << 3 << 100 << true;
        QTest::newRow("1000, one list") << 1000 << 8 << 3 << 100 << true;
        QTest::newRow("420") << 420 << 3 << 5 << 100 << false;
        // The pane's 400 px cannot hold a dense line of 160 % text.
        QTest::newRow("1280 at 160 %") << 1280 << 1 << 5 << 160 << false;
    }
    void wideListIsDenseAndCapsItsChips() {
        QFETCH(int, width);
        QFETCH(int, shownRecords);
        QFETCH(int, chips);
        QFETCH(int, zoom);
        QFETCH(bool, dense);
        Theme::instance()->setTextZoom(zoom);
        const auto restoreZoom = qScopeGuard([] { Theme::instance()->resetZoom(); });
        auto* list = QimenList::instance();
        if (list->count() < 12) {
            QStringList many;
            for (int i = 1; i <= 12; ++i) many << QStringLiteral("标签%1").arg(i);
            for (int i = 0; i < 10; ++i) {
                QMetaObject::invokeMethod(
                    list, "addRecord",
                    Q_ARG(QVariantMap, QVariantMap({{"question", QStringLiteral("问事%1：此行顺利否").arg(i)},
                                                    {"date", "2024-06-02 09:00:00"},
                                                    {"tags", i == 0 ? many : QStringList{"出行", "工作"}}})));
            }
            QTRY_COMPARE(list->count(), 12);
        }
        window_->resize(width, 800);
        QTRY_COMPARE(root()->width(), qreal(width));
        QTRY_VERIFY(listPage());
        QQuickItem* view = findItem(listPage(), QStringLiteral("recordList"));
        QVERIFY(view);
        QMetaObject::invokeMethod(view, "positionViewAtBeginning");
        tarnel::test::polishAll(window_->contentItem());
        QTRY_VERIFY(listRow(0));
        QTRY_COMPARE(listPage()->property("denseCards").toBool(), dense);
        tarnel::test::polishAll(window_->contentItem());
        auto wholeInView = [&] {
            const QRectF box = sceneRect(view);
            int whole = 0;
            for (int i = 0; i < list->count(); ++i) {
                QQuickItem* row = listRow(i);
                if (row && row->isVisible() && box.contains(sceneRect(row))) ++whole;
            }
            return whole;
        };
        QTRY_VERIFY2(wholeInView() >= shownRecords,
                     qPrintable(QStringLiteral("%1 records in view %2, the first %3")
                                    .arg(wholeInView())
                                    .arg(tarnel::test::describeRect(sceneRect(view)),
                                         tarnel::test::describeRect(sceneRect(listRow(0))))));

        // The record with the twelve tags, brought to the top of the list.
        const int tagsRole = list->roleNames().key("tags");
        int manyIndex = -1;
        for (int i = 0; i < list->count() && manyIndex < 0; ++i) {
            if (list->data(list->index(i), tagsRole).toStringList().size() == 12) manyIndex = i;
        }
        QVERIFY(manyIndex >= 0);
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, manyIndex), Q_ARG(int, 1 /* Beginning */));
        QTRY_VERIFY(listRow(manyIndex));
        QQuickItem* many = listRow(manyIndex);
        tarnel::test::polishAll(window_->contentItem());
        QVERIFY2(findItem(many, QStringLiteral("moreTagsChip")), "a card with twelve tags shows a \"+N\" chip");
        QQuickItem* tagRow = findItem(many, QStringLiteral("tagRow"));
        QVERIFY(tagRow);
        // A dense card's chips share its one line: as many as fit, at most `chips`.
        int drawn = 0;
        const QRectF card = sceneRect(many);
        const QRectF line = sceneRect(findItem(tagRow, QStringLiteral("tagFlow")));
        for (QQuickItem* chip : findItem(tagRow, QStringLiteral("tagFlow"))->childItems()) {
            if (chip->objectName() != QLatin1String("tagChip") || !chip->isVisible()) continue;
            ++drawn;
            const QRectF r = sceneRect(chip);
            // Whole, or narrowed no further than a character and its ellipsis.
            const bool whole = !chip->childItems().first()->property("truncated").toBool();
            QVERIFY2(card.contains(r) && (whole || r.width() >= 56), qPrintable(tarnel::test::describeRect(r)));
            if (dense) QVERIFY2(r.top() == line.top(), "one line of chips");
        }
        QVERIFY2(drawn >= 1 && drawn <= chips, qPrintable(QString::number(drawn)));
        if (!dense) QCOMPARE(drawn, chips);
        QCOMPARE(tagRow->property("hiddenCount").toInt(), 12 - drawn);
        QQuickItem* more = findItem(tagRow, QStringLiteral("moreTagsChip"));
        QVERIFY(card.contains(sceneRect(more)));
        QCOMPARE(findItem(more, QStringLiteral("moreTagsText"))->property("text").toString(),
                 QStringLiteral("+%1").arg(12 - drawn));
        // Read whole by a screen reader: every tag in the card's description.
        QVERIFY(tarnel::test::accessibleOf(findItem(many, QStringLiteral("cardTouch")))
                    ->text(QAccessible::Description)
                    .contains(QStringLiteral("标签12")));
        for (int theme : {1, 2}) {
            Theme::instance()->setOverride(theme);
            const QString failure = tarnel::test::saveScreenshot(
                window_,
                QStringLiteral("dense-list-%1-%2-%3").arg(width).arg(zoom).arg(theme == 1 ? "light" : "dark"));
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        Theme::instance()->setOverride(1);
        QMetaObject::invokeMethod(view, "positionViewAtBeginning");
    }

    // The pane's switch, below the window: a chart comes at once unless the
    // one on show holds unsaved work; then only after the pane has rested
    // ("确定" left the old page), and never after "取消".
    void theSwitchHoldsTheNextChartWhileUnsavedWorkIsAsked() {
        ChartPaneSwitch next;
        QSignalSpy replaced(&next, &ChartPaneSwitch::replaceRequested);
        QSignalSpy asked(&next, &ChartPaneSwitch::confirmRequested);
        const QUrl page(QStringLiteral("qrc:/QimenPage.qml"));
        // Resting: shown at once; an undefined id is a new chart (null).
        next.show(page, QVariant::fromValue<qint64>(5));
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(replaced.takeFirst().at(1).toLongLong(), 5);
        next.setDepth(2);
        next.show(page, QVariant());
        QCOMPARE(replaced.count(), 1);
        QVERIFY(replaced.takeFirst().at(1).isNull());
        QCOMPARE(asked.count(), 0);

        // Unsaved: asked first, nothing replaced.
        next.setUnsaved(true);
        next.show(page, QVariant::fromValue<qint64>(7));
        QCOMPARE(asked.count(), 1);
        QVERIFY(next.pending());
        QCOMPARE(next.pendingId().toLongLong(), 7);
        QCOMPARE(replaced.count(), 0);
        // "取消": dropped; the pane resting later shows nothing.
        next.cancel();
        QVERIFY(!next.pending());
        next.setDepth(1);
        QCoreApplication::processEvents();
        QCOMPARE(replaced.count(), 0);

        // "确定": the page leaves (the pane rests), then the last chart asked
        // for comes, once, after the pop.
        next.setDepth(2);
        next.show(page, QVariant::fromValue<qint64>(8));
        next.show(page, QVariant::fromValue<qint64>(9));
        QCOMPARE(asked.count(), 3);
        next.setDepth(1);
        QCOMPARE(replaced.count(), 0);  // not inside the pop
        QTRY_COMPARE(replaced.count(), 1);
        QCOMPARE(replaced.first().at(0).toUrl(), page);
        QCOMPARE(replaced.first().at(1).toLongLong(), 9);
        QVERIFY(!next.pending());
        QCoreApplication::processEvents();
        QCOMPARE(replaced.count(), 1);
    }

    // How many chips a card draws: on one line as many as fit at 56 px (the
    // "+N" chip given its room when some are left out), each narrowed to its
    // share; wrapping, the first `maxChips`.
    void chipsFitTheirLine_data() {
        QTest::addColumn<int>("tags");
        QTest::addColumn<int>("maxChips");
        QTest::addColumn<bool>("singleLine");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("shown");
        QTest::addColumn<qreal>("chipLimit");
        // (width + 8) / 64 chips without a count; (width - 52) / 64 beside it.
        QTest::newRow("wrapping: the first five") << 12 << 5 << false << 300.0 << 5 << 300.0;
        QTest::newRow("wrapping: fewer tags") << 2 << 5 << false << 300.0 << 2 << 300.0;
        QTest::newRow("one line, all fit") << 2 << 3 << true << 300.0 << 2 << 142.0;
        QTest::newRow("one line, exactly three") << 3 << 3 << true << 184.0 << 3 << 53.333333;
        QTest::newRow("one line, count takes room") << 12 << 3 << true << 200.0 << 2 << 66.0;
        QTest::newRow("one line, wide: capped") << 12 << 3 << true << 600.0 << 3 << 174.666667;
        QTest::newRow("one line, narrow: one chip") << 5 << 3 << true << 60.0 << 1 << 0.0;
        QTest::newRow("one line, no tags") << 0 << 3 << true << 300.0 << 0 << 292.0;
    }
    void chipsFitTheirLine() {
        QFETCH(int, tags);
        QFETCH(int, maxChips);
        QFETCH(bool, singleLine);
        QFETCH(qreal, width);
        QFETCH(int, shown);
        QFETCH(qreal, chipLimit);
        QStringList list;
        for (int i = 1; i <= tags; ++i) list << QStringLiteral("标签%1").arg(i);
        ChipFit fit;
        fit.setTags(list);
        fit.setMaxChips(maxChips);
        fit.setSingleLine(singleLine);
        fit.setWidth(width);
        fit.setMoreWidth(44);
        QCOMPARE(fit.shownCount(), shown);
        QCOMPARE(fit.hiddenCount(), tags - shown);
        QCOMPARE(fit.shownTags(), list.mid(0, shown));
        QVERIFY2(qAbs(fit.chipLimit() - chipLimit) < 0.01, qPrintable(QString::number(fit.chipLimit())));
    }

    // The list's width beside the chart: kept in the theme, within what the
    // split leaves the chart pane (480 and the 5-px handle).
    void theSplitKeepsTheListWidthWithinTheWindow() {
        Theme* theme = Theme::instance();
        theme->setListPaneWidth(kListPaneDefault);
        const auto restore = qScopeGuard([theme] { theme->setListPaneWidth(kListPaneDefault); });
        ListPaneSplit split(theme, nullptr);
        split.setSplitWidth(1200);
        split.setShownWidth(kListPaneDefault);
        QCOMPARE(split.listMax(), 715.0);
        QCOMPARE(split.listWidth(), qreal(kListPaneDefault));
        QVERIFY(split.pressKey(Qt::Key_Right));
        QCOMPARE(theme->listPaneWidth(), kListPaneDefault + 16);
        QVERIFY(split.pressKey(Qt::Key_Left));  // from the width drawn
        QCOMPARE(theme->listPaneWidth(), kListPaneDefault - 16);
        QVERIFY(split.pressKey(Qt::Key_Home));
        QCOMPARE(theme->listPaneWidth(), kListPaneMin);
        QVERIFY(split.pressKey(Qt::Key_End));
        QCOMPARE(theme->listPaneWidth(), 715);
        QVERIFY(!split.pressKey(Qt::Key_A));
        QCOMPARE(theme->listPaneWidth(), 715);
        // A narrower window: the chart keeps its room, the kept width stays.
        split.setSplitWidth(900);
        QCOMPARE(split.listWidth(), 415.0);
        split.setSplitWidth(700);
        QCOMPARE(split.listWidth(), qreal(kListPaneMin));
        QCOMPARE(theme->listPaneWidth(), 715);
        // A drag ends where it left the list.
        split.setSplitWidth(1200);
        QSignalSpy widthChanged(&split, &ListPaneSplit::listWidthChanged);
        split.setResizing(true);
        split.setShownWidth(530);
        QCOMPARE(theme->listPaneWidth(), 715);
        split.setResizing(false);
        QCOMPARE(theme->listPaneWidth(), 530);
        QCOMPARE(split.listWidth(), 530.0);
        QVERIFY(widthChanged.count() >= 1);

        // Zoomed text: the chart's room grows with it, and two panes wait for
        // a window that holds the rail, the narrowest list and that room.
        QCOMPARE(split.chartMinimum(), 480.0);
        QCOMPARE(split.twoPaneWidth(), 1100.0);
        theme->setTextZoom(kTextZoomMax);
        const auto unzoom = qScopeGuard([theme] { theme->resetZoom(); });
        const double scale = theme->textScale();
        QVERIFY(scale > 1.5);
        QCOMPARE(split.chartMinimum(), std::ceil(480 * scale));
        QCOMPARE(split.twoPaneWidth(), std::ceil(72 * scale) + kListPaneMin + 5 + std::ceil(480 * scale));
        QVERIFY(split.twoPaneWidth() > 1100);
        QCOMPARE(split.listMax(), std::max<qreal>(kListPaneMin, 1200 - std::ceil(480 * scale) - 5));
        theme->setTextZoom(80);
        QCOMPARE(split.chartMinimum(), 480.0);  // smaller text leaves the pane as it is
    }

    void narrowWindowPushesThePage() {
        window_->resize(1000, 700);
        QTRY_VERIFY(!pane());  // hidden: findItem finds visible items only
        CLICK(listRow(0));
        QTRY_COMPARE(windowDepth(), 2);
        QCOMPARE(windowPage()->objectName(), QStringLiteral("qimenPage"));
        QCOMPARE(recordIdOf(windowPage()), recordIdAt(0));
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_COMPARE(windowDepth(), 1);
    }
};

TARNEL_UI_TEST_MAIN(TwoPanesTest)
#include "tst_two_panes.moc"
