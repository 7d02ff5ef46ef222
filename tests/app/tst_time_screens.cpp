// The moment's rows on the three chart inputs laid out at a narrow and a wide
// window, light and dark: the zone row, the daylight-saving line with its way
// back, the boundary chip and the comparison it opens, the Qimen true solar
// time, 出生时间不确定 and 按四柱反查 — each inside the window, the chip's view
// showing the changed cells.
//
// With TARNEL_SCREENSHOT_DIR set, every layout is also saved there as a PNG.

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "bazi_create.h"
#include "liuyao_create.h"
#include "qimen_create.h"
#include "ui_test_support.h"

using tarnel::CivilDateTime;
using tarnel::test::describeRect;
using tarnel::test::findItem;
using tarnel::test::sceneRect;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {
// 22:05 on a clock of the summer of 1988 is 21:05 standard time: the
// daylight-saving line shows, and the chip names the 时辰 five minutes back.
const CivilDateTime kSummerClock{1988, 8, 2, 22, 5, 0};
}  // namespace

class TimeScreensTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    void save(const QString& name) {
        if (tarnel::test::screenshotDir().isEmpty()) return;
        QVERIFY(tarnel::test::waitForFrame(window_));
        const QString failure = tarnel::test::saveScreenshot(window_, name);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    /// Every named item below `root` lies inside the window's width.
    void inside(QQuickItem* root, const QStringList& names, int width) {
        tarnel::test::polishAll(window_->contentItem());
        for (const QString& name : names) {
            QQuickItem* item = findItem(root, name);
            QVERIFY2(item, qPrintable(name));
            QVERIFY2(item->isVisible(), qPrintable(name + " hidden"));
            const QRectF r = sceneRect(item);
            QVERIFY2(r.left() >= 0 && r.right() <= width + 0.5, qPrintable(name + describeRect(r)));
        }
    }

    /// The chip tapped: the comparison across its boundary opens with changed cells.
    void openAcross(QQuickItem* input, const QString& tag) {
        QQuickItem* chip = findItem(input, "boundaryChip");
        QVERIFY(chip);
        QVERIFY(click(chip));
        QObject* view = nullptr;
        for (QObject* o : input->findChildren<QObject*>("acrossView"))
            if (o->property("visible").toBool() || !view) view = o;
        QVERIFY(view);
        QTRY_VERIFY(view->property("opened").toBool());
        QObject* comparison = view->property("comparison").value<QObject*>();
        QTRY_VERIFY(comparison->property("changedCount").toInt() > 0);
        QVERIFY(comparison->property("rightTitle").toString().startsWith(QStringLiteral("对比：时辰")));
        save(tag + "-across");
        QMetaObject::invokeMethod(view, "close");
        QTRY_VERIFY(!view->property("visible").toBool());
    }

private slots:
    void initTestCase() { QVERIFY(loadWindow()); }

    // A narrow window, where the chart covers the list, and a wide one, where
    // it opens in the right pane beside it; both themes.
    void inputs_data() { tarnel::test::addLayoutRows({{420, 900}, {1280, 900}}); }
    void inputs() { chartInputs(); }

    // The limits of the chip on the school page.
    void schoolLimits_data() { tarnel::test::addLayoutRows({{420, 900}, {1280, 900}}); }
    void schoolLimits() {
        const auto [width, height, tag] = tarnel::test::applyLayoutRow(window_, QStringLiteral("time"));
        QQmlExpression push(engine_->rootContext(), window_,
                            "stackView.push(\"qrc:/Tarnel/qml/pages/SchoolPage.qml\")");
        push.evaluate();
        QVERIFY2(!push.hasError(), qPrintable(push.error().toString()));
        QQuickItem* page = nullptr;
        QTRY_VERIFY((page = findItem(window_->contentItem(), "schoolPage")) != nullptr);
        QTRY_COMPARE(stack()->property("busy").toBool(), false);
        auto* scroller = findItem(page, "schoolScroller");
        QVERIFY(scroller);
        tarnel::test::polishAll(window_->contentItem());
        scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toReal() -
                                                            scroller->height()));
        QQuickItem* limits = findItem(page, "boundaryLimits");
        QVERIFY(limits);
        inside(limits, {"termLimit", "hourLimit"}, width);
        const QRectF r = sceneRect(limits);
        QVERIFY2(r.bottom() <= height + 0.5, qPrintable(describeRect(r)));
        save(tag + "-school-limits");
        QQmlExpression pop(engine_->rootContext(), window_, "stackView.pop()");
        pop.evaluate();
        QTRY_VERIFY(findItem(window_->contentItem(), "schoolPage") == nullptr);
        QTRY_COMPARE(stack()->property("busy").toBool(), false);
    }

