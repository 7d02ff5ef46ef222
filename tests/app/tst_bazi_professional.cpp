// The Four Pillars panel read as practitioners read it, through the main
// window's QML items at the widths people use, light and dark: the "简洁" /
// "专业" switch (and the choice surviving the page), the professional table
// with its headers and row labels, the relations under it, a year of a cycle
// tapped in the luck card (大运 and 流年 join the table, the year's twelve
// months list below the card), a month tapped (its days), Enter on a focused
// year; nothing cut, nothing wider than the window, every control named.
//
// With TARNEL_SCREENSHOT_DIR set, every layout is also saved there as a PNG
// (run under a real display, e.g. xvfb-run with QT_QPA_PLATFORM=xcb).

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "bazi_create.h"
#include "bazi_reading_model.h"
#include "ui_test_support.h"

using tarnel::test::describeRect;
using tarnel::test::findItem;
using tarnel::test::polishAll;
using tarnel::test::sceneRect;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

#define CLICK(item) QVERIFY2(click(item), "cannot click " #item)

namespace {

/// Every visible item below `item` whose object name starts with `prefix`.
void itemsNamed(QQuickItem* item, const QString& prefix, QList<QQuickItem*>& out) {
    if (!item->isVisible()) return;
    if (item->objectName().startsWith(prefix)) out.append(item);
    for (auto* child : item->childItems()) itemsNamed(child, prefix, out);
}

/// A text fits when what it paints (after any shrinking) stays in its box.
QString unfit(QQuickItem* label) {
    const qreal painted = label->property("paintedWidth").toReal();
    if (painted <= label->width() + 0.5) return {};
    return QStringLiteral("%1 “%2” paints %3 in %4")
        .arg(label->objectName(), label->property("text").toString())
        .arg(painted)
        .arg(label->width());
}

QString text(QQuickItem* item) { return item ? item->property("text").toString() : QStringLiteral("<none>"); }

}  // namespace

class BaziProfessionalTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QQuickItem* page_ = nullptr;

    void save(const QString& name) {
        const QString failure = tarnel::test::saveScreenshot(window_, name);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    QQuickItem* openPage() {
        if (!tarnel::test::closeChartPage(window_, QStringLiteral("baziPage"))) return nullptr;
        return tarnel::test::openChartPage(window_, QStringLiteral("page1"), QStringLiteral("baziPage"), true, {},
                                           [](QObject* session) {
                                               auto* state = qobject_cast<BaziCreate*>(session);
                                               state->setName(QStringLiteral("欧阳修远"));
                                               // 庚午 辛巳 壬午 乙巳, luck from 1996
                                               state->pickMoment(1990, 5, 17, 10, 20, false);
                                           });
    }

    /// Scrolls the page so `item` stands near the top of the window.
    void scrollTo(QQuickItem* item) {
        auto* scroller = findItem(page_, "scroller");
        QVERIFY(scroller && item);
        const QPointF at = item->mapToItem(scroller->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
        const qreal most = std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height());
        scroller->setProperty("contentY", std::clamp(at.y() - 40, 0.0, most));
        polishAll(window_->contentItem());
    }

    void fitsWindow(QQuickItem* item, const char* name, int width) {
        QVERIFY2(item, name);
        const QRectF r = sceneRect(item);
        QVERIFY2(r.left() >= -0.5 && r.right() <= width + 0.5, qPrintable(QString(name) + describeRect(r)));
    }

    void noTextCut(QQuickItem* under, const QString& prefix, int atLeast) {
        QList<QQuickItem*> texts;
        itemsNamed(under, prefix, texts);
        QVERIFY2(texts.size() >= atLeast, qPrintable(QStringLiteral("%1: %2 texts").arg(prefix).arg(texts.size())));
        for (auto* t : texts) QVERIFY2(unfit(t).isEmpty(), qPrintable(unfit(t)));
    }

private slots:
    void initTestCase() {
        QVERIFY(loadWindow());
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", 1);
    }

    void professionalLayout_data() { tarnel::test::addLayoutRows({{420, 900}, {800, 1000}, {1280, 1000}}); }
    void professionalLayout() {
        const auto [width, height, tag] = tarnel::test::applyLayoutRow(window_, QStringLiteral("bazi-pro"));
        page_ = openPage();
        QVERIFY(page_);
        auto* panel = page_->property("panel").value<QQuickItem*>();
        QVERIFY(panel);
        auto* reading = panel->property("reading").value<BaziReadingModel*>();
        QVERIFY(reading);

        // "简洁" first: the paper chart with its column headers, no professional table.
        auto* layoutSwitch = findItem(panel, "layoutSwitch");
        QVERIFY(layoutSwitch);
        if (reading->professional()) CLICK(findItem(layoutSwitch, "segment0"));
        QTRY_VERIFY(!reading->professional());
        QVERIFY(findItem(panel, "chartTable"));
        QVERIFY(!findItem(panel, "professionalTable"));
        QCOMPARE(text(findItem(panel, "header0")), QStringLiteral("年柱"));
        QCOMPARE(text(findItem(panel, "header3")), QStringLiteral("时柱"));
        // The five-element count stands centred like every other cell.
        QCOMPARE(findItem(panel, "cell4_3")->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
        // The relations under the table.
        QCOMPARE(text(findItem(panel, "relation0")), QStringLiteral("庚乙合化金（年—时）"));
        QCOMPARE(text(findItem(panel, "relation2")), QStringLiteral("午午自刑（年—日）"));
        QVERIFY(!findItem(panel, "relation3"));

        // "专业": one table, its headers and row labels, the model's cells.
        CLICK(findItem(layoutSwitch, "segment1"));
        QTRY_VERIFY(reading->professional());
        QTRY_VERIFY(findItem(panel, "professionalTable"));
        QVERIFY(!findItem(panel, "chartTable"));
        QVERIFY(!findItem(panel, "stars"));
        auto* table = findItem(panel, "professionalTable");
        polishAll(window_->contentItem());
        const QStringList columns{"年柱", "月柱", "日柱", "时柱"};
        for (int c = 0; c < 4; ++c) QCOMPARE(text(findItem(table, QStringLiteral("proColumn%1").arg(c))), columns[c]);
        QVERIFY(!findItem(table, "proColumn4"));
        const QStringList labels{"主星", "天干", "地支", "藏干", "星运", "自坐", "空亡", "纳音", "神煞"};
        for (int r = 0; r < labels.size(); ++r) {
            QCOMPARE(text(findItem(table, QStringLiteral("proLabel%1").arg(r))), labels[r]);
            for (int c = 0; c < 4; ++c) {
                auto* cell = findItem(table, QStringLiteral("proCell%1_%2").arg(r).arg(c));
                QVERIFY(cell);
                QList<QQuickItem*> lines;
                itemsNamed(cell, "proText", lines);
                QStringList shown;
                for (auto* line : lines) shown << text(line);
                const QStringList want = reading->rows().value(r).toMap()["cells"].toList().value(c).toStringList();
                QCOMPARE(shown, want);
            }
        }
        // Each hidden stem of 巳 on its own line with its own ten god.
        QList<QQuickItem*> hidden;
        itemsNamed(findItem(table, "proCell3_1"), "proText", hidden);
        QCOMPARE(hidden.size(), 3);
        QCOMPARE(text(hidden[0]), QStringLiteral("丙 正财"));
        // The paper-chart alignment: a column's cells stand at one x in every row.
        for (int c = 0; c < 4; ++c) {
            const qreal x = sceneRect(findItem(table, QStringLiteral("proColumn%1").arg(c))).x();
            for (int r = 0; r < labels.size(); ++r) {
                QCOMPARE(sceneRect(findItem(table, QStringLiteral("proCell%1_%2").arg(r).arg(c))).x(), x);
            }
        }
        for (const char* name : {"chartCard", "luckCard", "professionalTable", "relations"}) {
            fitsWindow(findItem(panel, name), name, width);
        }
        noTextCut(table, "proText", 36);
        noTextCut(table, "proColumn", 4);
        noTextCut(panel, "proPalace", 4);
        // The count keeps its size: too long for its column, it wraps.
        for (const char* name : {"proPalace3"}) {
            auto* count = findItem(panel, name);
            QVERIFY(count);
            if (count->implicitWidth() > count->width() + 0.5) {
                QVERIFY2(count->property("lineCount").toInt() > 1, qPrintable(text(count)));
            }
        }
        QVERIFY2(tarnel::test::unnamedControls(window_).isEmpty(),
                 qPrintable(tarnel::test::unnamedControls(window_).join('\n')));
        save(tag + "-table");

        // A year of the cycle 甲申 (tab "26岁"): 大运 and 流年 join the table.
        auto* luck = panel->property("luckCard").value<QQuickItem*>();
        QCOMPARE(text(findItem(luck, "luckStart")), QStringLiteral("6年7个月10天起运，1996-12-27 交运"));
        luck->property("tabBar").value<QObject*>()->setProperty("currentIndex", 4);
        polishAll(window_->contentItem());
        auto* row = findItem(luck, "luckRow4");  // 2020
        QVERIFY(row);
        scrollTo(luck);
        QCOMPARE(text(findItem(row, "luckAge")), QStringLiteral("30岁"));
        CLICK(findItem(row, "yearButton"));
        QTRY_COMPARE(reading->selectedYear(), 2020);
        QTRY_VERIFY(findItem(table, "proColumn5"));
        QCOMPARE(text(findItem(table, "proColumn4")), QStringLiteral("大运"));
        QCOMPARE(text(findItem(table, "proColumn5")), QStringLiteral("流年"));
        QCOMPARE(text(findItem(findItem(table, "proCell1_5"), "proText")), QStringLiteral("庚"));
        QVERIFY(reading->relations().contains(QStringLiteral("午子冲（年—流年）")));
        QList<QQuickItem*> relationItems;
        itemsNamed(findItem(panel, "relations"), "relation", relationItems);
        QStringList relationTexts;
        for (auto* r : relationItems) {
            if (!r->objectName().startsWith(QLatin1String("relations"))) relationTexts << text(r);
        }
        QCOMPARE(relationTexts, reading->relations());
        polishAll(window_->contentItem());
        noTextCut(table, "proText", 48);
        fitsWindow(table, "professionalTable with 大运 and 流年", width);

        // The year's months below the luck card, each from its jie; a month's days.
        auto* flow = findItem(panel, "flowCard");
        QTRY_VERIFY(flow);
        QCOMPARE(text(findItem(flow, "monthRowTitle")), QStringLiteral("2020年流月（立春至次年小寒）"));
        QVERIFY(findItem(flow, "monthRow11"));
        QVERIFY(!findItem(flow, "monthRow12"));
        QVERIFY(!findItem(flow, "dayList"));
        scrollTo(flow);
        CLICK(findItem(flow, "monthRow0"));
        QTRY_VERIFY(findItem(flow, "dayList"));
        QCOMPARE(reading->selectedMonth(), 0);
        QVERIFY(findItem(flow, "dayRow0"));
        QVERIFY(!findItem(flow, QStringLiteral("dayRow%1").arg(reading->days().size())));
        polishAll(window_->contentItem());
        fitsWindow(flow, "flowCard", width);
        noTextCut(flow, "flowText", 12 * 4 + 29 * 3);
        QVERIFY2(tarnel::test::unnamedControls(window_).isEmpty(),
                 qPrintable(tarnel::test::unnamedControls(window_).join('\n')));
        scrollTo(luck);
        save(tag + "-luck");
        scrollTo(flow);
        save(tag + "-months");

        // From the keyboard: Enter on the focused year clears the selection.
        auto* yearButton = findItem(row, "yearButton");
        yearButton->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window_, Qt::Key_Return);
        QTRY_COMPARE(reading->selectedYear(), 0);
        QTRY_VERIFY(!findItem(panel, "flowCard"));
        QTRY_VERIFY(!findItem(table, "proColumn4"));
    }

    void theChoiceOutlivesThePage() {
        page_ = openPage();
        QVERIFY(page_);
        auto* panel = page_->property("panel").value<QQuickItem*>();
        auto* reading = panel->property("reading").value<BaziReadingModel*>();
        // The last row left "专业" chosen: a new page opens in it.
        QVERIFY(reading->professional());
        QVERIFY(findItem(panel, "professionalTable"));
        CLICK(findItem(findItem(panel, "layoutSwitch"), "segment0"));
        QTRY_VERIFY(!reading->professional());
        page_ = openPage();
        QVERIFY(page_);
        panel = page_->property("panel").value<QQuickItem*>();
        QVERIFY(!panel->property("reading").value<BaziReadingModel*>()->professional());
        QVERIFY(findItem(panel, "chartTable"));
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN_ACCESSIBLE(BaziProfessionalTest)

#include "tst_bazi_professional.moc"
