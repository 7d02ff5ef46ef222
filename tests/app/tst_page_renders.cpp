// Every page of the window at the widths a desktop gives it (1100, the first
// two-pane width; 1280; 1600) and at the smallest and largest text zoom (80 %
// and 160 %): each tab's list, a stored record's chart and a new chart's
// input, with no control outside the window. With TARNEL_SCREENSHOT_DIR set,
// each is saved in both themes ("renders-<page>-<width>-<zoom>-light.png" …)
// to be looked at.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "app_setup.h"
#include "bazi_list.h"
#include "liuyao_list.h"
#include "qimen_list.h"
#include "record_list_model.h"
#include "store/model/bazi_model.h"
#include "store/model/liuyao_model.h"
#include "store/model/qimen_model.h"
#include "theme.h"
#include "ui_test_support.h"

using tarnel::test::collectControls;
using tarnel::test::findItem;
using tarnel::test::objectProperty;
using tarnel::test::sceneRect;

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

struct Tab {
    int index;
    const char* listPage;
    const char* chartPage;  ///< null: no chart page (我的)
    const char* name;
};
constexpr Tab kTabs[] = {{0, "page0", "liuyaoPage", "liuyao"},
                         {1, "page1", "baziPage", "bazi"},
                         {2, "page2", "qimenPage", "qimen"},
                         {3, "page3", nullptr, "mine"}};

}  // namespace

class PageRendersTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    /// The controls of the window shown now that lie outside it.
    QStringList controlsOutside() {
        // The split lays out a rail widened for zoomed text on the next frame.
        if (!tarnel::test::waitForFrame(window_) || !tarnel::test::waitForFrame(window_)) return {"no frame"};
        tarnel::test::polishAll(window_->contentItem());
        QList<std::pair<QQuickItem*, QRectF>> controls;
        collectControls(window_->contentItem(), controls);
        const QRectF bounds = QRectF(0, 0, window_->width(), window_->height()).adjusted(-0.5, -0.5, 0.5, 0.5);
        QStringList outside;
        if (controls.size() < 3) outside << QStringLiteral("only %1 controls found").arg(controls.size());
        for (const auto& [item, rect] : controls) {
            if (bounds.contains(rect)) continue;
            // A tool tip the pointer left up (a real pointer under a window system).
            if (item->parent() && item->parent()->inherits("QQuickToolTip")) continue;
            QString name = item->objectName();
            if (name.isEmpty()) name = item->property("text").toString();
            outside << QStringLiteral("%1 \"%2\" %3")
                           .arg(QString::fromLatin1(item->metaObject()->className()), name,
                                tarnel::test::describeRect(rect));
        }
        return outside;
    }

    /// Checks the page on show and, with a screenshot folder, saves it in both themes.
    void look(const QString& what) {
        const QStringList outside = controlsOutside();
        QVERIFY2(outside.isEmpty(), qPrintable(what + ": " + outside.join("; ")));
        if (tarnel::test::screenshotDir().isEmpty()) return;
        for (int theme : {1, 2}) {
            Theme::instance()->setOverride(theme);
            QVERIFY(tarnel::test::waitForFrame(window_));
            const QString failure = tarnel::test::saveScreenshot(
                window_, QStringLiteral("renders-%1-%2").arg(what, theme == 1 ? "light" : "dark"));
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        Theme::instance()->setOverride(1);
    }

    /// The six-line chart's marks (its hexagram line and legend) beside the
    /// table or under it, apart from it either way and inside the card.
    void checkMarks(QQuickItem* page, bool beside) {
        QQuickItem* panel = page->property("panel").value<QQuickItem*>();
        QVERIFY(panel);
        QQuickItem* table = findItem(panel, QStringLiteral("chartTable"));
        QQuickItem* marks = findItem(panel, QStringLiteral("chartMarks"));
        QQuickItem* area = findItem(panel, QStringLiteral("chartAndMarks"));
        QVERIFY2(table && marks && area, "the reading marks show");
        tarnel::test::polishAll(window_->contentItem());
        const QRectF t = sceneRect(table);
        const QRectF m = sceneRect(marks);
        const QRectF box = sceneRect(area);
        const QString where = tarnel::test::describeRect(t) + " " + tarnel::test::describeRect(m) + " in " +
                              tarnel::test::describeRect(box);
        QVERIFY2(!t.intersects(m) && box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t) &&
                     box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(m),
                 qPrintable(where));
        if (beside) {
            QVERIFY2(m.left() >= t.right() && m.top() < t.bottom() && m.width() >= 220, qPrintable("beside: " + where));
        } else {
            QVERIFY2(m.top() >= t.bottom(), qPrintable("under: " + where));
        }
    }

