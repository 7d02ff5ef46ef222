// The side-by-side comparison "流派对比": SchoolComparison over the pages'
// creation states (keys of each kind, titles, a chart it cannot draw), and the
// view through its QML items, opened from the school bar's "对比" — the filled
// cells are exactly those whose two texts differ, a key without effect fills
// none, a narrow window keeps both texts in one cell, every control is named,
// Esc and "关闭" close it.

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include "app_setup.h"
#include "bazi_create.h"
#include "core/calendar/chinese_calendar.h"
#include "core/qimen/qimen_board.h"
#include "qimen_create.h"
#include "theme.h"
#include "ui_test_support.h"
#include "viewmodels/liuyao_create.h"
#include "viewmodels/school_comparison.h"

using tarnel::CivilDateTime;
using tarnel::test::findItem;
using Y = tarnel::liuyao::YaoType;

// A QML module linked in statically is only registered if its plugin class is referenced; this
// macro is that reference, and without it "import Tarnel" in the test's QML would not resolve.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)
Q_DECLARE_METATYPE(tarnel::CivilDateTime)

namespace {

// 火水未济 with its third and fourth lines moving (list order, top line first).
const tarnel::liuyao::YaoList kWeiJi = {Y::shaoyang, Y::shaoyin, Y::laoyang, Y::laoyin, Y::shaoyin, Y::shaoyang};

/// One drawn cell of the view.
struct Cell {
    // Decides how the cell is to be read: in the two-column layout "left" and "right" cells come
    // in pairs for one position, while in the narrow layout a single "both" cell stands for the
    // pair.
    QString side;  ///< "left", "right" or "both"
    // The position within the comparison. Two cells with the same three numbers and opposite sides
    // show the same thing under the two choices.
    int section = 0, row = 0, column = 0;
    QString text, leftText, rightText;
    // What the view drew, not a result worked out here, so the tests can hold it against the two
    // texts.
    bool highlighted = false;
};

// Walks the item tree depth first, a parent before its children, and appends cells in that order;
// opensFromTheQimenPanel relies on it when it takes the first cell. An invisible item ends its
// branch, so the cells of a hidden layout are not collected.
void collectCells(QQuickItem* item, QList<Cell>& out) {
    if (!item || !item->isVisible()) return;
    if (item->objectName() == QLatin1String("compareCell")) {
        // Properties are read by name, so one renamed in the QML does not fail here: it reads as
        // an empty string, 0 or false, and shows up later as a wrong cell.
        out.append(Cell{item->property("side").toString(), item->property("sectionIndex").toInt(),
                        item->property("rowIndex").toInt(), item->property("cellIndex").toInt(),
                        item->property("text").toString(), item->property("leftText").toString(),
                        item->property("rightText").toString(), item->property("highlighted").toBool()});
    }
    for (auto* child : item->childItems()) collectCells(child, out);
}

// Text for failure messages, such as: left cell 1/0/2 "白虎" | "勾陈". The last two texts go in with
// one arg() call, which fills both places at once, so a percent sign with a digit in the first
// text cannot be taken for a place.
QString where(const Cell& c) {
    return QStringLiteral("%1 cell %2/%3/%4 \"%5\" | \"%6\"")
        .arg(c.side)
        .arg(c.section)
        .arg(c.row)
        .arg(c.column)
        .arg(c.leftText, c.rightText);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, between initTestCase and
// cleanupTestCase. The window and the three chart sessions are made once and shared, so a chart, a
// selected key or a window width set by one test is still there for the next. The view tests
// therefore set the chart they need first and close the view when done.
class SchoolComparisonTest : public QObject {
    Q_OBJECT

    QQmlApplicationEngine* engine_ = nullptr;
    // The root object of the QML loaded in initTestCase; the engine keeps ownership, so it is not
    // deleted here.
    QQuickWindow* window_ = nullptr;
    // The three sessions are children of the test object. They feed both the bars in the window
    // and the SchoolComparison objects that the view model tests make for themselves.
    LiuyaoCreate* divination_ = nullptr;
    BaziCreate* birth_ = nullptr;
    QimenCreate* board_ = nullptr;

    // Relies on the object names given in initTestCase: "qimen" finds "qimenBar". The helpers
    // below dereference the result, so the kind has to be one of the three in the window.
    QQuickItem* bar(const QString& kind) const { return findItem(window_->contentItem(), kind + "Bar"); }
    // Searched through the QObject tree, not the item tree: the view is a popup-like object with a
    // contentItem of its own, and its cells and buttons are found below that item.
    QObject* view(const QString& kind) const { return bar(kind)->findChild<QObject*>("schoolComparisonView"); }
    QQuickItem* viewContent(const QString& kind) const {
        return view(kind)->property("contentItem").value<QQuickItem*>();
    }
    // The view's own model, as opposed to the free-standing SchoolComparison objects of the view
    // model tests; it shows whether a choice made in the controls arrived.
    SchoolComparison* model(const QString& kind) const {
        return view(kind)->property("comparison").value<SchoolComparison*>();
    }
    QList<Cell> cells(const QString& kind) const {
        QList<Cell> out;
        // Carries out a layout step still pending on the content item, so that the cells are read
        // after the last change of key or chart and not before it.
        viewContent(kind)->ensurePolished();
        collectCells(viewContent(kind), out);
        return out;
    }

    // Pressed through the accessibility interface, as a screen reader would do it. The wait is for
    // "opened", not "visible": a popup is visible from the start of its opening transition but
    // opened only at its end.
    void openView(const QString& kind) {
        QVERIFY(tarnel::test::pressAccessibly(findItem(bar(kind), "compareButton")));
        QTRY_VERIFY(view(kind)->property("opened").toBool());
    }
    // Here the wait is for "visible" to go false, which happens after the closing transition, so
    // the next openView starts from a view that is really gone.
    void closeView(const QString& kind) {
        QMetaObject::invokeMethod(view(kind), "close");
        QTRY_VERIFY(!view(kind)->property("visible").toBool());
    }
    /// Chooses a key as a keyboard user does: the selector focused, arrows until it shows.
    void chooseKey(const QString& kind, const QString& keyName) {
        // The names come from the model in the order the selector lists them, so a position in
        // this list is also the selector's index. A name not in the list gives -1, and the check
        // prints the names there are.
        const QStringList names = model(kind)->keyNames();
        const int wanted = names.indexOf(keyName);
        QVERIFY2(wanted >= 0, qPrintable(keyName + " not in " + names.join(",")));
        auto* box = findItem(viewContent(kind), "keyBox");
        QVERIFY(box);
        box->forceActiveFocus();
        QTRY_VERIFY(box->hasActiveFocus());
        // Steps one entry at a time towards the wanted index from wherever the selector stands,
        // since an earlier test may have left it elsewhere. From 0 to "子时换日" at index 4 it presses
        // Down four times. The longest list has 12 entries, so 11 presses are enough, and the
        // guard of 20 only ends the loop if the keys have no effect.
        for (int guard = 0; guard < 20 && box->property("currentIndex").toInt() != wanted; ++guard) {
            QTest::keyClick(window_, box->property("currentIndex").toInt() < wanted ? Qt::Key_Down : Qt::Key_Up);
        }
        // Both ends are checked: the selector has moved, and the model behind it has taken the
        // same index.
        QCOMPARE(box->property("currentIndex").toInt(), wanted);
        QCOMPARE(model(kind)->keyIndex(), wanted);
    }
    // Resizing is asynchronous, so it waits first for the window and then for the view to follow
    // it. The qimen view stands for all three, which are made by the same SchoolBar component.
    void setWindowWidth(int width) {
        window_->setWidth(width);
        QTRY_COMPARE(window_->width(), width);
        QTRY_COMPARE(view("qimen")->property("width").toInt(), width);
    }

    // Brings the shared session of a kind to a known chart. Any kind other than "bazi" and "qimen"
    // takes the last branch, where the lines are always 火水未济, so one liuyao chart differs from
    // another only by its date.
    void setChart(const QString& kind, const CivilDateTime& moment) {
        if (kind == "bazi") {
            birth_->reset();
            birth_->setDate(moment);
        } else if (kind == "qimen") {
            board_->setDate(moment);
        } else {
            divination_->setPillarMode(false);
            divination_->setSelectedDate(moment);
            divination_->setYaoList(kWeiJi);
        }
    }

    // Does nothing unless a screenshot folder is set. The file name carries kind, window size and
    // theme, for example "compare-bazi-420x800-dark", so the images of one run do not overwrite
    // each other.
    void maybeShoot(const QString& name) {
        if (tarnel::test::screenshotDir().isEmpty()) return;
        const QString failure =
            tarnel::test::saveScreenshot(window_, QStringLiteral("compare-%1-%2x%3-%4")
                                                      .arg(name)
                                                      .arg(window_->width())
                                                      .arg(window_->height())
                                                      .arg(Theme::instance()->isDarkMode() ? "dark" : "light"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private slots:
    // The order matters: the QML has to be loaded and the window exposed before focus and key
    // presses can work, and the bars have to exist before they can be given a source.
    void initTestCase() {
        engine_ = new QQmlApplicationEngine(this);
        // Compiled QML modules are kept in the resource system; this path lets the engine find
        // them there.
        engine_->addImportPath(QStringLiteral("qrc:/"));
        engine_->loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Controls.Material
            import QtQuick.Layouts
            import Tarnel
            ApplicationWindow {
                width: 1280
                height: 800
                visible: true
                color: Theme.background
                // As the program's main window sets them.
                Material.theme: Theme.isDarkMode ? Material.Dark : Material.Light
                Material.primary: Theme.seed
                Material.accent: Theme.primary
                ColumnLayout {
                    SchoolBar { objectName: "baziBar"; kind: "bazi" }
                    SchoolBar { objectName: "qimenBar"; kind: "qimen" }
                    SchoolBar { objectName: "liuyaoBar"; kind: "liuyao" }
                }
            })");
        // loadData reports a QML error only by leaving no root object, so an empty list here means
        // the text above did not load.
        QVERIFY(!engine_->rootObjects().isEmpty());
        window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
        QVERIFY(window_);
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        // One chart session per kind, as each chart page makes its own.
        divination_ = new LiuyaoCreate(this);
        // Made after the window, so the bars first exist without a source and receive it as a
        // later property change.
        birth_ = new BaziCreate(this);
        board_ = new QimenCreate(this);
        bar("liuyao")->setProperty("source", QVariant::fromValue<QObject*>(divination_));
        bar("bazi")->setProperty("source", QVariant::fromValue<QObject*>(birth_));
        bar("qimen")->setProperty("source", QVariant::fromValue<QObject*>(board_));
    }

    // ---- the view model ---------------------------------------------------

    void keysOfEachKind_data() {
        // The lists give the expected order as well as the names, and the index checks in the
        // other tests build on that order.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("bazi") << "bazi"
                              << QStringList{"八字十神", "地支藏干",     "命宫",     "戊己长生", "子时换日", "起运",
                                             "真太阳时", "甲辰乙巳纳音", "三刑成对", "半合",     "合化",     "全部"};
        QTest::newRow("qimen") << "qimen" << QStringList{"奇门定局", "阳遁八神", "中宫寄宫", "全部"};
        QTest::newRow("liuyao") << "liuyao" << QStringList{"伏神", "暗动", "化进退神", "全部"};
        QTest::newRow("unknown kind") << "ziwei" << QStringList{};
    }
    // The same liuyao session serves as source for every row, which shows that the list of keys
    // depends on the kind and not on the chart behind it.
    void keysOfEachKind() {
        QFETCH(QString, kind);
        QFETCH(QStringList, names);
        SchoolComparison comparison;
        comparison.setSource(divination_);
        comparison.setKind(kind);
        QCOMPARE(comparison.keyNames(), names);
        // The last entry flips every key; an index past it is held at the end.
        comparison.setKeyIndex(99);
        // With 12 names the index 99 ends at 11, with 4 names at 3. For the unknown kind the list
        // is empty and the index stays at 0 instead of becoming -1.
        QCOMPARE(comparison.keyIndex(), std::max(0, static_cast<int>(names.size()) - 1));
        if (kind == "ziwei") {
            QVERIFY(comparison.sections().isEmpty());
            QVERIFY(comparison.summary().isEmpty());
        }
    }

    // Walks one comparison from the first key to a later one, then to "全部", then to another kind.
    // The right title names only what differs from the chart's own choices: one key, or all three
    // joined with "，".
    void titlesSayWhatIsCompared() {
        setChart("qimen", {2024, 2, 10, 8, 0, 0});
        SchoolComparison comparison;
        comparison.setSource(board_);
        comparison.setKind("qimen");
        QCOMPARE(comparison.leftTitle(), QString("本盘：默认流派"));
        QCOMPARE(comparison.rightTitle(), QString("对比：奇门定局：置闰"));
        comparison.setKeyIndex(1);
        QCOMPARE(comparison.rightTitle(), QString("对比：阳遁八神：勾陈朱雀"));
        QVERIFY(comparison.keyChanges().startsWith("阳遁时八神"));
        comparison.setKeyIndex(static_cast<int>(comparison.keyNames().indexOf("全部")));
        QCOMPARE(comparison.rightTitle(), QString("对比：奇门定局：置闰，阳遁八神：勾陈朱雀，中宫寄宫：阳艮阴坤"));
        // Switching the kind starts again at its first key.
        comparison.setSource(birth_);
        // The index was 3 here, "全部" in the qimen list. Carried over it would mean "戊己长生" in the
        // bazi list, a key nobody chose, hence the return to 0.
        comparison.setKind("bazi");
        QCOMPARE(comparison.keyIndex(), 0);
        QCOMPARE(comparison.rightTitle(), QString("对比：八字十神：生克推算"));
    }

    // The comparison has to recompute by itself when the session changes, and must stop doing so
    // while it is inactive. The two dates differ in whether the selected key has any effect: two
    // changed cells in February, none in August.
    void followsTheChartAndRestsWhenInactive() {
        setChart("qimen", {2024, 2, 10, 8, 0, 0});  // 阳遁: 白虎 and 玄武 become 勾陈 and 朱雀
        SchoolComparison comparison;
        comparison.setSource(board_);
        comparison.setKind("qimen");
        comparison.setKeyIndex(1);
        QCOMPARE(comparison.changedCount(), 2);
        QCOMPARE(comparison.summary(), QString("共2处不同"));
        QSignalSpy changed(&comparison, &SchoolComparison::comparisonChanged);
        setChart("qimen", {2024, 8, 10, 8, 0, 0});  // 阴遁: the same gods either way
        // At least one signal, not exactly one: setting a date may be announced in several steps,
        // and only the fact that the view is told matters here.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(comparison.changedCount(), 0);
        QCOMPARE(comparison.summary(), QString("此盘在该选择下没有变化"));
        // Going inactive drops the result already worked out, so nothing of the old chart can
        // still be shown.
        comparison.setActive(false);
        QVERIFY(comparison.sections().isEmpty());
        changed.clear();
        setChart("qimen", {2024, 2, 10, 8, 0, 0});
        QVERIFY(comparison.sections().isEmpty());
        comparison.setActive(true);
        // The last chart compared before the rest was the August one with 0 changes. Getting 2
        // shows that becoming active works from the chart as it is now, including what was set in
        // between.
        QCOMPARE(comparison.changedCount(), 2);
    }

    // The left side has to come from the choices the chart was drawn with, not from the defaults,
    // and the right side then flips the key from there. The chart is declared before the
    // comparison, so it is destroyed after it and stays valid as its source.
    void aCustomChartIsComparedFromItsOwnChoices() {
        // A chart of its own, drawn with the day changing at midnight.
        BaziCreate own([] { return CivilDateTime{2024, 3, 1, 12, 0, 0}; });
        own.setSchoolSource([] { return tarnel::school::withChoice({}, "bazi.zishi", "0000"); });
        // 23:30 lies between the two possible day boundaries: 23:00 is past and 0:00 is not. The
        // same moment therefore has two different day pillars, which an hour such as 08:00 would
        // not give.
        own.setDate(CivilDateTime{2024, 2, 10, 23, 30, 0});
        SchoolComparison comparison;
        comparison.setSource(&own);
        comparison.setKind("bazi");
        QCOMPARE(comparison.leftTitle(), QString("本盘：子时换日：0:00换日"));
        comparison.setKeyIndex(comparison.keyNames().indexOf("子时换日"));
        QCOMPARE(comparison.rightTitle(), QString("对比：子时换日：23:00换日"));
        // Left: 甲辰 day kept until midnight; right: 乙巳 from 23:00.
        const auto& table = comparison.comparison().sections.at(1);
        // The title is checked before the rows so that a section moved to another place fails here
        // with a clear reason. In row 1 the index 2 is the day column, after year and month.
        QCOMPARE(table.title, std::string("四柱"));
        QCOMPARE(table.rows.at(1).left.at(2), std::string("甲"));
        QCOMPARE(table.rows.at(1).right.at(2), std::string("乙"));
        QVERIFY(comparison.changedCount() > 0);
        // Another choice for new charts reaches an unsaved chart, and the comparison follows.
        own.setSchoolSource([] { return tarnel::school::School{}; });
        // With the source back at the defaults the day changes at 23:00, so the left side turns
        // from 甲 to 乙. The result is fetched anew because the comparison has been worked out
        // again.
        QCOMPARE(comparison.leftTitle(), QString("本盘：默认流派"));
        QCOMPARE(comparison.comparison().sections.at(1).rows.at(1).left.at(2), std::string("乙"));
    }

    // The year 2300 cannot be drawn, and the failure must show as a text with neither sections nor
    // summary beside it. The second half matters as much: a valid date has to clear the error
    // again on the same object.
    void aChartOutsideTheCalendarSaysWhy() {
        SchoolComparison comparison;
        comparison.setSource(divination_);
        comparison.setKind("liuyao");
        setChart("liuyao", {2300, 1, 1, 8, 0, 0});
        QVERIFY2(comparison.errorText().startsWith("无法排盘："), qPrintable(comparison.errorText()));
        QVERIFY(comparison.sections().isEmpty());
        QVERIFY(comparison.summary().isEmpty());
        setChart("liuyao", {2024, 2, 10, 8, 0, 0});
        QVERIFY(comparison.errorText().isEmpty());
        QVERIFY(!comparison.sections().isEmpty());
    }

    // ---- the view, through its QML items ----------------------------------

    void highlightsExactlyTheChangedCells_data() {
        // The first row names the exact texts expected. The other rows leave the lists empty and
        // depend on the rule that filling and differing texts go together, so they need no change
        // when a table gains rows.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<CivilDateTime>("moment");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("leftChanged");  // the chart's own texts of the filled cells; empty: not checked
        QTest::addColumn<QStringList>("rightChanged");  // the other choice's texts of the filled cells
        QTest::newRow("qimen gods, yang escape") << "qimen" << CivilDateTime{2024, 2, 10, 8, 0, 0} << "阳遁八神"
                                                 << QStringList{"白虎", "玄武"} << QStringList{"勾陈", "朱雀"};
        QTest::newRow("bazi ten gods, 甲 day")
            << "bazi" << CivilDateTime{2024, 2, 10, 8, 0, 0} << "八字十神" << QStringList{} << QStringList{};
        // Late in the evening, so that the day boundary too has an effect when all keys are
        // flipped together.
        QTest::newRow("bazi every key") << "bazi" << CivilDateTime{2024, 2, 10, 23, 30, 0} << "全部" << QStringList{}
                                        << QStringList{};
        QTest::newRow("liuyao hidden spirits")
            << "liuyao" << CivilDateTime{2024, 2, 10, 8, 0, 0} << "伏神" << QStringList{} << QStringList{};
    }
    // Pairs the drawn cells by position and checks each pair on its own, then the totals against
    // the model and the summary line.
    void highlightsExactlyTheChangedCells() {
        QFETCH(QString, kind);
        QFETCH(CivilDateTime, moment);
        QFETCH(QString, key);
        QFETCH(QStringList, leftChanged);
        QFETCH(QStringList, rightChanged);
        setWindowWidth(1280);
        setChart(kind, moment);
        openView(kind);
        chooseKey(kind, key);

        const QList<Cell> drawn = cells(kind);
        // Keyed by position as text, "1/0/2" for section 1, row 0, column 2. The keys sort as text
        // and not as numbers, which does no harm: the order is used only to compare the two key
        // sets and to walk them.
        QMap<QString, Cell> left, right;
        for (const Cell& c : drawn) {
            QVERIFY2(c.side == "left" || c.side == "right", qPrintable(where(c)));
            const QString at = QStringLiteral("%1/%2/%3").arg(c.section).arg(c.row).arg(c.column);
            (c.side == "left" ? left : right).insert(at, c);
        }
        QVERIFY(!left.isEmpty());
        // Equal key sets mean that each left cell has its partner, so the lookup in the loop does
        // not fall back on an empty Cell.
        QCOMPARE(left.keys(), right.keys());
        QStringList filledLeft, filledRight;
        int filled = 0;
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            const Cell& l = it.value();
            const Cell& r = right.value(it.key());
            // Each side shows its own text; both are filled exactly where the texts differ.
            QCOMPARE(l.text, l.leftText);
            QCOMPARE(r.text, r.rightText);
            // Each cell carries both texts whichever side it shows. The two copies have to agree,
            // or the sides could decide about filling from different data.
            QCOMPARE(l.rightText, r.rightText);
            QVERIFY2(l.highlighted == (l.text != r.text), qPrintable(where(l)));
            QVERIFY2(r.highlighted == l.highlighted, qPrintable(where(r)));
            if (l.highlighted) {
                ++filled;
                filledLeft.append(l.text);
                filledRight.append(r.text);
            }
        }
        // The two bounds together rule out a view that fills nothing and one that fills
        // everything.
        QVERIFY2(filled > 0, "no cell filled");
        QVERIFY2(filled < left.size(), "every cell filled");
        // A pair of cells counts as one difference: 白虎 to 勾陈 and 玄武 to 朱雀 make 2, though four
        // cells are filled on screen. Model, summary and drawing have to give the same number.
        QCOMPARE(model(kind)->changedCount(), filled);
        QCOMPARE(findItem(viewContent(kind), "comparisonSummary")->property("text").toString(),
                 QStringLiteral("共%1处不同").arg(filled));
        // The texts were gathered in order of position, while the expected lists are in no special
        // order, so all four lists are sorted before comparing.
        if (!leftChanged.isEmpty()) {
            filledLeft.sort();
            filledRight.sort();
            leftChanged.sort();
            rightChanged.sort();
            QCOMPARE(filledLeft, leftChanged);
            QCOMPARE(filledRight, rightChanged);
        }
        closeView(kind);
    }

    void aKeyWithoutEffectFillsNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<CivilDateTime>("moment");
        QTest::addColumn<QString>("key");
        // In a yin escape both choices keep 白虎 and 玄武.
        QTest::newRow("qimen gods, yin escape") << "qimen" << CivilDateTime{2024, 8, 10, 8, 0, 0} << "阳遁八神";
        // Born at 08:00, far from the late 子 hour.
        QTest::newRow("bazi day boundary by day") << "bazi" << CivilDateTime{2024, 2, 10, 8, 0, 0} << "子时换日";
    }
    void aKeyWithoutEffectFillsNothing() {
        QFETCH(QString, kind);
        QFETCH(CivilDateTime, moment);
        QFETCH(QString, key);
        setWindowWidth(1280);
        setChart(kind, moment);
        openView(kind);
        chooseKey(kind, key);
        const QList<Cell> drawn = cells(kind);
        // Without this check a view that drew no cells at all would pass the loop below.
        QVERIFY(!drawn.isEmpty());
        for (const Cell& c : drawn) QVERIFY2(!c.highlighted, qPrintable(where(c)));
        QCOMPARE(findItem(viewContent(kind), "comparisonSummary")->property("text").toString(),
                 QString("此盘在该选择下没有变化"));
        closeView(kind);
    }

    // Uses the same chart and key as the wide qimen case, so the expected count is again 2, now as
    // two single cells instead of two pairs.
    void aNarrowWindowKeepsBothTextsInOneCell() {
        setWindowWidth(420);
        setChart("qimen", {2024, 2, 10, 8, 0, 0});
        openView("qimen");
        chooseKey("qimen", "阳遁八神");
        const QList<Cell> drawn = cells("qimen");
        QVERIFY(!drawn.isEmpty());
        int filled = 0;
        for (const Cell& c : drawn) {
            QVERIFY2(c.side == "both", qPrintable(where(c)));
            // There is no second cell to compare with here, so the two texts inside the cell
            // itself decide about the filling.
            QVERIFY2(c.highlighted == (c.leftText != c.rightText), qPrintable(where(c)));
            filled += c.highlighted ? 1 : 0;
        }
        QCOMPARE(filled, 2);
        // Every cell lies within the window's width: nothing is cut at the right.
        auto* flick = findItem(viewContent("qimen"), "comparisonFlick");
        QVERIFY(flick);
        // A content width no larger than the window means the tables need no sideways scrolling.
        QVERIFY2(flick->property("contentWidth").toReal() <= window_->width(),
                 qPrintable(QString::number(flick->property("contentWidth").toReal())));
        closeView("qimen");
        // The next test opens its view without setting a width and expects the wide one.
        setWindowWidth(1280);
    }

    void everyControlIsNamedAndTheViewCloses() {
        setChart("bazi", {2024, 2, 10, 8, 0, 0});
        openView("bazi");
        // Taken while the view is open, so that its own controls are in the window when it is
        // searched for nameless ones.
        const QStringList unnamed = tarnel::test::unnamedControls(window_);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("\n")));
        // The tables scroll from the keyboard.
        auto* flick = findItem(viewContent("bazi"), "comparisonFlick");
        QVERIFY(flick);
        // A precondition for the scrolling below: if the content fitted into the view, Page Down
        // would have nowhere to go and the test would prove nothing.
        QVERIFY(flick->property("contentHeight").toReal() > flick->height());
        flick->forceActiveFocus();
        QTRY_VERIFY(flick->hasActiveFocus());
        QTest::keyClick(window_, Qt::Key_PageDown);
        QTRY_VERIFY(flick->property("contentY").toReal() > 0);
        QTest::keyClick(window_, Qt::Key_PageUp);
        QTRY_COMPARE(flick->property("contentY").toReal(), 0.0);
        // Esc closes, and so does "关闭".
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(!view("bazi")->property("visible").toBool());
        openView("bazi");
        auto* close = findItem(viewContent("bazi"), "closeComparisonButton");
        QVERIFY(close);
        // Checks the name a screen reader would speak, then presses the button through the same
        // interface.
        QCOMPARE(tarnel::test::accessibleOf(close)->text(QAccessible::Name), QString("关闭"));
        QVERIFY(tarnel::test::pressAccessibly(close));
        QTRY_VERIFY(!view("bazi")->property("visible").toBool());
        QCOMPARE(tarnel::test::accessibleOf(findItem(bar("bazi"), "compareButton"))->text(QAccessible::Name),
                 QString("对比"));
    }

