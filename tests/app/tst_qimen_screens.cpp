// The Qimen page laid out at the widths people use (a narrow window, a
// middle one, a wide one) in light and dark: nothing of the board may spill
// out of its cell, no two texts of a cell may overlap, the header line and
// the pillars must show whole, and the board must fit the window.
//
// With TARNEL_SCREENSHOT_DIR set, every layout is also saved there as a PNG
// (run under a real display, e.g. xvfb-run with QT_QPA_PLATFORM=xcb, to see
// shadows and fills as users do).

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "qimen_create.h"
#include "ui_test_support.h"

using tarnel::test::describeRect;
using tarnel::test::findItem;
using tarnel::test::paintedRect;
using tarnel::test::polishAll;
using tarnel::test::sceneRect;

// Measures the real QML page in a loaded main window. Each test has a _data function, and Qt Test
// runs the test body once per row it adds, so the window size changes between runs while the
// window and the shared QimenCreate state live on. A run therefore starts by closing any chart
// page an earlier one left open. It then opens a view, waits until its transition has ended,
// polishes the items and compares scene rectangles with the window, a cell or a dialog.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)

class QimenScreensTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    void save(const QString& name) {
        // An empty string means success. A failing QVERIFY2 returns from save() only, so the
        // calling test is marked as failed but runs on to its next statement.
        const QString failure = tarnel::test::saveScreenshot(window_, name);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    /// Opens a fresh page on a fixed moment, as the list's add button does.
    QQuickItem* openPage(bool showPanel) {
        if (!tarnel::test::closeChartPage(window_, QStringLiteral("qimenPage"))) return nullptr;
        if (depth() != 1) return nullptr;
        return tarnel::test::openChartPage(window_, QStringLiteral("page2"), QStringLiteral("qimenPage"), showPanel, {},
                                           [](QObject* session) {
                                               auto* state = qobject_cast<QimenCreate*>(session);
                                               state->setDate(tarnel::CivilDateTime{2024, 6, 1, 12, 0, 0});
                                           });
    }

private slots:
    void initTestCase() {
        QVERIFY(loadWindow());
        // Index 2 is the tab whose list page is "page2", the one both tests start from.
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", 2);
    }