private:
    void chartInputs() {
        const auto [width, height, tag] = tarnel::test::applyLayoutRow(window_, QStringLiteral("time"));

        // Qimen: zone, daylight saving, the chip, true solar time at a longitude.
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", 2);
        QVERIFY(tarnel::test::closeChartPage(window_, QStringLiteral("qimenPage")));
        QQuickItem* page = tarnel::test::openChartPage(
            window_, QStringLiteral("page2"), QStringLiteral("qimenPage"), false, {}, [](QObject* session) {
                auto* state = qobject_cast<QimenCreate*>(session);
                state->setDate(kSummerClock);
                state->setIsSolar(true);
                state->editLongitude(QStringLiteral("116.4"));
            });
        QVERIFY(page);
        QQuickItem* input = page->property("input").value<QQuickItem*>();
        QVERIFY(input);
        inside(input, {"zoneBox", "zoneSearch", "solarSwitch", "longitudeField", "solarNote", "zoneNote",
                       "fixedZoneButton", "boundaryChip", "startButton"},
               width);
        save(tag + "-qimen-input");
        openAcross(input, tag + "-qimen");
        QVERIFY(tarnel::test::closeChartPage(window_, QStringLiteral("qimenPage")));

        // Six lines: the zone row and the same notes on the casting screen.
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", 0);
        page = tarnel::test::openChartPage(window_, QStringLiteral("page0"), QStringLiteral("liuyaoPage"), false, {},
                                           [](QObject* session) {
                                               qobject_cast<LiuyaoCreate*>(session)->setSelectedDate(kSummerClock);
                                           });
        QVERIFY(page);
        input = page->property("input").value<QQuickItem*>();
        QVERIFY(input);
        inside(input, {"zoneBox", "zoneNote", "fixedZoneButton"}, width);
        save(tag + "-liuyao-input");
        QVERIFY(tarnel::test::closeChartPage(window_, QStringLiteral("liuyaoPage")));

        // Four Pillars: ± 20 minutes across 13:00, and the reverse look-up.
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", 1);
        page = tarnel::test::openChartPage(window_, QStringLiteral("page1"), QStringLiteral("baziPage"), false, {},
                                           [](QObject* session) {
                                               auto* state = qobject_cast<BaziCreate*>(session);
                                               state->setDate(CivilDateTime{1990, 11, 3, 12, 50, 0});
                                               state->setUncertainty(20);
                                           });
        QVERIFY(page);
        input = page->property("input").value<QQuickItem*>();
        QVERIFY(input);
        inside(input, {"zoneBox", "hourUnknownSwitch", "uncertaintyBox", "uncertainCharts", "findPillarsButton"},
               width);
        save(tag + "-bazi-input");
        QObject* dialog = input->property("findDialog").value<QObject*>();
        QVERIFY(click(findItem(input, "findPillarsButton")));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QObject* finder = dialog->property("finder").value<QObject*>();
        QVERIFY(QMetaObject::invokeMethod(finder, "search", Q_ARG(QString, "庚午"), Q_ARG(QString, "丙戌"),
                                          Q_ARG(QString, "壬申"), Q_ARG(QString, "丙午"), Q_ARG(int, 1801),
                                          Q_ARG(int, 2100)));
        QTRY_VERIFY(!finder->property("matches").toList().isEmpty());
        auto* box = dialog->property("contentItem").value<QQuickItem*>()->parentItem();
        tarnel::test::polishAll(window_->contentItem());
        const QRectF r = sceneRect(box);
        QVERIFY2(r.left() >= 0 && r.right() <= width && r.top() >= 0 && r.bottom() <= height,
                 qPrintable("dialog" + describeRect(r)));
        save(tag + "-bazi-find");
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(tarnel::test::closeChartPage(window_, QStringLiteral("baziPage")));
    }
};

TARNEL_UI_TEST_MAIN(TimeScreensTest)

#include "tst_time_screens.moc"