    // Uses an engine and window of its own, because the real main window brings its own
    // navigation, pages and sessions. Nothing from initTestCase takes part, and the engine ends
    // with this function.
    void opensFromTheQimenPanel() {
        // The program's own window: a new board from the Qimen tab, then "对比" on its panel.
        QQmlApplicationEngine engine;
        QQuickWindow* main = tarnel::test::loadMainWindow(engine, 1280, 800);
        QVERIFY(main);
        tarnel::test::objectProperty(main, "navigation")->setProperty("currentIndex", 2);
        QTRY_VERIFY(findItem(main->contentItem(), "page2"));
        QVERIFY(tarnel::test::clickItem(main, findItem(main->contentItem(), "addButton")));
        QObject* stack = tarnel::test::chartStack(main);
        // The new page is taken from the stack only once the depth is 2; before that the current
        // item could still be the page below it.
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        auto* page = stack->property("currentItem").value<QQuickItem*>();
        QVERIFY(tarnel::test::clickItem(main, findItem(page->property("input").value<QQuickItem*>(), "startButton")));
        QVERIFY(tarnel::test::waitForChartPanel(page));
        auto* panelBar = findItem(page->property("panel").value<QQuickItem*>(), "schoolBar");
        QVERIFY(panelBar);
        QVERIFY(tarnel::test::clickItem(main, findItem(panelBar, "compareButton")));
        auto* panelView = panelBar->findChild<QObject*>("schoolComparisonView");
        QTRY_VERIFY(panelView->property("opened").toBool());
        auto* comparison = panelView->property("comparison").value<SchoolComparison*>();
        comparison->setKeyIndex(static_cast<int>(comparison->keyNames().size()) - 1);  // every key
        // The board on the page is the left side: its pillars as the chart shows them.
        auto* chart = page->property("session").value<QimenCreate*>();
        QVERIFY(chart);
        // The expected board is built directly from the session's moment and choices, without the
        // view or its model, so that both are checked against an independent result.
        const auto board = tarnel::qimen::buildQimenBoard(
            chart->chartMoment(), tarnel::calendar::ChineseCalendar::instance(), chart->school());
        QList<Cell> drawn;
        collectCells(panelView->property("contentItem").value<QQuickItem*>(), drawn);
        QVERIFY(!drawn.isEmpty());
        // Cells are collected in tree order, so the first is the one at the top of the left side,
        // where the pillars stand.
        QCOMPARE(drawn.first().text, QString::fromStdString(board.pillarsText()));
        for (const Cell& c : drawn) QVERIFY2(c.highlighted == (c.leftText != c.rightText), qPrintable(where(c)));
        if (!tarnel::test::screenshotDir().isEmpty()) {
            const QString failure = tarnel::test::saveScreenshot(main, QStringLiteral("compare-qimen-panel-1280x800"));
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        QTest::keyClick(main, Qt::Key_Escape);
        QTRY_VERIFY(!panelView->property("visible").toBool());
        main->close();
    }

    // Drawn at 420, 800 and 1280 wide in both themes when TARNEL_SCREENSHOT_DIR is set.
    void screenshots() {
        // Reports the test as skipped, so a run without images is not mistaken for one that drew
        // them.
        if (tarnel::test::screenshotDir().isEmpty()) QSKIP("TARNEL_SCREENSHOT_DIR not set");
        // The theme is shared by the whole program, so the mode is remembered here and put back at
        // the end.
        const int modeBefore = Theme::instance()->mode();
        struct Shot {
            const char* kind;
            CivilDateTime moment;
            const char* key;
        };
        const Shot shots[] = {{"bazi", {2024, 2, 10, 23, 30, 0}, "全部"},
                              {"qimen", {2024, 2, 10, 8, 0, 0}, "阳遁八神"},
                              {"liuyao", {2024, 2, 10, 8, 0, 0}, "伏神"}};
        // Two themes, three widths and three charts give 18 images. The width is set outside the
        // inner loop, since the view has to have its size before it is opened.
        for (const int mode : {1, 2}) {
            Theme::instance()->setOverride(mode);
            for (const int width : {420, 800, 1280}) {
                setWindowWidth(width);
                for (const Shot& s : shots) {
                    setChart(s.kind, s.moment);
                    openView(s.kind);
                    chooseKey(s.kind, s.key);
                    maybeShoot(s.kind);
                    closeView(s.kind);
                }
            }
        }
        Theme::instance()->update(modeBefore);
        setWindowWidth(1280);
    }

    // Runs after the last test, so a QML warning raised anywhere in the run fails here and not in
    // the test that caused it.
    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN_ACCESSIBLE(SchoolComparisonTest)

#include "tst_school_comparison.moc"