    void boardFitsAndNothingOverlaps_data() {
        tarnel::test::addLayoutRows({{360, 760}, {420, 860}, {800, 900}, {1280, 900}});
    }
    void boardFitsAndNothingOverlaps() {
        const auto [width, height, tag] = tarnel::test::applyLayoutRow(window_, QStringLiteral("qimen"));

        // The input area of a new chart.
        QQuickItem* page = openPage(false);
        QVERIFY(page);
        auto* input = page->property("input").value<QQuickItem*>();
        QVERIFY(input);
        for (const char* name : {"dateButton", "timeButton", "startButton", "die"}) {
            const QRectF r = sceneRect(findItem(input, name));
            QVERIFY2(r.left() >= 0 && r.right() <= width, qPrintable(QString(name) + describeRect(r)));
        }
        save(tag + "-input");

        // The pickers, which must fit a narrow window as well.
        for (const char* name : {"datePicker", "timePicker"}) {
            QObject* picker = page->property(name).value<QObject*>();
            QMetaObject::invokeMethod(page, name == QByteArray("datePicker") ? "openDatePicker" : "openTimePicker");
            QTRY_VERIFY(picker->property("opened").toBool());
            auto* box = picker->property("contentItem").value<QQuickItem*>()->parentItem();
            const QRectF r = sceneRect(box);
            QVERIFY2(r.left() >= 0 && r.right() <= width && r.top() >= 0 && r.bottom() <= height,
                     qPrintable(QString(name) + describeRect(r)));
            save(tag + "-" + name);
            QMetaObject::invokeMethod(picker, "close");
            QTRY_VERIFY(!picker->property("visible").toBool());
        }

        // The panel with a question, a summary, tags and a meaning on screen.
        page = openPage(true);
        auto* panel = page->property("panel").value<QQuickItem*>();
        QVERIFY(panel);
        panel->property("questionField").value<QObject*>()->setProperty("text", "此行顺利否，何时可归");
        panel->property("tagField").value<QObject*>()->setProperty("tags", QStringList{"出行", "工作", "二〇二四"});
        polishAll(window_->contentItem());

        const QRectF board = sceneRect(findItem(panel, "board"));
        QVERIFY2(board.left() >= 0 && board.right() <= width, qPrintable("board " + describeRect(board)));
        if (page->property("inPane").toBool() && page->property("wideBoard").toBool()) {
            // Beside the list the board shares the pane with the right column:
            // it takes the room up to that column and stays readable.
            const QRectF side = sceneRect(findItem(panel, "questionField"));
            QVERIFY2(side.left() - board.right() <= 48 && board.width() >= 400,
                     qPrintable("board uses the width " + describeRect(board) + " beside " + describeRect(side)));
        } else {
            QVERIFY2(board.width() >= std::min(width - 48, 560),
                     qPrintable("board uses the width " + describeRect(board)));
        }

        auto* header = findItem(panel, "headerLine");
        QVERIFY2(
            header->property("paintedWidth").toReal() <= header->width() + 0.5,
            qPrintable(
                QStringLiteral("header %1 > %2").arg(header->property("paintedWidth").toReal()).arg(header->width())));
        QVERIFY(!findItem(panel, "pillarsText")->property("truncated").toBool());

        for (int palace = 1; palace <= 9; ++palace) {
            auto* cell = findItem(panel, QStringLiteral("palace%1").arg(palace));
            QVERIFY(cell);
            const QRectF box = sceneRect(cell).adjusted(-0.5, -0.5, 0.5, 0.5);
            QList<QPair<QString, QRectF>> texts;
            for (const char* name : {"god", "marks", "door", "earth", "centreText"}) {
                if (auto* t = findItem(cell, name); t && !t->property("text").toString().isEmpty())
                    texts.append({name, paintedRect(t)});
            }
            if (auto* stars = findItem(cell, "stars"); stars && stars->width() > 0)
                texts.append({"stars", sceneRect(stars)});
            if (auto* heaven = findItem(cell, "heaven"); heaven && heaven->width() > 0)
                texts.append({"heaven", sceneRect(heaven)});
            for (int i = 0; i < texts.size(); ++i) {
                QVERIFY2(box.contains(texts[i].second),
                         qPrintable(QStringLiteral("palace %1: %2 %3 outside %4")
                                        .arg(palace)
                                        .arg(texts[i].first, describeRect(texts[i].second), describeRect(box))));
                for (int j = i + 1; j < texts.size(); ++j) {
                    QVERIFY2(!texts[i].second.intersects(texts[j].second),
                             qPrintable(QStringLiteral("palace %1: %2 %3 overlaps %4 %5")
                                            .arg(palace)
                                            .arg(texts[i].first, describeRect(texts[i].second), texts[j].first,
                                                 describeRect(texts[j].second))));
                }
            }
        }

        QMetaObject::invokeMethod(panel, "tapPalace", Q_ARG(QVariant, 2));
        auto* bar = findItem(page, "messageBar");
        QVERIFY(bar);
        QTRY_COMPARE(bar->opacity(), 1.0);  // faded in
        polishAll(window_->contentItem());
        const QRectF barRect = sceneRect(bar);
        QVERIFY2(barRect.left() >= 0 && barRect.right() <= width && barRect.bottom() <= height + 0.5,
                 qPrintable("message bar " + describeRect(barRect)));
        save(tag + "-panel");

        // The lower half: summary, tags and buttons.
        auto* scroller = findItem(page, "scroller");
        const qreal bottom = scroller->property("contentHeight").toReal() - scroller->height();
        scroller->setProperty("contentY", std::max(0.0, bottom));
        QMetaObject::invokeMethod(page->property("messageBar").value<QObject*>(), "clear");
        QTRY_VERIFY(!bar->isVisible());  // faded out
        polishAll(window_->contentItem());
        for (const char* name : {"saveButton", "backButton", "tagField", "summaryField"}) {
            const QRectF r = sceneRect(findItem(panel, name));
            QVERIFY2(r.left() >= 0 && r.right() <= width, qPrintable(QString(name) + describeRect(r)));
        }
        save(tag + "-panel-bottom");
    }

