// The six-line page laid out at the widths people use (a narrow window, a
// middle one, a wide one) in light and dark: the casting screen in both time
// modes, the coins spinning and after six throws, and the chart. Nothing may
// leave the window, the chart table must fit it, and no two cells of a table
// row may overlap.
//
// With TARNEL_SCREENSHOT_DIR set, every layout is also saved there as a PNG
// (run under a real display, e.g. xvfb-run with QT_QPA_PLATFORM=xcb, to see
// shadows and fills as users do).

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "liuyao_list.h"
#include "ui_test_support.h"
#include "viewmodels/liuyao_create.h"

using tarnel::test::describeRect;
using tarnel::test::findItem;
using tarnel::test::paintedRect;
using tarnel::test::sceneRect;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

// The page inside a window like the app's: Material in the theme's mode and
// a stack to push on.
constexpr const char* kWindow = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarnel
ApplicationWindow {
    id: window
    width: 420; height: 900; visible: true
    Material.theme: Theme.isDarkMode ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    color: Theme.background
    property alias stackView: stack
    StackView { id: stack; anchors.fill: parent }
    Component { id: pageComponent; LiuyaoPage {} }
    function openPage(recordId) {
        stack.clear(StackView.Immediate)
        return stack.push(pageComponent, { recordId: recordId ?? null }, StackView.Immediate)
    }
}
)";

/// Coins from a fixed pattern, so the pictures do not change between runs.
int patternCoin() {
    static int n = 0;
    static const int pattern[] = {1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1};
    return pattern[n++ % 18];
}

}  // namespace

class LiuyaoScreensTest : public QObject {
    Q_OBJECT

    QQmlEngine* engine_ = nullptr;
    QQuickWindow* window_ = nullptr;

    /// Saves a picture once the window has drawn what moved last.
    void save(const QString& name) {
        if (tarnel::test::screenshotDir().isEmpty()) return;
        QVERIFY(tarnel::test::waitForFrame(window_));
        const QString failure = tarnel::test::saveScreenshot(window_, name);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    /// A page on the stored record with this id, or (null) on a new divination
    /// at a fixed moment; either way with coins from the fixed pattern.
    QQuickItem* openPage(const QVariant& recordId) {
        QVariant page;
        QMetaObject::invokeMethod(window_, "openPage", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, recordId));
        if (!tarnel::test::settleChartPage(window_, QStringLiteral("liuyaoPage"))) return nullptr;
        auto* item = page.value<QQuickItem*>();
        if (LiuyaoCreate* state = item ? stateOf(item) : nullptr) {
            state->setCoinSource(patternCoin);
            if (recordId.isNull()) {
                state->setClock([] { return tarnel::CivilDateTime{2024, 5, 6, 9, 30, 0}; });
                state->reset();
            }
        }
        return item;
    }

    /// The page at rest: the cross-fade of its areas over, and a frame drawn.
    void settle() {
        QVERIFY(tarnel::test::settleChartPage(window_, QStringLiteral("liuyaoPage")));
        QVERIFY(tarnel::test::waitForFrame(window_));
    }
    /// The coins have turned at least once since spinning began.
    static bool spun(QQuickItem* page) {
        auto* input = page->property("input").value<QQuickItem*>();
        auto* coins = input ? input->property("coinControl").value<QQuickItem*>() : nullptr;
        return coins && QTest::qWaitFor([coins] { return coins->property("spinTicks").toInt() >= 1; });
    }

    static LiuyaoCreate* stateOf(QQuickItem* page) { return page->property("divination").value<LiuyaoCreate*>(); }

    void scrollTo(QQuickItem* page, qreal fraction) {
        auto* scroller = findItem(page, "scroller");
        const qreal bottom = std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height());
        scroller->setProperty("contentY", bottom * fraction);
        QVERIFY(tarnel::test::waitForFrame(window_));
    }

    void checkInside(QQuickItem* root, const QStringList& names, int width) {
        for (const QString& name : names) {
            auto* item = findItem(root, name);
            QVERIFY2(item, qPrintable(name));
            const QRectF r = sceneRect(item);
            QVERIFY2(r.left() >= -0.5 && r.right() <= width + 0.5, qPrintable(name + describeRect(r)));
        }
    }

    /// Types `text` into the pillar field `name` (its old text cleared) and
    /// checks the suggestion list it opens: under the field, as wide as it,
    /// inside the window and outlined; then closes it with Esc.
    void showSuggestions(QQuickItem* input, const QString& name, const QString& text, const QString& picture) {
        QQuickItem* pillar = findItem(input, name);
        QVERIFY2(pillar, qPrintable(name));
        QQuickItem* field = findItem(pillar, "field");
        auto* list = pillar->property("suggestionList").value<QObject*>();
        QVERIFY(field && list);
        field->setProperty("text", QString());
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        tarnel::test::typeText(window_, text);
        QTRY_VERIFY(list->property("opened").toBool());
        QVERIFY(!pillar->property("suggestions").toStringList().isEmpty());
        auto* box = list->property("contentItem").value<QQuickItem*>()->parentItem();
        QVERIFY(box);
        tarnel::test::polishAll(window_->contentItem());
        const QRectF r = sceneRect(box);
        const QRectF f = sceneRect(field);
        const QString where = name + " list" + describeRect(r) + " field" + describeRect(f);
        QVERIFY2(r.left() >= -0.5 && r.right() <= window_->width() + 0.5 && r.bottom() <= window_->height() + 0.5,
                 qPrintable(where));
        QVERIFY2(qAbs(r.top() - f.bottom()) <= 1 && qAbs(r.left() - f.left()) <= 1 && qAbs(r.width() - f.width()) <= 1,
                 qPrintable(where));
        QVERIFY(findItem(box, "suggestion0"));
        auto* outline = list->property("background").value<QQuickItem*>();
        QVERIFY(outline);
        QCOMPARE(outline->property("border").value<QObject*>()->property("width").toInt(), 1);
        save(picture);
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(!list->property("visible").toBool());
    }

