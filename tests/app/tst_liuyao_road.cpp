// The road of one divination through the whole app, headless: the first tab,
// add, cast, read the chart, type a question, save, find it at the top of the
// list, reopen and edit it, then delete it (after a "取消" first) — once with
// month and day pillars typed by hand, once with a picked date and time and
// coins from a scripted source. Clicks and keys go to the real QML items of
// the main window.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <deque>

#include "app_setup.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/liuyao_panel_content.h"
#include "liuyao_list.h"
#include "test_lists.h"
#include "ui_test_support.h"
#include "viewmodels/liuyao_create.h"

using tarnel::test::findInPopup;
using tarnel::test::findItem;
using tarnel::test::objectProperty;
using Y = tarnel::liuyao::YaoType;

// Clicks an item through LiuyaoRoadTest::click and stops the test when it cannot.
#define CLICK(item) QVERIFY2(click(item), "cannot click " #item)

// Drives the main window with simulated clicks and keys and checks each step three ways: what the
// items show, what the page's LiuyaoCreate state holds, and what LiuyaoList has stored. Charts are
// compared cell by cell with buildLiuyaoPanelContent, so the drawing is tested against the core
// and not against a copied table. The tests share one window and the one LiuyaoList instance, and
// Qt Test runs them in the order they are declared. Each test therefore has to end back on the
// list page with no records, because the next one counts from zero.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

/// The coins the road throws: taken from the front, `up` when it runs dry.
std::deque<int>& scriptedCoins() {
    // Function-local static, so the coin source installed on the page can still read it after the
    // test function that filled it has returned.
    static std::deque<int> faces;
    return faces;
}

}  // namespace

// The private slots are the tests, and the functions above them are helpers. Pages are pushed on a
// stack: depth 1 is the list, depth 2 an open divination, so the depth checks tell whether a page
// opened, stayed or closed.
class LiuyaoRoadTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    static LiuyaoCreate* stateOf(QQuickItem* page) { return page->property("divination").value<LiuyaoCreate*>(); }

    /// The panel faded in, and a moment more for it to lay itself out.
    [[nodiscard]] static bool waitForPanel(QQuickItem* page) {
        // The qualified name is needed: this function hides the base one, and an unqualified call
        // would recurse without end.
        if (!MainWindowTest::waitForPanel(page)) return false;
        return tarnel::test::waitForFrame(page->window());
    }

    // A missing item gives "(no name)" instead of a null pointer, so a failed comparison names the
    // item that was not found.
    QString text(QQuickItem* within, const QString& name) {
        auto* item = findItem(within, name);
        return item ? item->property("text").toString() : QStringLiteral("(no %1)").arg(name);
    }

    /// The row texts of the chart as drawn: one "spirit|hidden|main|mark|changed" per line, line 6 first.
    QStringList drawnRows(QQuickItem* panel) {
        QStringList rows;
        for (int line = 6; line >= 1; --line) {
            auto* main = findItem(panel, QStringLiteral("main%1").arg(line));
            QString mainText, mark;
            if (main) {
                const auto children = main->childItems();
                mainText = children.value(0)->property("text").toString();
                mark = findItem(main, "worldMark")->property("text").toString();
            }
            // A chart without moving lines has no changed cells. The text then stays empty and the
            // row ends in a bare "|", which has to match an empty `changed` in the core's row.
            QString changed;
            if (auto* cell = findItem(panel, QStringLiteral("changed%1").arg(line)))
                changed = cell->childItems().value(1)->property("text").toString();
            rows << QStringList{text(panel, QStringLiteral("spirit%1").arg(line)),
                                text(panel, QStringLiteral("hidden%1").arg(line)), mainText, mark, changed}
                        .join('|');
        }
        return rows;
    }

    /// The same rows from the core's panel content.
    static QStringList expectedRows(const tarnel::liuyao::LiuyaoPanelContent& content) {
        QStringList rows;
        for (const auto& row : content.rows) {
            rows << QStringList{QString::fromStdString(row.spirit), QString::fromStdString(row.hidden),
                                QString::fromStdString(row.main), QString::fromStdString(row.mark),
                                QString::fromStdString(row.changed)}
                        .join('|');
        }
        return rows;
    }

    // Expects the list page to be showing with the record to delete as its first item. A failed
    // check returns from this helper alone, so the calling test carries on to its next statement.
    void deleteOpened(LiuyaoList* list, int countBefore) {
        QQuickItem* item = nullptr;
        // The assignment sits inside the retried expression, so the item is looked up again on
        // every attempt and `item` ends up as the one that was found.
        QTRY_VERIFY((item = firstListItem()) != nullptr);
        CLICK(item);
        QTRY_COMPARE(depth(), 2);
        QVERIFY(waitForPanel(currentPage()));
        QVERIFY(deleteOpenRecord(list, countBefore, [](QObject* dialog) {
            QCOMPARE(findInPopup(dialog, "confirmText")->property("text").toString(), QStringLiteral("确定要删除吗？"));
            QCOMPARE(dialog->property("title").toString(), QStringLiteral("提醒"));
        }));
    }

