// What a screen reader hears on the charts: the Qimen board palace by palace,
// one item each with its red marks said in words and its labels out of the
// tree; the Four Pillars chart pillar by pillar in both layouts; a greyed
// button reported as disabled. Walked through QAccessibleInterface from the
// window down, as an assistive technology walks it.

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <functional>

#include "app_setup.h"
#include "bazi_create.h"
#include "bazi_input_model.h"
#include "bazi_reading_model.h"
#include "liuyao_list.h"
#include "qimen_create.h"
#include "ui_test_support.h"

using tarnel::test::accessibleOf;
using tarnel::test::findItem;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

/// Every visible node below `node` (itself left out), depth first.
void walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child || child->state().invisible) continue;
        visit(child);
        walk(child, visit);
    }
}

QString objectNameOf(QAccessibleInterface* node) { return node->object() ? node->object()->objectName() : QString(); }

}  // namespace

class ChartSpeechTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QQuickItem* openQimen() {
        if (!tarnel::test::closeChartPage(window_, QStringLiteral("qimenPage"))) return nullptr;
        return tarnel::test::openChartPage(
            window_, QStringLiteral("page2"), QStringLiteral("qimenPage"), true, {}, [](QObject* session) {
                // 甲辰 己巳 丙戌 丁酉: the hour stem 丁 stands on the heaven plate.
                qobject_cast<QimenCreate*>(session)->setDate(tarnel::CivilDateTime{2024, 6, 1, 17, 0, 0});
            });
    }

    QQuickItem* openBazi() {
        if (!tarnel::test::closeChartPage(window_, QStringLiteral("baziPage"))) return nullptr;
        return tarnel::test::openChartPage(window_, QStringLiteral("page1"), QStringLiteral("baziPage"), true, {},
                                           [](QObject* session) {
                                               auto* state = qobject_cast<BaziCreate*>(session);
                                               state->setName(QStringLiteral("欧阳修远"));
                                               // 庚午 辛巳 壬午 乙巳
                                               state->pickMoment(1990, 5, 17, 10, 20, false);
                                           });
    }

    void select(int tab) { window_->property("navigation").value<QObject*>()->setProperty("currentIndex", tab); }