    // The list's filter drawer and its range picker: inside the window, the
    // range texts whole.
    // At 1280×800 and 800×600 the whole panel stands in the window: the board,
    // the patterns listed under it and 保存, without scrolling; a pattern's
    // reason, once tapped, leaves 返回 and 保存 uncovered.
    void panelFitsWithoutScrolling_data() { tarnel::test::addLayoutRows({{1280, 800}, {800, 600}}); }
    void panelFitsWithoutScrolling() {
        const auto [width, height, tag] = tarnel::test::applyLayoutRow(window_, QStringLiteral("qimen-fit"));
        QQuickItem* page = openPage(true);
        QVERIFY(page);
        auto* panel = page->property("panel").value<QQuickItem*>();
        QVERIFY(panel);
        // 2024-06-01 17:00 (丁酉 hour) has nine patterns, six palaces of them.
        page->property("session").value<QimenCreate*>()->setDate(tarnel::CivilDateTime{2024, 6, 1, 17, 0, 0});
        // The hidden stems start hidden here, whatever an earlier row left remembered.
        panel->property("model").value<QObject*>()->setProperty("showAnGan", false);
        polishAll(window_->contentItem());
        // The picture shows the board as laid out above: one frame drawn after the polish.
        QVERIFY(tarnel::test::waitForFrame(window_));
        save(tag + "-panel");
        auto* scroller = findItem(page, "scroller");
        QTRY_VERIFY2(scroller->property("contentHeight").toReal() <= scroller->height() + 0.5,
                     qPrintable(QStringLiteral("content %1 > %2")
                                    .arg(scroller->property("contentHeight").toReal())
                                    .arg(scroller->height())));
        QStringList names{"board", "saveButton", "backButton", "questionField", "termLine", "anGanSwitch"};
        const int patterns = panel->property("model").value<QObject*>()->property("gejuTexts").toStringList().size();
        QVERIFY(patterns > 0);
        for (int i = 0; i < patterns; ++i) names.append(QStringLiteral("gejuText%1").arg(i));
        for (const QString& name : names) {
            auto* item = findItem(panel, name);
            QVERIFY2(item, qPrintable(name));
            const QRectF r = sceneRect(item);
            QVERIFY2(r.left() >= 0 && r.right() <= width && r.top() >= 0 && r.bottom() <= height,
                     qPrintable(name + describeRect(r)));
        }

        // A palace's patterns tapped: the reason shows, the buttons stay clear of it.
        int palace = 0;
        for (int p = 1; p <= 9 && palace == 0; ++p) {
            auto* marks = findItem(findItem(panel, QStringLiteral("palace%1").arg(p)), "geju");
            if (marks && marks->isVisible()) palace = p;
        }
        QVERIFY(palace > 0);
        QMetaObject::invokeMethod(findItem(findItem(panel, QStringLiteral("palace%1").arg(palace)), "geju"), "clicked");
        auto* bar = findItem(page, "messageBar");
        QTRY_COMPARE(bar->opacity(), 1.0);
        QVERIFY(!findItem(bar, "messageText")->property("text").toString().isEmpty());
        polishAll(window_->contentItem());
        const QRectF barRect = sceneRect(bar);
        for (const char* name : {"saveButton", "backButton"}) {
            const QRectF r = sceneRect(findItem(panel, name));
            QVERIFY2(!r.intersects(barRect),
                     qPrintable(QString(name) + describeRect(r) + " under " + describeRect(barRect)));
        }
        save(tag + "-panel-message");
        QMetaObject::invokeMethod(page->property("messageBar").value<QObject*>(), "clear");
        QTRY_VERIFY(!bar->isVisible());

        // "显示暗干": every outer palace shows its hidden stem, the rule is named,
        // and the panel still fits.
        auto* toggle = findItem(panel, "anGanSwitch");
        QMetaObject::invokeMethod(toggle, "toggle");
        QMetaObject::invokeMethod(toggle, "toggled");
        QTRY_VERIFY(findItem(panel, "anGanRule"));
        for (int p : {1, 2, 3, 4, 6, 7, 8, 9}) {
            auto* hidden = findItem(findItem(panel, QStringLiteral("palace%1").arg(p)), "anGan");
            QVERIFY2(hidden && hidden->property("text").toString().startsWith("暗"), qPrintable(QString::number(p)));
        }
        polishAll(window_->contentItem());
        QTRY_VERIFY(scroller->property("contentHeight").toReal() <= scroller->height() + 0.5);
        for (const char* name : {"saveButton", "anGanRule", "board"}) {
            // The board shrinks once the rule's height is known: wait for the layout to settle.
            QTRY_VERIFY2(
                sceneRect(findItem(panel, name)).top() >= 0 && sceneRect(findItem(panel, name)).bottom() <= height,
                qPrintable(QString(name) + describeRect(sceneRect(findItem(panel, name)))));
        }
        save(tag + "-panel-angan");
        QMetaObject::invokeMethod(toggle, "toggle");
        QMetaObject::invokeMethod(toggle, "toggled");
        QTRY_VERIFY(!findItem(panel, "anGanRule"));
    }