private slots:
    void initTestCase() {
        using namespace tarnel;
        using namespace tarnel::store;
        for (int i = 0; i < 10; ++i) {
            QimenList::instance()->add(Qimen(1'000 + i)
                                           .withQuestion("问事" + std::to_string(i) + "：这次出行顺利否")
                                           .withDate(*CivilDateTime::parse("2024-06-1" + std::to_string(i) + " 10:00"))
                                           .withZone(std::string("Asia/Shanghai"))
                                           .withTags(Tags({"出行", "工作", "朋友介绍", "急"})));
            Liuyao::Fields yao;
            yao.question = "求财" + std::to_string(i) + "：这笔生意能否谈成";
            yao.zhuaGua = "乾为天";
            yao.bianGua = "天风姤";
            yao.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
            yao.yaoList[5] = YaoType::laoyang;  // the bottom line moves
            yao.date = *CivilDateTime::parse("2024-03-1" + std::to_string(i) + " 09:30");
            yao.tags = Tags({"生意", "合作"});
            yao.createdAt = 2'000 + i;
            LiuyaoList::instance()->add(Liuyao(yao));
            Bazi::Fields bazi;
            bazi.name = "命主" + std::to_string(i);
            bazi.date = *CivilDateTime::parse("199" + std::to_string(i) + "-05-1" + std::to_string(i) + " 08:30");
            bazi.tags = Tags({"朋友"});
            bazi.createdAt = 3'000 + i;
            BaziList::instance()->add(Bazi(bazi));
        }
        QVERIFY(loadWindow(1280, 800));
        window_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        Theme::instance()->setOverride(1);
    }

    void cleanupTestCase() {
        Theme::instance()->resetZoom();
        delete engine_;
        QCOMPARE(tarnel::test::qmlWarningCount(), 0);
    }

    void everyPageFitsTheWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("marksBeside");  // the six-line marks beside the table
        QTest::newRow("1100 at 80 %") << 1100 << 80 << false;
        QTest::newRow("1100 at 160 %") << 1100 << 160 << false;
        QTest::newRow("1280 at 80 %") << 1280 << 80 << true;
        QTest::newRow("1280 at 160 %") << 1280 << 160 << false;
        QTest::newRow("1600 at 80 %") << 1600 << 80 << true;
        QTest::newRow("1600 at 160 %") << 1600 << 160 << false;
    }
    void everyPageFitsTheWindow() {
        QFETCH(int, width);
        QFETCH(int, zoom);
        QFETCH(bool, marksBeside);
        Theme::instance()->setTextZoom(zoom);
        window_->resize(width, 800);
        QTRY_COMPARE(root()->width(), qreal(width));
        for (const Tab& tab : kTabs) {
            const QString where = QStringLiteral("%1-%2-%3").arg(width).arg(zoom).arg(QString::fromLatin1(tab.name));
            QMetaObject::invokeMethod(objectProperty(window_, "navigation"), "select", Q_ARG(QVariant, tab.index));
            QTRY_VERIFY(findItem(root(), tab.listPage));
            // A chart pushed over the list (one pane) has finished leaving.
            QTRY_VERIFY(!objectProperty(window_, "stackView")->property("busy").toBool());
            QQuickItem* list = findItem(root(), tab.listPage);
            if (tab.chartPage) QTRY_VERIFY2(tarnel::test::topListItem(list), "the list shows its records");
            look("list-" + where);
            if (QTest::currentTestFailed() || !tab.chartPage) continue;

            // A stored record's chart, beside the list from 1100 px.
            auto* records = qobject_cast<RecordListModel*>(objectProperty(list, "listModel"));
            QVERIFY(records && records->rowCount() > 0);
            const QVariant firstId = records->data(records->index(0), records->roleNames().key("recordId"));
            QVERIFY(firstId.isValid());
            QMetaObject::invokeMethod(list, "openChart", Q_ARG(QVariant, firstId));
            QVERIFY(tarnel::test::settleChartPage(window_, QString::fromLatin1(tab.chartPage)));
            QQuickItem* page = currentPage();
            QVERIFY(page && page->objectName() == QLatin1String(tab.chartPage));
            QVERIFY(waitForPanel(page));
            QVERIFY(tarnel::test::settleChartPage(window_, QString::fromLatin1(tab.chartPage)));
            look("chart-" + where);
            if (tab.index == 0) checkMarks(page, marksBeside);
            QVERIFY(leavePage());

            // A new chart's input.
            page = tarnel::test::openChartPage(window_, QString::fromLatin1(tab.listPage),
                                               QString::fromLatin1(tab.chartPage), false);
            QVERIFY(page);
            look("input-" + where);
            QVERIFY(leavePage());
        }
    }
};

TARNEL_UI_TEST_MAIN(PageRendersTest)
#include "tst_page_renders.moc"