private slots:
    void initTestCase() { QVERIFY(loadWindow(1000, 800)); }

    void cleanupTestCase() {
        delete engine_;
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }

    // Each palace is one item named by the whole palace. The duty door and the
    // duty star, red on the board, are said as (值使) and (值符); a heaven stem
    // that is the day's or the hour's says so; only the stems and the patterns
    // stay in the tree as buttons below it; the centre is no button and holds none.
    void qimenPalacesReadAsOne() {
        select(2);
        QQuickItem* page = openQimen();
        QVERIFY(page);
        auto* panel = page->property("panel").value<QQuickItem*>();
        QVERIFY(panel);
        QObject* model = panel->property("model").value<QObject*>();
        QVERIFY(model);
        model->setProperty("showAnGan", false);

        const QStringList names = {"",       "坎一宫", "坤二宫", "震三宫", "巽四宫",
                                   "中五宫", "乾六宫", "兑七宫", "艮八宫", "离九宫"};
        int dutyDoors = 0, dutyStars = 0, dayStems = 0, hourStems = 0, stemButtons = 0;
        for (int palace = 1; palace <= 9; ++palace) {
            QQuickItem* cell = findItem(panel, QStringLiteral("palace%1").arg(palace));
            QVERIFY(cell);
            QAccessibleInterface* node = accessibleOf(cell);
            QVERIFY(node);
            const QString name = node->text(QAccessible::Name);
            QVERIFY2(name.startsWith(names[palace] + "："), qPrintable(name));
            const QVariantMap data = cell->property("cell").toMap();

            if (palace == 5) {
                QCOMPARE(node->role(), QAccessible::StaticText);
                QVERIFY2(name.contains(model->property("dunJuText").toString()), qPrintable(name));
            } else {
                QCOMPARE(node->role(), QAccessible::Grouping);
                const QString door = data.value("door").toString();
                QVERIFY2(name.contains(door), qPrintable(name));
                QCOMPARE(name.contains(door + "（值使）"), data.value("doorMarked").toBool());
                for (const auto& part : data.value("heaven").toList()) {
                    const QVariantMap stem = part.toMap();
                    const QString said = "天盘" + stem.value("text").toString();
                    QVERIFY2(name.contains(said), qPrintable(name));
                    QCOMPARE(name.contains(said + "（"), stem.value("marked").toBool());
                }
            }
            dutyDoors += name.count("（值使）");
            dutyStars += name.count("（值符）");
            dayStems += name.count("日干");
            hourStems += name.count("时干");

            // Below the palace: buttons only, the labels left out.
            walk(node, [&](QAccessibleInterface* inner) {
                QVERIFY2(palace != 5 && inner->role() == QAccessible::Button,
                         qPrintable(QStringLiteral("%1 holds %2 '%3'")
                                        .arg(names[palace], objectNameOf(inner), inner->text(QAccessible::Name))));
                if (objectNameOf(inner).startsWith("heaven")) ++stemButtons;
            });
        }
        QCOMPARE(dutyDoors, 1);
        QCOMPARE(dutyStars, 1);
        QVERIFY(dayStems >= 1);
        QVERIFY(hourStems >= 1);
        QVERIFY2(stemButtons >= 8, qPrintable(QString::number(stemButtons)));

        // The hidden stems are said while the board shows them.
        QAccessibleInterface* kan = accessibleOf(findItem(panel, "palace1"));
        QVERIFY(!kan->text(QAccessible::Name).contains("暗干"));
        model->setProperty("showAnGan", true);
        QTRY_VERIFY2(kan->text(QAccessible::Name).contains("暗干"), qPrintable(kan->text(QAccessible::Name)));
        model->setProperty("showAnGan", false);
    }

    // The chart reads by pillar in both layouts: each column's header speaks
    // for the column, the cells and row labels are not in the tree.
    void baziReadsByPillar_data() {
        QTest::addColumn<bool>("professional");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("简洁") << false << "header" << QStringList{"cell0_", "cell1_", "cell2_", "cell7_"};
        QTest::newRow("专业") << true << "proColumn" << QStringList{"proText", "proLabel"};
    }
    void baziReadsByPillar() {
        QFETCH(bool, professional);
        QFETCH(QString, header);
        QFETCH(QStringList, hidden);
        select(1);
        QQuickItem* page = openBazi();
        QVERIFY(page);
        auto* panel = page->property("panel").value<QQuickItem*>();
        QVERIFY(panel);
        auto* reading = panel->property("reading").value<BaziReadingModel*>();
        QVERIFY(reading);
        reading->setProfessional(professional);

        const QStringList pillars = {"年柱：庚午 ", "月柱：辛巳 ", "日柱：壬午 ", "时柱：乙巳 "};
        for (int i = 0; i < 4; ++i) {
            QQuickItem* item = findItem(panel, header + QString::number(i));
            QTRY_VERIFY(item && item->isVisible());
            const QString name = accessibleOf(item)->text(QAccessible::Name);
            QVERIFY2(name.startsWith(pillars[i]), qPrintable(name));
        }
        // The year's stem is 庚 over a 壬 day: its ten god is 偏印 (here 枭神), said with its pillar.
        QVERIFY2(accessibleOf(findItem(panel, header + "0"))->text(QAccessible::Name).contains("枭神"),
                 qPrintable(accessibleOf(findItem(panel, header + "0"))->text(QAccessible::Name)));
        if (professional) {
            QVERIFY(accessibleOf(findItem(panel, "proColumn0"))->text(QAccessible::Name).contains("主星 枭神"));
        }

        int headers = 0;
        walk(QAccessible::queryAccessibleInterface(window_), [&](QAccessibleInterface* node) {
            const QString name = objectNameOf(node);
            if (name.startsWith(header)) ++headers;
            for (const QString& prefix : hidden) {
                QVERIFY2(!name.startsWith(prefix), qPrintable(name + " '" + node->text(QAccessible::Name) + "'"));
            }
        });
        QVERIFY2(headers >= 4, qPrintable(QString::number(headers)));
    }

    // A filled question, summary or longitude field keeps a caption above it
    // once the hint is gone, on each chart page.
    void filledFieldsKeepACaption_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        // On the input area (not the panel): the longitude, shown with true
        // solar time by longitude.
        QTest::addColumn<bool>("onInput");
        QTest::newRow("六爻 卦题") << 0 << "liuyaoPage"
                                   << "questionField"
                                   << "卦题" << false;
        QTest::newRow("六爻 断语") << 0 << "liuyaoPage"
                                   << "summaryField"
                                   << "断语" << false;
        QTest::newRow("八字 总结") << 1 << "baziPage"
                                   << "summaryField"
                                   << "总结" << false;
        QTest::newRow("奇门 卦题") << 2 << "qimenPage"
                                   << "questionField"
                                   << "卦题" << false;
        QTest::newRow("奇门 背景与断语") << 2 << "qimenPage"
                                         << "summaryField"
                                         << "背景与断语" << false;
        QTest::newRow("八字 经度") << 1 << "baziPage"
                                   << "longitudeField"
                                   << "经度" << true;
    }

    void filledFieldsKeepACaption() {
        QFETCH(int, tab);
        QFETCH(QString, pageName);
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(bool, onInput);
        for (const char* name : {"liuyaoPage", "baziPage", "qimenPage"}) {
            QVERIFY(tarnel::test::closeChartPage(window_, QString::fromLatin1(name)));
        }
        select(tab);
        QQuickItem* page = tarnel::test::openChartPage(window_, QStringLiteral("page%1").arg(tab), pageName, !onInput);
        QVERIFY(page);
        if (onInput) {
            // True solar time by longitude: the longitude field shows.
            auto* session = qobject_cast<BaziCreate*>(currentSession());
            QVERIFY(session);
            session->setIsSolar(true);
            auto* form = page->findChild<BaziInputModel*>();
            QVERIFY(form);
            form->setLongitudeMode(true);
            QTRY_VERIFY(tarnel::test::birthplaceAtRest(page));
        }
        QQuickItem* edit = nullptr;
        QTRY_VERIFY((edit = findItem(page, field)) != nullptr);
        edit->setProperty("text", QStringLiteral("已填"));
        QTRY_VERIFY(edit->property("text").toString() == QStringLiteral("已填"));
        QQuickItem* label = findItem(page, QString(field).replace("Field", "Caption"));
        QVERIFY2(label, qPrintable(field));
        QCOMPARE(label->property("text").toString(), caption);
        const QRectF above = tarnel::test::sceneRect(label);
        const QRectF below = tarnel::test::sceneRect(edit);
        // Above the text: at most into the field's top padding.
        const qreal padding = edit->property("topPadding").toReal();
        QVERIFY2(
            above.height() > 0 && above.bottom() <= below.top() + padding + 0.5 && above.left() >= below.left() - 0.5,
            qPrintable(tarnel::test::describeRect(above) + " over " + tarnel::test::describeRect(below)));
        edit->setProperty("text", QString());
    }

    // A greyed button says it is disabled: "导出PDF" with nothing marked, and
    // enabled once a record is marked.
    void greyedButtonsReportDisabled() {
        tarnel::store::Liuyao::Fields yao;
        yao.question = "求财";
        yao.zhuaGua = "乾为天";
        yao.yaoList = std::vector<tarnel::store::YaoType>(6, tarnel::store::YaoType::shaoyang);
        yao.createdAt = 2'000;
        LiuyaoList::instance()->add(tarnel::store::Liuyao(yao));
        QVERIFY(tarnel::test::closeChartPage(window_, QStringLiteral("baziPage")));
        QVERIFY(tarnel::test::closeChartPage(window_, QStringLiteral("qimenPage")));
        select(0);
        QQuickItem* list = nullptr;
        QTRY_VERIFY((list = findItem(window_->contentItem(), "page0")) != nullptr);
        QQuickItem* selectButton = findItem(list, "selectButton");
        QVERIFY(selectButton);
        QVERIFY(tarnel::test::pressAccessibly(selectButton));
        QQuickItem* exportButton = findItem(list, "exportSelectionButton");
        QTRY_VERIFY(exportButton && exportButton->isVisible());
        QAccessibleInterface* node = accessibleOf(exportButton);
        QVERIFY(node);
        QVERIFY(!exportButton->isEnabled());
        QVERIFY(node->state().disabled);
        // Qt's own interface answers the rest: name, role and press action.
        QCOMPARE(node->text(QAccessible::Name), exportButton->property("text").toString());
        QCOMPARE(node->role(), QAccessible::Button);
        QVERIFY(node->parent() && node->parent()->indexOfChild(node) >= 0);
        QVERIFY(node->actionInterface() &&
                node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = firstListItem()) != nullptr);
        QVERIFY(click(card));
        QTRY_VERIFY(!accessibleOf(exportButton)->state().disabled);
        QVERIFY(tarnel::test::pressAccessibly(selectButton));
    }

    // A page greyed as a whole greys every control on it for a screen reader
    // too, not only the item whose `enabled` was set; enabled again, none
    // stays greyed.
    void controlsUnderAGreyedPageReportDisabled() {
        select(0);
        QQuickItem* list = nullptr;
        QTRY_VERIFY((list = findItem(window_->contentItem(), "page0")) != nullptr);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_);
        QVERIFY(window);
        // The nodes of items on the page, counted by what they report.
        const auto census = [&] {
            struct {
                int onPage = 0;
                int disabled = 0;
                int mismatched = 0;
            } count;
            walk(window, [&](QAccessibleInterface* node) {
                auto* item = qobject_cast<QQuickItem*>(node->object());
                if (!item || !list->isAncestorOf(item)) return;
                ++count.onPage;
                if (node->state().disabled) ++count.disabled;
                if (node->state().disabled == item->isEnabled()) ++count.mismatched;
            });
            return count;
        };
        list->setEnabled(false);
        const auto greyed = census();
        list->setEnabled(true);
        const auto freed = census();
        QVERIFY2(greyed.onPage >= 5, qPrintable(QString::number(greyed.onPage)));
        QCOMPARE(greyed.disabled, greyed.onPage);
        QCOMPARE(greyed.mismatched, 0);
        QCOMPARE(freed.onPage, greyed.onPage);
        QCOMPARE(freed.mismatched, 0);
        QVERIFY(freed.disabled < freed.onPage);
    }
};

TARNEL_UI_TEST_MAIN(ChartSpeechTest)
#include "tst_chart_speech.moc"
