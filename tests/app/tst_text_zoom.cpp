// Text zoom, driven through the main window's keys (offscreen): Ctrl+= and
// Ctrl+- move the theme's one text-scale factor in steps of 10 % between 80 %
// and 160 %, Ctrl+0 puts it back, the preferences keep it for the next run,
// and at 160 % in a 1280 × 800 window no control of the tabs and the chart
// pages lies outside the window.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "database_client.h"
#include "store/preferences.h"
#include "theme.h"
#include "ui_test_support.h"

using tarnel::test::collectControls;
using tarnel::test::findItem;
using tarnel::test::objectProperty;
using tarnel::test::sceneRect;

// Changes the zoom by key press or by direct call, then reads the result off the shared Theme, a
// second Theme built on the same preferences file, and the live item tree. All tests use the one
// window loaded in initTestCase and the one Theme::instance(), so a test that changes the zoom
// brings it back to 100 before it ends; the layout tests do so through scope guards, which also
// run when a check fails. The layout tests wait for the window to settle before they measure, then
// compare rectangles in scene coordinates.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

// Gives failure messages something to find a control by: class name, then objectName or, where
// that is empty, the item's text property, then the rectangle. The item must not be null.
QString describe(QQuickItem* item, const QRectF& rect) {
    QString name = item->objectName();
    if (name.isEmpty()) name = item->property("text").toString();
    return QStringLiteral("%1 \"%2\" %3")
        .arg(QString::fromLatin1(item->metaObject()->className()), name, tarnel::test::describeRect(rect));
}

}  // namespace

class TextZoomTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(window_, Qt::Key(key), modifiers);
    }

    /// The controls of the window shown now that do not lie inside it.
    QStringList controlsOutside() {
        // A frame that never arrives is returned as an entry of the list, so the caller's
        // isEmpty() check fails instead of judging geometry that was not drawn.
        if (!tarnel::test::waitForFrame(window_)) return {QStringLiteral("no frame")};
        if (!tarnel::test::waitForFrame(window_)) return {QStringLiteral("no frame")};
        tarnel::test::polishAll(window_->contentItem());
        QList<std::pair<QQuickItem*, QRectF>> controls;
        collectControls(window_->contentItem(), controls);
        const QRectF bounds(0, 0, window_->width(), window_->height());
        QStringList outside;
        // A walk that finds nothing would pass anything: every screen has controls.
        if (controls.size() < 3) outside << QStringLiteral("only %1 controls found").arg(controls.size());
        for (const auto& [item, rect] : controls) {
            // Half a pixel of slack on each side absorbs fractional positions: in a 1280 wide
            // window a right edge at 1280.4 passes and one at 1281 is reported.
            if (!bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect)) outside << describe(item, rect);
        }
        return outside;
    }