private slots:
    void initTestCase() {
        engine_ = new QQmlEngine(this);
        engine_->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine_);
        component.setData(kWindow, QUrl(QStringLiteral("qrc:/liuyao_screens.qml")));
        QObject* object = component.create();
        QVERIFY2(object, qPrintable(component.errorString()));
        window_ = qobject_cast<QQuickWindow*>(object);
        QVERIFY(window_);
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    void layouts_data() { tarnel::test::addLayoutRows({{420, 900}, {800, 900}, {1280, 900}}); }
    void layouts() {
        const auto [width, height, tag] = tarnel::test::applyLayoutRow(window_, QStringLiteral("liuyao"));

        // Casting, calendar mode, lines by hand.
        QQuickItem* page = openPage(QVariant());
        QVERIFY(page);
        LiuyaoCreate* state = stateOf(page);
        QVERIFY(state);
        state->editDigits("312002");
        auto* input = page->property("input").value<QQuickItem*>();
        QVERIFY(input);
        settle();
        checkInside(input,
                    {"dateButton", "timeButton", "startButton", "digitField", "yao0", "yao5", "timeModeSelector",
                     "castModeSelector"},
                    width);
        save(tag + "-cast-calendar");

        // Pillar mode with a failed check showing.
        state->setPillarMode(true);
        state->setMonthText("寅月");
        state->setDayText("甲丑");
        QVERIFY(!state->start());
        settle();
        checkInside(input, {"monthField", "dayField"}, width);
        save(tag + "-cast-pillars");
        // Their suggestion lists, open under the fields while one types.
        showSuggestions(input, QStringLiteral("monthField"), QStringLiteral("寅"), tag + "-cast-month-list");
        showSuggestions(input, QStringLiteral("dayField"), QStringLiteral("甲"), tag + "-cast-day-list");
        if (QTest::currentTestFailed()) return;

        // Coins: spinning, then after six throws.
        state->setPillarMode(false);
        state->setQiGuaType(LiuyaoCreate::Random);
        settle();
        state->pressCoinButton();
        QVERIFY(spun(page));
        checkInside(input, {"coin0", "coin2", "coinButton", "randomAllButton"}, width);
        save(tag + "-coins-spinning");
        for (int i = 0; i < 6; ++i) {
            if (state->coinPhase() != LiuyaoCreate::Cycling) state->pressCoinButton();
            state->pressCoinButton();
        }
        settle();
        QCOMPARE(state->coinButtonText(), QStringLiteral("重新摇卦"));
        scrollTo(page, 0.5);
        save(tag + "-coins-done");

        // The chart with moving lines, from a stored record with tags.
        QVariantMap record{{"id", 7},
                           {"date", "2024-05-06 09:30:00"},
                           {"question", "此行顺利否，何时可归"},
                           {"zhuaGua", "x"},
                           {"summary", "断语"},
                           {"tags", QStringList{"出行", "工作"}},
                           {"yaoList", QStringList{"laoyang", "shaoyin", "shaoyang", "laoyin", "shaoyin", "laoyang"}},
                           {"createdAt", 1'700'000'000'000LL}};
        LiuyaoList::instance()->addRecord(record);
        page = openPage(7);
        settle();
        auto* panel = page->property("panel").value<QQuickItem*>();
        QVERIFY(panel);
        auto* table = findItem(panel, "chartTable");
        const QRectF tableRect = sceneRect(table);
        QVERIFY2(tableRect.left() >= 0 && tableRect.right() <= width, qPrintable("table " + describeRect(tableRect)));
        // Within each row the cells keep apart: the texts of the four columns.
        for (int line = 1; line <= 6; ++line) {
            QList<QPair<QString, QRectF>> cells;
            for (const QString& name : {QStringLiteral("spirit%1"), QStringLiteral("hidden%1"),
                                        QStringLiteral("main%1"), QStringLiteral("changed%1")}) {
                auto* cell = findItem(panel, name.arg(line));
                QVERIFY2(cell, qPrintable(name.arg(line)));
                const bool text = cell->property("paintedWidth").isValid();
                cells.append({name.arg(line), text ? paintedRect(cell) : sceneRect(cell)});
            }
            for (int i = 0; i + 1 < cells.size(); ++i) {
                QVERIFY2(cells[i].second.right() <= cells[i + 1].second.left() + 0.5,
                         qPrintable(cells[i].first + describeRect(cells[i].second) + " overlaps " + cells[i + 1].first +
                                    describeRect(cells[i + 1].second)));
            }
        }
        for (const char* name : {"monthDayCell", "voidCell"}) {
            auto* label = findItem(panel, name);
            QVERIFY2(!label->property("truncated").toBool(), name);
            QVERIFY2(paintedRect(label).right() <= width, name);
        }
        // The name lines: every part whole, inside the window, the changed
        // name clear of the main one.
        QRectF mainName;
        for (const char* name : {"mainName", "changedName"}) {
            auto* flow = findItem(panel, name);
            QVERIFY2(flow, name);
            QRectF all;
            for (auto* part : flow->childItems()) {
                if (!part->property("paintedWidth").isValid()) continue;
                const QRectF r = paintedRect(part);
                QVERIFY2(r.right() <= width - 8 && r.left() >= 8, qPrintable(QString(name) + describeRect(r)));
                all = all.united(r);
            }
            QVERIFY2(!all.isEmpty(), name);
            if (mainName.isNull())
                mainName = all;
            else
                QVERIFY2(!mainName.intersects(all),
                         qPrintable("names overlap " + describeRect(mainName) + describeRect(all)));
        }
        save(tag + "-chart");
        scrollTo(page, 1.0);
        checkInside(panel, {"saveButton", "tagField", "summaryField"}, width);
        save(tag + "-chart-bottom");

        // A new divination's chart from pillars, six unmoving lines.
        page = openPage(QVariant());
        state = stateOf(page);
        state->setPillarMode(true);
        state->setMonthText("寅");
        state->setDayText("甲子");
        QVERIFY(state->start());
        page->setProperty("showResult", true);
        settle();
        panel = page->property("panel").value<QQuickItem*>();
        QVERIFY(panel);
        QVERIFY(sceneRect(findItem(panel, "chartTable")).right() <= width);
        save(tag + "-chart-pillars");
    }

    // The reading marks: a tap shows the line's words; "显示旺衰动变" hides them.
    void readingMarks() {
        QVariantMap record{{"id", 8},
                           {"ganZhiDate", "寅-甲子"},
                           {"question", "问"},
                           {"zhuaGua", "x"},
                           {"yaoList", QStringList{"laoyin", "laoyin", "laoyang", "shaoyin", "shaoyang", "laoyin"}},
                           {"createdAt", 1'700'000'000'000LL}};
        LiuyaoList::instance()->addRecord(record);
        QQuickItem* page = openPage(8);
        QVERIFY(page);
        QTRY_VERIFY(page->property("panel").value<QQuickItem*>());
        auto* panel = page->property("panel").value<QQuickItem*>();
        QTRY_VERIFY(findItem(panel, "readingColumn") && findItem(panel, "readingColumn")->isVisible());
        auto* mark = findItem(panel, "reading5");
        QVERIFY(mark);
        QCOMPARE(mark->property("text").toString(), QStringLiteral("囚破"));
        QMetaObject::invokeMethod(mark, "clicked");
        auto* bar = page->property("messageBar").value<QObject*>();
        QVERIFY(bar);
        QTRY_VERIFY(bar->property("showing").toBool());
        QCOMPARE(bar->property("text").toString(), QStringLiteral("五爻申金 囚，月破；回头克"));
        QPointer<QQuickItem> column = findItem(panel, "readingColumn");
        QPointer<QQuickItem> guaLine = findItem(panel, "guaLine");
        QPointer<QQuickItem> legend = findItem(panel, "readingLegend");
        QVERIFY(column && guaLine && legend);
        QCOMPARE(guaLine->property("text").toString(), QStringLiteral("卦身：丑（不上卦）"));
        QVERIFY(guaLine->isVisible() && legend->isVisible());
        auto* toggle = findItem(panel, "readingsSwitch");
        QVERIFY(toggle);
        QMetaObject::invokeMethod(toggle, "toggle");
        QMetaObject::invokeMethod(toggle, "toggled");
        QTRY_VERIFY(!column->isVisible());
        QVERIFY(!guaLine->isVisible());
        QVERIFY(!legend->isVisible());
        QMetaObject::invokeMethod(toggle, "toggle");
        QMetaObject::invokeMethod(toggle, "toggled");
        QTRY_VERIFY(column->isVisible());
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN(LiuyaoScreensTest)

#include "tst_liuyao_screens.moc"