private slots:
    void initTestCase() {
        QVERIFY(loadWindow(1000, 1400));
        // Selects the first tab explicitly, so the tests do not depend on which tab the window
        // opens with.
        objectProperty(window_, "navigation")->setProperty("currentIndex", 0);
        QTRY_VERIFY(findItem(root(), "page0"));
    }

    void theEmptyStateOpensANewDivination() {
        auto* list = LiuyaoList::instance();
        QTRY_VERIFY(list->ready());
        QCOMPARE(list->count(), 0);
        auto* empty = findItem(root(), "emptyState");
        QVERIFY(empty);
        CLICK(findItem(empty, "emptyTapArea"));  // its own button, not the blank around it
        QTRY_COMPARE(depth(), 2);
        QQuickItem* page = currentPage();
        QCOMPARE(page->objectName(), QStringLiteral("liuyaoPage"));
        QVERIFY(!page->property("editing").toBool());
        QVERIFY(inputOf(page));
        QVERIFY(!findItem(page, "deleteButton"));
        // Closes through the page's own QML function; nothing has been entered, and the list must
        // be back at depth 1 for the next test.
        QMetaObject::invokeMethod(page, "close");
        QTRY_COMPARE(depth(), 1);
    }

    void pillarsTypedAndLinesByHand() {
        auto* list = LiuyaoList::instance();
        CLICK(findItem(root(), "addButton"));
        QTRY_COMPARE(depth(), 2);
        QQuickItem* page = currentPage();
        LiuyaoCreate* state = stateOf(page);
        QQuickItem* input = inputOf(page);
        QVERIFY(state && input);

        // "干支", then the month and the day typed, the day through its suggestion list.
        CLICK(findItem(findItem(input, "timeModeSelector"), "segment1"));
        QVERIFY(state->pillarMode());
        CLICK(findItem(findItem(input, "monthField"), "field"));
        type(QStringLiteral("寅"));
        CLICK(findItem(findItem(input, "dayField"), "field"));
        type(QStringLiteral("甲"));
        QObject* suggestions = findItem(input, "dayField")->property("suggestionList").value<QObject*>();
        // Checked between the two characters: the list has to open on "甲" alone, and "子" must
        // still reach the field while the list is open, which the "甲子" below confirms.
        QTRY_VERIFY(suggestions->property("opened").toBool());
        QCOMPARE(state->daySuggestions().first(), QStringLiteral("甲子"));
        type(QStringLiteral("子"));
        QCOMPARE(state->monthText(), QStringLiteral("寅"));
        QCOMPARE(state->dayText(), QStringLiteral("甲子"));

        // The digit field: only 0–3, first digit = line 1; a tap rewrites it.
        auto* digits = findItem(input, "digitField");
        CLICK(digits);
        // "a" and "5" are dropped one by one and the rest is kept, so "01a52" leaves "012".
        type(QStringLiteral("01a52"));
        QCOMPARE(digits->property("text").toString(), QStringLiteral("012"));
        QCOMPARE(state->yaoList()[5], Y::laoyin);
        QCOMPARE(state->yaoList()[4], Y::shaoyang);
        QCOMPARE(state->yaoList()[3], Y::shaoyin);
        CLICK(findItem(input, "yao0"));  // the top line: 少阴 → 少阳
        QCOMPARE(digits->property("text").toString(), QStringLiteral("012221"));

        CLICK(findItem(input, "startButton"));
        QVERIFY(waitForPanel(page));
        QQuickItem* panel = panelOf(page);
        QVERIFY(findItem(panel, "backButton"));
        QCOMPARE(text(panel, "dateLine"), QStringLiteral("寅月甲子日"));
        QCOMPARE(text(panel, "monthDayCell"), QStringLiteral("[寅月  甲子日]"));
        // 甲子 opens a run of ten days whose branches go from 子 to 酉; the two branches left over, 戌
        // and 亥, are the void ones.
        QCOMPARE(text(panel, "voidCell"), QStringLiteral("[旬空：戌亥]"));
        QCOMPARE(text(panel, "spirit1"), QStringLiteral("青龙"));
        QCOMPARE(text(panel, "spirit6"), QStringLiteral("玄武"));

        // Every cell against the core's content; 世 and 应 on the catalogue's lines.
        const auto content = tarnel::liuyao::buildLiuyaoPanelContent(state->yaoList(), state->timeInput(),
                                                                     tarnel::liuyao::GuaRepository::instance(),
                                                                     tarnel::calendar::ChineseCalendar::instance());
        QCOMPARE(drawnRows(panel), expectedRows(content));
        // The two checks below read through `main`, so it has to be there first.
        QVERIFY(content.chart.main);
        // `s` and `y` count lines from the bottom while the rows start at the top, hence 6 - s.
        // Field 3 of the joined row is the mark.
        QCOMPARE(drawnRows(panel).at(6 - content.chart.main->s).section('|', 3, 3), QStringLiteral("世"));
        QCOMPARE(drawnRows(panel).at(6 - content.chart.main->y).section('|', 3, 3), QStringLiteral("应"));
        QVERIFY(findItem(panel, "changed1"));  // line 1 moves

        // "返回" keeps the lines and the time; the casting mode is "手工" with an empty field.
        CLICK(findItem(panel, "backButton"));
        QTRY_VERIFY(inputOf(page) && inputOf(page)->isVisible());
        // Waits for the fade to end, so that the clicks that follow go to a fully shown input
        // area.
        QTRY_COMPARE(findItem(page, "inputLoader")->opacity(), 1.0);
        // Fetched anew, as is the panel below, so the test does not lean on pointers taken before
        // the areas were switched.
        input = inputOf(page);
        QCOMPARE(findItem(input, "digitField")->property("text").toString(), QString());
        QCOMPARE(findItem(findItem(input, "dayField"), "field")->property("text").toString(), QStringLiteral("甲子"));
        QCOMPARE(state->yaoList()[5], Y::laoyin);
        CLICK(findItem(input, "startButton"));
        QVERIFY(waitForPanel(page));
        panel = panelOf(page);

        // Saving needs a question.
        CLICK(findItem(panel, "saveButton"));
        // The refused save must leave the page open with the reason beside the question, so the
        // same page can be completed and saved next.
        QCOMPARE(text(panel, "questionError"), QStringLiteral("卦题不能为空"));
        QCOMPARE(depth(), 2);
        CLICK(findItem(panel, "questionField"));
        type(QStringLiteral("问行"));
        CLICK(findItem(panel, "tagField"));
        // The comma and the trailing space act as separators: the result is the two tags "a" and
        // "b", with neither character left in them.
        type(QStringLiteral("a,b "));
        QCOMPARE(findItem(panel, "tagField")->property("tags").toStringList(), (QStringList{"a", "b"}));
        CLICK(findItem(panel, "saveButton"));
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(list->count(), 1);
        QTRY_COMPARE(findItem(root(), "searchField")->property("label").toString(),
                     QStringLiteral("搜索(共 1 条记录)"));
        QQuickItem* item = nullptr;
        QTRY_VERIFY((item = firstListItem()) != nullptr);
        const QString title =
            QStringLiteral("寅月甲子日，%1之%2")
                .arg(QString::fromStdString(content.chart.main->n), QString::fromStdString(content.chart.changed->n));
        QTRY_COMPARE(findItem(item, "titleText")->property("text").toString(), title);
        // Kept to show later that saving the reopened record updates it: the count must stay 1 and
        // the id the same.
        const qint64 id = list->idAt(0);
        const auto stored = list->record(id);
        QVERIFY(stored.has_value());
        // Typed pillars are stored as month branch, hyphen, day pillar, and the record then
        // carries no date. The picked-date test checks the opposite case.
        QCOMPARE(stored->ganZhiDate().value_or("(none)"), std::string("寅-甲子"));
        QVERIFY(!stored->date());
        QCOMPARE(stored->question(), std::string("问行"));
        QCOMPARE(stored->tags().value_or(std::vector<std::string>{}), (std::vector<std::string>{"a", "b"}));

        // Reopen: the chart at once, no "返回"; edit the summary and save the same record.
        CLICK(item);
        QTRY_COMPARE(depth(), 2);
        page = currentPage();
        QVERIFY(page->property("editing").toBool());
        QVERIFY(waitForPanel(page));
        panel = panelOf(page);
        QVERIFY(!findItem(panel, "backButton"));
        QVERIFY(findItem(page, "deleteButton"));
        QCOMPARE(text(panel, "questionField"), QStringLiteral("问行"));
        QCOMPARE(text(panel, "dateLine"), QStringLiteral("寅月甲子日"));
        // `content` was built before saving, so equality here shows that the stored record gives
        // back the same chart.
        QCOMPARE(drawnRows(panel), expectedRows(content));
        CLICK(findItem(panel, "summaryField"));
        type(QStringLiteral("ok"));
        CLICK(findItem(panel, "saveButton"));
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(list->count(), 1);
        QCOMPARE(list->idAt(0), id);
        const auto edited = list->record(id);
        QVERIFY(edited.has_value());
        QCOMPARE(edited->summary().value_or(""), std::string("ok"));
        // The edit may touch the summary but not the creation time, the lines or the pillars.
        QCOMPARE(edited->createdAt(), stored->createdAt());
        QCOMPARE(edited->yaoList(), stored->yaoList());
        QCOMPARE(edited->ganZhiDate(), stored->ganZhiDate());

        deleteOpened(list, 1);
        QTRY_COMPARE(findItem(root(), "searchField")->property("label").toString(),
                     QStringLiteral("搜索(共 0 条记录)"));
    }

    void pickedDateAndCoinsWithoutMovingLines() {
        auto* list = LiuyaoList::instance();
        CLICK(findItem(root(), "addButton"));
        QTRY_COMPARE(depth(), 2);
        QQuickItem* page = currentPage();
        LiuyaoCreate* state = stateOf(page);
        QQuickItem* input = inputOf(page);

        // 31 December 1999 through the date picker, 23:30 through the time picker.
        QVERIFY(pickMoment(tarnel::CivilDateTime{1999, 12, 31, 23, 30, 0}));
        QCOMPARE(findItem(input, "dateButton")->property("text").toString(), QStringLiteral("1999-12-31"));
        QCOMPARE(findItem(input, "timeButton")->property("text").toString(), QStringLiteral("23:30"));

        // Coins: six throws of one or two `down` faces, so no line moves.
        CLICK(findItem(findItem(input, "castModeSelector"), "segment1"));
        // The coin control is reached through a property that is filled after the mode switch, so
        // it is awaited before use.
        QTRY_VERIFY(inputOf(page)->property("coinControl").value<QQuickItem*>());
        auto* coins = inputOf(page)->property("coinControl").value<QQuickItem*>();
        // Six throws of three coins, 1 being a `down` face: the throws hold 1, 2, 1, 2, 1 and 2 of
        // them. Three equal faces would make a moving line, and no throw here has them.
        scriptedCoins() = {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1};
        state->setCoinSource([] {
            auto& faces = scriptedCoins();
            if (faces.empty()) return 0;
            const int face = faces.front();
            faces.pop_front();
            return face;
        });
        auto* button = findItem(coins, "coinButton");
        QCOMPARE(button->property("text").toString(), QStringLiteral("点击开始第1次摇卦"));
        // Each throw takes two clicks on the same button, one to start the coins and one to stop
        // them.
        for (int i = 0; i < 6; ++i) {
            CLICK(button);
            QCOMPARE(button->property("text").toString(), QStringLiteral("停止"));
            // The coins turn while spinning: at least one more turn before the stop.
            const int ticks = coins->property("spinTicks").toInt();
            // Compared with the count read just before, so a count left over from an earlier throw
            // cannot satisfy the check.
            QTRY_VERIFY(coins->property("spinTicks").toInt() > ticks);
            if (i == 0) QVERIFY(coins->property("spinTicks").toInt() >= 1);
            CLICK(button);
            QCOMPARE(findItem(input, QStringLiteral("yao%1").arg(5 - i))->property("kind").toInt(),
                     int(state->yaoList()[static_cast<std::size_t>(5 - i)]));
        }
        QCOMPARE(button->property("text").toString(), QStringLiteral("重新摇卦"));
        // An empty queue shows that all eighteen scripted faces were drawn, so the lines come from
        // the script and not from another source.
        QTRY_VERIFY(scriptedCoins().empty());
        // The coins settle on the last throw's faces: down, up, down.
        QObject* settle = coins->findChild<QObject*>(QStringLiteral("settleTimer"));
        QVERIFY(settle);
        // The faces are read once this timer has stopped, since before that the coins may not yet
        // show the last throw.
        QTRY_VERIFY(!settle->property("running").toBool());
        QCOMPARE(findItem(coins, "coin0")->property("flipped").toBool(), true);
        QCOMPARE(findItem(coins, "coin1")->property("flipped").toBool(), false);
        QCOMPARE(findItem(coins, "coin2")->property("flipped").toBool(), true);
        for (const auto kind : state->yaoList()) QVERIFY(kind == Y::shaoyin || kind == Y::shaoyang);

        CLICK(findItem(input, "startButton"));
        QVERIFY(waitForPanel(page));
        QQuickItem* panel = panelOf(page);
        const tarnel::CivilDateTime moment{1999, 12, 31, 23, 30, 0};
        // Built from the literal moment instead of the state's time input, so a wrong value from
        // the pickers would show up as a different chart.
        const auto content = tarnel::liuyao::buildLiuyaoPanelContent(state->yaoList(), {moment, "", ""},
                                                                     tarnel::liuyao::GuaRepository::instance(),
                                                                     tarnel::calendar::ChineseCalendar::instance());
        QCOMPARE(text(panel, "dateLine"), QString::fromStdString(content.dateLine));
        // A fixed anchor beside the comparison with the core: 31 December 1999 was a Friday and
        // still belongs to the 己卯 year. The pillars after it are covered by the full comparison
        // above.
        QVERIFY(text(panel, "dateLine").startsWith(QStringLiteral("1999-12-31 23:30  星期五  己卯年 ")));
        QCOMPARE(drawnRows(panel), expectedRows(content));
        QVERIFY(!findItem(panel, "changed1"));  // no changed column
        QVERIFY(objectProperty(panel, "model")->property("changedNameParts").toStringList().isEmpty());
        // The arrow item exists on every line and is merely transparent when the line rests, so
        // its opacity is checked and not its absence.
        for (int line = 1; line <= 6; ++line)  // no moving marks
            QCOMPARE(findItem(findItem(panel, QStringLiteral("main%1").arg(line)), "movingArrow")->opacity(), 0.0);

        CLICK(findItem(panel, "questionField"));
        type(QStringLiteral("q"));
        CLICK(findItem(panel, "saveButton"));
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(list->count(), 1);
        const auto stored = list->record(list->idAt(0));
        QVERIFY(stored.has_value());
        QCOMPARE(stored->date().value(), moment);
        QVERIFY(!stored->ganZhiDate());
        // With no moving line there is no changed hexagram to store.
        QVERIFY(!stored->bianGua());
        deleteOpened(list, 1);
    }

    void aFailedWriteKeepsThePage() {
        // The list refuses the write: the page stays with what was typed and says why.
        CLICK(findItem(root(), "addButton"));
        QTRY_COMPARE(depth(), 2);
        QQuickItem* page = currentPage();
        // A local object that the page points to from the next statement on, so the page has to be
        // left before this function ends.
        tarnel::test::TestLists broken(tarnel::test::TestLists::State::broken);
        stateOf(page)->setList(&broken.liuyao);
        // Nothing is entered first: the lines and the time a new page starts with are enough for a
        // chart.
        CLICK(findItem(inputOf(page), "startButton"));
        QVERIFY(waitForPanel(page));
        QQuickItem* panel = panelOf(page);
        CLICK(findItem(panel, "questionField"));
        type(QStringLiteral("keep"));
        CLICK(findItem(panel, "saveButton"));
        // The message is awaited first; the depth and the question text checked after it then
        // describe the page once the write has failed.
        QTRY_VERIFY(!objectProperty(page, "messageBar")->property("text").toString().isEmpty());
        QCOMPARE(depth(), 2);
        QCOMPARE(text(panel, "questionField"), QStringLiteral("keep"));
        QVERIFY(!objectProperty(page, "messageBar")->property("text").toString().isEmpty());
        QVERIFY(leavePage());
        QTRY_COMPARE(depth(), 1);
        // The application's own list must not have received the record that the broken list
        // refused.
        QCOMPARE(LiuyaoList::instance()->count(), 0);
    }

    // Runs after the last test, so a QML warning raised at any point along the road fails the run
    // even if every other check passed.
    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
TARNEL_UI_TEST_MAIN(LiuyaoRoadTest)

#include "tst_liuyao_road.moc"