    void filterDrawerAndRangePickerFit_data() { tarnel::test::addLayoutRows({{360, 760}, {420, 860}, {1280, 900}}); }
    void filterDrawerAndRangePickerFit() {
        const auto [width, height, tag] = tarnel::test::applyLayoutRow(window_, QStringLiteral("filter"));
        QVERIFY(tarnel::test::closeChartPage(window_, QStringLiteral("qimenPage")));
        auto* listPage = findItem(window_->contentItem(), "page2");
        QVERIFY(listPage);
        auto* drawer = listPage->property("filterDrawer").value<QObject*>();
        QVERIFY(drawer);
        QMetaObject::invokeMethod(drawer, "open");
        QTRY_VERIFY(drawer->property("opened").toBool());
        // A range on the chart dates, so both kinds of button text are on show.
        QMetaObject::invokeMethod(drawer->property("draft").value<QObject*>(), "setDateRange",
                                  Q_ARG(QString, "2024-06-03"), Q_ARG(QString, "2024-06-12"));
        auto* content = drawer->property("contentItem").value<QQuickItem*>();
        polishAll(content);
        const QRectF box = sceneRect(content);
        QVERIFY2(box.left() >= 0 && box.right() <= width + 0.5, qPrintable("drawer " + describeRect(box)));
        for (const char* name :
             {"dateRangeButton", "createdRangeButton", "dateOrder", "createdOrder", "resetButton", "confirmButton"}) {
            auto* item = findItem(content, name);
            QVERIFY2(item, name);
            const QRectF r = sceneRect(item);
            QVERIFY2(box.contains(r), qPrintable(QString(name) + describeRect(r) + " outside " + describeRect(box)));
        }
        save(tag + "-drawer");

        QObject* rangePicker = nullptr;
        for (QObject* o : drawer->findChildren<QObject*>(QStringLiteral("datePicker"))) rangePicker = o;
        QVERIFY(rangePicker);
        QMetaObject::invokeMethod(findItem(content, "dateRangeButton"), "clicked");
        QTRY_VERIFY(rangePicker->property("opened").toBool());
        auto* dialog = rangePicker->property("contentItem").value<QQuickItem*>()->parentItem();
        polishAll(dialog);
        const QRectF r = sceneRect(dialog);
        QVERIFY2(r.left() >= 0 && r.right() <= width && r.top() >= 0 && r.bottom() <= height,
                 qPrintable("range picker " + describeRect(r)));
        // The month row (steps, year, month) stays inside the dialog's content.
        const QRectF inner = sceneRect(rangePicker->property("contentItem").value<QQuickItem*>());
        for (const char* name : {"prevYear", "prevMonth", "yearBox", "monthBox", "nextMonth", "nextYear"}) {
            auto* item = findItem(dialog, name);
            QVERIFY2(item, name);
            const QRectF rect = sceneRect(item);
            QVERIFY2(rect.left() >= inner.left() - 0.5 && rect.right() <= inner.right() + 0.5,
                     qPrintable(QString(name) + describeRect(rect) + " outside " + describeRect(inner)));
        }
        auto* header = rangePicker->property("header").value<QQuickItem*>();
        QCOMPARE(header->property("text").toString(), QStringLiteral("2024-06-03 - 2024-06-12"));
        QVERIFY(!header->property("truncated").toBool());
        save(tag + "-range-picker");
        QMetaObject::invokeMethod(rangePicker, "close");
        QTRY_VERIFY(!rangePicker->property("visible").toBool());
        QMetaObject::invokeMethod(drawer, "close");
        QTRY_VERIFY(!drawer->property("visible").toBool());
    }

    // Runs once after all rows of both tests, so a QML warning counted in any of them fails here.
    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN(QimenScreensTest)

#include "tst_qimen_screens.moc"