private slots:
    void initTestCase() {
        // The later layout tests rely on this size; largestTextKeepsControlsInside checks it again
        // before measuring.
        QVERIFY(loadWindow(1280, 800));
        window_->requestActivate();
        // Window shortcuts fire only in the window that has the focus.
        QVERIFY(QTest::qWaitForWindowActive(window_));
    }

    // Walks the whole range in one go, each block starting from the zoom the one before left. The
    // first check needs a run that starts with no other zoom in force.
    void keysStepWithinTheRange() {
        Theme* theme = Theme::instance();
        QCOMPARE(theme->textZoom(), 100);
        // The scale at 100 % is read and not assumed to be 1, so the checks below hold whatever
        // base factor the theme starts with.
        const double base = theme->textScale();
        const int body = theme->bodySize();
        press(Qt::Key_Equal);
        QCOMPARE(theme->textZoom(), 110);
        // QCOMPARE compares doubles with a relative tolerance, so a rounding difference in the
        // product does not matter.
        QCOMPARE(theme->textScale(), base * 1.1);
        QVERIFY2(theme->bodySize() > body, "the type sizes follow the zoom");
        // From 110, five presses reach 160; the other three must change nothing.
        for (int i = 0; i < 8; ++i) press(Qt::Key_Equal);
        QCOMPARE(theme->textZoom(), 160);  // the upper end holds
        QCOMPARE(theme->bodySize(), theme->scaled(14));
        // Sizes are rounded to whole pixels: with a base of 1, 14 × 1.6 = 22.4 gives 22.
        QCOMPARE(theme->bodySize(), static_cast<int>(std::lround(14 * base * 1.6)));
        press(Qt::Key_0);
        QCOMPARE(theme->textZoom(), 100);
        // From 100, two presses reach 80 and the other three must leave it there.
        for (int i = 0; i < 5; ++i) press(Qt::Key_Minus);
        QCOMPARE(theme->textZoom(), 80);  // the lower end holds
        press(Qt::Key_Plus);  // Ctrl++ too
        QCOMPARE(theme->textZoom(), 90);
        // The window's text follows at once.
        QTRY_COMPARE(window_->property("font").value<QFont>().pixelSize(), theme->bodySize());
        press(Qt::Key_0);
        QCOMPARE(theme->textZoom(), 100);
    }

    void zoomIsKeptInThePreferences() {
        const auto file = appDataPaths().preferencesFile;
        Theme::instance()->setTextZoom(140);
        // Read through a separate Preferences object on the same file, so the value must have left
        // the theme's own memory. It is kept as the text of a whole number, without a percent
        // sign.
        QCOMPARE(tarnel::store::Preferences(file).getString(kTextZoomKey), std::optional<std::string>("140"));
        // The next run's theme reads it.
        Theme next(DatabaseClient::instance(), file);
        QCOMPARE(next.textZoom(), 140);
        // The zoom alone could match while the factor was never recomputed on loading, so the
        // scale is compared too.
        QCOMPARE(next.textScale(), Theme::instance()->textScale());
        Theme::instance()->resetZoom();
        QCOMPARE(Theme(DatabaseClient::instance(), file).textZoom(), 100);
    }

    // Numbers outside the range go to its nearer end, a number between steps goes to a step, and
    // what is missing or not a whole number counts as 100.
    void storedZoomIsReadLeniently_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << QString() << 100;
        QTest::newRow("a step") << "120" << 120;
        QTest::newRow("spaces") << " 90 " << 90;
        QTest::newRow("between steps") << "134" << 130;
        QTest::newRow("too large") << "400" << 160;
        QTest::newRow("too small") << "10" << 80;
        QTest::newRow("negative") << "-120" << 80;
        QTest::newRow("not a number") << "大" << 100;
        QTest::newRow("a fraction") << "1.5" << 100;
    }
    void storedZoomIsReadLeniently() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        // A null QString stands for a key that is absent, which the parser takes as nullopt; an
        // empty but non-null string would be passed on as text.
        const auto text = stored.isNull() ? std::nullopt : std::optional<std::string>(stored.toStdString());
        QCOMPARE(parseTextZoom(text), expected);
    }

    // The compact rail (600–840 wide, and two panes below 1440) keeps each
    // label on one line, whole and inside the rail, at every zoom: it widens
    // for zoomed text rather than breaking "奇门遁甲" up.
    void compactRailLabelsStayWhole_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("zoom");
        QTest::newRow("700 at 160 %") << 700 << 160;
        QTest::newRow("1280 at 80 %") << 1280 << 80;
        QTest::newRow("1280 at 100 %") << 1280 << 100;
        QTest::newRow("1280 at 160 %") << 1280 << 160;
    }
    void compactRailLabelsStayWhole() {
        QFETCH(int, width);
        QFETCH(int, zoom);
        Theme::instance()->setTextZoom(zoom);
        // The check macros return from the function on failure, so the zoom and the window size
        // are restored by a guard and not by closing lines that might be skipped.
        auto restore = qScopeGuard([this] {
            Theme::instance()->resetZoom();
            window_->resize(1280, 800);
        });
        window_->resize(width, 800);
        // Resizing takes effect through the event loop; measuring before the root has the new
        // width would judge the old layout.
        QTRY_COMPARE(root()->width(), qreal(width));
        QQuickItem* rail = findItem(root(), QStringLiteral("sideRail"));
        QVERIFY(rail);
        // An extended rail would have a different layout, and the label checks below would say
        // nothing about the compact one.
        QCOMPARE(rail->property("extended").toBool(), false);
        // The rail settles at its width for the zoomed labels.
        QTRY_COMPARE(rail->width(), rail->implicitWidth());
        QVERIFY(tarnel::test::waitForFrame(window_));
        tarnel::test::polishAll(window_->contentItem());
        const QRectF railBox = sceneRect(rail);
        QVERIFY(railBox.width() >= 72);
        int labels = 0;
        for (int i = 0; i < 4; ++i) {
            QQuickItem* item = findItem(rail, QStringLiteral("railItem%1").arg(i));
            QVERIFY(item);
            QQuickItem* label = findItem(item, QStringLiteral("railLabel"));
            QVERIFY(label);
            const QString text = label->property("text").toString();
            // Both conditions are needed: a label cut short with an ellipsis still has a line
            // count of 1. The check is retried because the text may be laid out again after the
            // rail has widened.
            QTRY_VERIFY2(label->property("lineCount").toInt() == 1 && !label->property("truncated").toBool(),
                         qPrintable(QStringLiteral("%1: %2 lines, %3 wide in %4")
                                        .arg(text)
                                        .arg(label->property("lineCount").toInt())
                                        .arg(label->property("implicitWidth").toReal())
                                        .arg(label->width())));
            QVERIFY2(railBox.contains(sceneRect(label)), qPrintable(text));
            ++labels;
        }
        QCOMPARE(labels, 4);
        // The chart keeps its pane: the wider rail comes out of the list.
        if (width >= 1100) QVERIFY(sceneRect(findItem(root(), QStringLiteral("chartPanes"))).width() >= 480);
    }

    void largestTextKeepsControlsInside_data() {
        QTest::addColumn<QString>("listPage");
        QTest::addColumn<QString>("chartPage");
        QTest::newRow("六爻") << "page0"
                              << "liuyaoPage";
        QTest::newRow("八字") << "page1"
                              << "baziPage";
        QTest::newRow("奇门") << "page2"
                              << "qimenPage";
        // An empty chart page marks a tab that has only its list; the test stops after checking
        // that.
        QTest::newRow("我的") << "page3" << QString();
    }
    void largestTextKeepsControlsInside() {
        QFETCH(QString, listPage);
        QFETCH(QString, chartPage);
        Theme::instance()->setTextZoom(kTextZoomMax);
        // If a check fails while a chart page is open, the page is closed here so that the next
        // row starts from a list. The QVERIFY inside leaves only the lambda, but still marks the
        // test as failed.
        auto cleanup = qScopeGuard([&] {
            Theme::instance()->resetZoom();
            if (depth() > 1) QVERIFY(tarnel::test::closeChartPage(window_, chartPage));
        });
        QCOMPARE(window_->width(), 1280);
        QCOMPARE(window_->height(), 800);
        // The tab's index is the last character of the page's name, so "page2" selects 2; this
        // works for single-digit indexes only.
        QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select",
                                  Q_ARG(QVariant, listPage.right(1).toInt()));
        QTRY_VERIFY(findItem(root(), listPage));
        // During a transition the pages are on the move and could lie outside the window for a
        // moment.
        QTRY_VERIFY(!stack()->property("busy").toBool());
        QStringList outside = controlsOutside();
        QVERIFY2(outside.isEmpty(), qPrintable("list: " + outside.join("; ")));
        if (chartPage.isEmpty()) return;
        // Each chart page is opened twice, for its input and then for its result panel, with a
        // return to the list in between so that both start from depth 1.
        for (const bool panel : {false, true}) {
            QQuickItem* page = tarnel::test::openChartPage(window_, listPage, chartPage, panel);
            QVERIFY(page);
            outside = controlsOutside();
            QVERIFY2(outside.isEmpty(), qPrintable((panel ? "panel: " : "input: ") + outside.join("; ")));
            QVERIFY(leavePage());
            QTRY_COMPARE(depth(), 1);
        }
    }
};

TARNEL_UI_TEST_MAIN(TextZoomTest)
#include "tst_text_zoom.moc"
