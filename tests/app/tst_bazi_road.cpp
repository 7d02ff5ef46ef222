// The road of one birth chart through the whole app, headless: the Four Pillars
// tab, add, a name, true solar time with a birthplace turned up in the region
// picker, a moment on the date-time picker's wheels, "开始排盘", the panel
// checked cell by cell against `tarnel-cli bazi --json` for the same input,
// save, reopen (no "返回"), a new date chosen in lunar mode, save again (same
// id, new pillars text, lunar flag), delete after a "取消" first. Then the input
// screen's edge cases on the real items. Clicks go to the real QML items.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "app_setup.h"
#include "bazi_create.h"
#include "bazi_list.h"
#include "cli/cli_registry.h"
#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/common/random_date.h"
#include "core/region/region_search.h"
#include "ui_test_support.h"

using tarnel::test::findInPopup;
using tarnel::test::findItem;
using tarnel::test::objectProperty;

// Clicks an item through BaziRoadTest::click and stops the test when it cannot.
#define CLICK(item) QVERIFY2(click(item), "cannot click " #item)

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

nlohmann::json cliJson(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int code = tarnel::cli::runCli(args, in, out, err);
    if (code != 0) qWarning("tarnel-cli failed: %s", err.str().c_str());
    return nlohmann::json::parse(out.str());
}

QString text(QQuickItem* item) { return item ? item->property("text").toString() : QStringLiteral("(missing)"); }

}  // namespace

class BaziRoadTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    /// Clicks once the page stack and the birthplace fold are at rest: the
    /// rows fold in and out over 300 ms behind a clip, and a click lands where
    /// a row will be only once the fold has stopped.
    [[nodiscard]] bool click(QQuickItem* item) override {
        return tarnel::test::clickItem(window_, item, [this] { return tarnel::test::birthplaceAtRest(root()); });
    }

    /// Replaces a field's text by `text` in one edit, as a paste does.
    [[nodiscard]] bool clearAndPaste(QQuickItem* field, const QString& text) {
        if (!click(field)) return false;
        QTest::keySequence(window_, QKeySequence::SelectAll);
        QTest::keyClick(window_, Qt::Key_Backspace);
        QTest::sendKeyEvent(QTest::Click, window_, Qt::Key_unknown, text, Qt::NoModifier);
        return true;
    }

    /// Turns a picker wheel to a row, as a flick would.
    void turn(QObject* popup, const char* wheel, int index) {
        auto* w = findInPopup(popup, wheel);
        QVERIFY2(w, wheel);
        w->setProperty("currentIndex", index);
    }
    int rowOf(QObject* popup, const char* wheel, const QString& label) {
        auto* w = findInPopup(popup, wheel);
        return w ? w->property("model").toStringList().indexOf(label) : -1;
    }

    void openNewChart() {
        CLICK(findItem(root(), "addButton"));
        QTRY_COMPARE(depth(), 2);
        QCOMPARE(currentPage()->objectName(), QStringLiteral("baziPage"));
        QTRY_VERIFY(inputOf(currentPage()) != nullptr);
    }

    void closePage() { QVERIFY(leavePage()); }

private slots:
    void initTestCase() {
        QVERIFY(loadWindow(1000, 1400));
        objectProperty(window_, "navigation")->setProperty("currentIndex", 1);
        QTRY_VERIFY(findItem(root(), "page1") != nullptr);
    }

    void theRoadOfOneChart() {
        auto* list = BaziList::instance();
        QTRY_VERIFY(list->ready());
        QCOMPARE(list->count(), 0);
        openNewChart();
        QQuickItem* page = currentPage();
        QQuickItem* input = inputOf(page);
        QVERIFY(!page->property("editing").toBool());
        QVERIFY(!findItem(page, "deleteButton"));

        CLICK(findItem(input, "nameField"));
        type(QStringLiteral("张三"));
        QCOMPARE(session<BaziCreate>()->name(), QStringLiteral("张三"));
        CLICK(findItem(findItem(input, "genderSelector"), "segment1"));
        QCOMPARE(session<BaziCreate>()->gender(), 0);

        // True solar time with a birthplace from the region picker.
        QVERIFY(!findItem(input, "regionButton"));
        CLICK(findItem(input, "solarSwitch"));
        QTRY_VERIFY(findItem(input, "regionButton") != nullptr);
        QCOMPARE(text(findItem(input, "regionButton")), QStringLiteral("点击选择"));
        CLICK(findItem(input, "regionButton"));
        QObject* regions = input->property("regionPicker").value<QObject*>();
        QTRY_VERIFY(regions->property("opened").toBool());
        QCOMPARE(regions->property("height").toReal(), 400.0);
        QCOMPARE(findInPopup(regions, "areaWheel")->property("model").toStringList().value(0),
                 QStringLiteral("东城区"));
        turn(regions, "provinceWheel", rowOf(regions, "provinceWheel", "广东省"));
        turn(regions, "cityWheel", rowOf(regions, "cityWheel", "广州市"));
        turn(regions, "areaWheel", rowOf(regions, "areaWheel", "天河区"));
        CLICK(findInPopup(regions, "confirmButton"));
        QTRY_VERIFY(!regions->property("visible").toBool());
        // The birthplace reads as province, city and area.
        QTRY_COMPARE(text(findItem(input, "regionButton")), QStringLiteral("广东省 广州市 天河区"));
        const auto guangzhou = tarnel::region::getRegionLongitude("天河区", std::string_view("广州市"));
        QVERIFY(guangzhou.has_value());
        QCOMPARE(session<BaziCreate>()->longitude(), *guangzhou);
        // The next opening starts at the area just chosen.
        CLICK(findItem(input, "regionButton"));
        QTRY_VERIFY(regions->property("opened").toBool());
        QCOMPARE(regions->property("model").value<QObject*>()->property("areaName").toString(),
                 QStringLiteral("天河区"));
        CLICK(findInPopup(regions, "cancelButton"));
        QTRY_VERIFY(!regions->property("visible").toBool());

        // 1990-06-15 12:30 on the Gregorian wheels.
        QVERIFY(pickMoment(tarnel::CivilDateTime{1990, 6, 15, 12, 30, 0}));
        QCOMPARE(text(findItem(input, "dateButton")), QStringLiteral("1990-06-15 12:30"));
        QVERIFY(!findItem(input, "lunarRow"));

        CLICK(findItem(input, "startButton"));
        QVERIFY(waitForPanel(page));
        QQuickItem* panel = panelOf(page);
        QVERIFY(findItem(panel, "backButton"));

        // Every cell against the command line for the same birth.
        const int year = tarnel::localNow().year;
        const auto cli = cliJson({"bazi", "--date", "1990-06-15 12:30", "--gender", "女", "--city", "广州市", "--area",
                                  "天河区", "--year", std::to_string(year), "--json"});
        QCOMPARE(text(findItem(panel, "birthdayText")).toStdString(), cli["birthday"].get<std::string>());
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 4; ++c) {
                QCOMPARE(text(findItem(panel, QStringLiteral("cell%1_%2").arg(r).arg(c))).toStdString(),
                         cli["rows"][r][c].get<std::string>());
            }
        }
        QStringList stars;
        for (int r = 0; auto* row = findItem(panel, QStringLiteral("starRow%1").arg(r)); ++r) {
            for (auto* cell : row->childItems()) {
                if (!cell->property("text").toString().isEmpty()) stars << cell->property("text").toString();
            }
        }
        QCOMPARE(stars.size(), 18);
        for (int i = 0; i < 18; ++i) QCOMPARE(stars[i].toStdString(), cli["stars"][i].get<std::string>());
        QCOMPARE(findItem(panel, "cell0_0")->property("color").value<QColor>(),
                 findItem(panel, "cell0_1")->property("color").value<QColor>());
        QVERIFY(findItem(panel, "cell0_0")->property("color") != findItem(panel, "cell0_2")->property("color"));
        QCOMPARE(text(findItem(panel, "cell0_2")), QStringLiteral("女"));
        // The luck card: its tabs, the cycle list, and one cycle's years.
        const auto& luck = cli["luck"];
        for (std::size_t t = 0; t < luck["tabs"].size(); ++t) {
            QCOMPARE(text(findItem(panel, QStringLiteral("luckTab%1").arg(t))).toStdString(),
                     luck["tabs"][t].get<std::string>());
        }
        auto checkLuckRows = [&](const nlohmann::json& rows) {
            for (std::size_t r = 0; r < rows.size(); ++r) {
                auto* row = findItem(panel, QStringLiteral("luckRow%1").arg(r));
                QVERIFY(row);
                QStringList texts;
                for (auto* cell : row->childItems()) {
                    if (cell->objectName() == QLatin1String("luckText")) texts << cell->property("text").toString();
                }
                QCOMPARE(texts.size(), 4);
                for (int c = 0; c < 4; ++c) QCOMPARE(texts[c].toStdString(), rows[r]["texts"][c].get<std::string>());
            }
            QVERIFY(!findItem(panel, QStringLiteral("luckRow%1").arg(rows.size())));
        };
        checkLuckRows(luck["cycles"]);
        CLICK(findItem(panel, "luckTab3"));
        QTRY_COMPARE(findItem(panel, "luckTabs")->property("currentIndex").toInt(), 3);
        checkLuckRows(luck["years"][2]);

        // Save: the page closes; the list shows the name and the pillars.
        CLICK(findItem(panel, "summaryField"));
        type("ok");
        CLICK(findItem(panel, "saveButton"));
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(list->count(), 1);
        QQuickItem* item = nullptr;
        QTRY_VERIFY((item = firstListItem()) != nullptr);
        QTRY_COMPARE(findItem(item, "siZhuText")->property("text").toString().toStdString(),
                     cli["siZhu"].get<std::string>());
        const qint64 id = list->idAt(0);
        const auto stored = list->record(id);
        QVERIFY(stored.has_value());
        QCOMPARE(stored->date().value(), (tarnel::CivilDateTime{1990, 6, 15, 12, 30, 0}));
        QCOMPARE(stored->region().value_or(""), std::string("广东省 广州市 天河区"));
        QVERIFY(!stored->isLunar());

        // Reopen: the panel at once, no "返回", the delete action.
        CLICK(item);
        QTRY_COMPARE(depth(), 2);
        page = currentPage();
        QVERIFY(page->property("editing").toBool());
        QVERIFY(waitForPanel(page));
        panel = panelOf(page);
        QVERIFY(!findItem(panel, "backButton"));
        QVERIFY(findItem(page, "deleteButton"));
        QCOMPARE(text(findItem(panel, "summaryField")), QStringLiteral("ok"));

        // A new date on the lunar wheels: the picker opens from the birthday line.
        CLICK(findItem(panel, "birthdayLine"));
        QObject* picker = objectProperty(page, "dateTimePicker");
        QTRY_VERIFY(picker->property("opened").toBool());
        CLICK(findItem(findInPopup(picker, "modeSwitch"), "segment1"));
        QTRY_VERIFY(picker->property("model").value<QObject*>()->property("lunar").toBool());
        QCOMPARE(picker->property("model").value<QObject*>()->property("momentText").toString(),
                 QStringLiteral("1990-06-15 12:30"));  // switching keeps the moment
        turn(picker, "yearWheel", rowOf(picker, "yearWheel", "2023年"));
        turn(picker, "monthWheel", rowOf(picker, "monthWheel", "闰二月"));
        turn(picker, "dayWheel", rowOf(picker, "dayWheel", "初一"));
        CLICK(findInPopup(picker, "doneButton"));
        QTRY_VERIFY(!picker->property("visible").toBool());
        QCOMPARE(session<BaziCreate>()->dateText(), QStringLiteral("2023-03-22 12:30"));
        QVERIFY(session<BaziCreate>()->isLunar());
        QTRY_VERIFY(text(findItem(panel, "birthdayText")).startsWith(QStringLiteral("生日：2023-03-22 12:30 兔 ")));
        CLICK(findItem(panel, "saveButton"));
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(list->count(), 1);
        QCOMPARE(list->idAt(0), id);
        const auto edited = list->record(id);
        QVERIFY(edited.has_value());
        QVERIFY(edited->isLunar());
        QCOMPARE(edited->createdAt(), stored->createdAt());
        QCOMPARE(*edited->siZhu(), tarnel::bazi::siZhuOf(tarnel::CivilDateTime{2023, 3, 22, 12, 30, 0},
                                                         tarnel::calendar::ChineseCalendar::instance()));
        QVERIFY(*edited->siZhu() != *stored->siZhu());
        QTRY_VERIFY((item = firstListItem()) != nullptr);
        QTRY_COMPARE(findItem(item, "dateText")->property("text").toString(),
                     QStringLiteral("二〇二三年闰二月初一  12:30"));

        // Delete: "取消" keeps it, "确定" removes it.
        CLICK(item);
        QTRY_COMPARE(depth(), 2);
        QVERIFY(waitForPanel(currentPage()));
        QVERIFY(deleteOpenRecord(list, 1));
    }

    void inputEdgeCases() {
        openNewChart();
        QQuickItem* page = currentPage();
        QQuickItem* input = inputOf(page);
        // A new chart after a stored one starts from the defaults.
        QCOMPARE(text(findItem(input, "nameField")), QString());
        QVERIFY(!session<BaziCreate>()->isSolar());

        CLICK(findItem(input, "startButton"));
        QTRY_COMPARE(text(findItem(input, "nameError")), QStringLiteral("命主不能为空"));
        QVERIFY(!page->property("showResult").toBool());

        CLICK(findItem(input, "nameField"));
        type(QStringLiteral("李四"));
        CLICK(findItem(input, "solarSwitch"));
        QTRY_VERIFY(findItem(input, "placeModeSelector") != nullptr);
        CLICK(findItem(findItem(input, "placeModeSelector"), "segment1"));
        QTRY_VERIFY(findItem(input, "longitudeField") != nullptr);
        QQuickItem* field = findItem(input, "longitudeField");
        struct Row {
            const char* typed;
            const char* kept;
            const char* error;  // after "开始排盘"
        };
        for (const Row& row :
             {Row{"12.3.4", "12.3", ""}, Row{"abc", "", "经度不能为空"}, Row{"181", "181", "经度必须在-180~180之间"},
              Row{"-", "-", "经度必须为数字"}, Row{"180", "180", ""}, Row{"-180", "-180", ""}}) {
            QVERIFY(clearAndPaste(field, QString::fromUtf8(row.typed)));
            QCOMPARE(text(field), QString::fromUtf8(row.kept));
            if (*row.error) {
                CLICK(findItem(input, "startButton"));
                QTRY_COMPARE(text(findItem(input, "longitudeError")), QString::fromUtf8(row.error));
                QVERIFY(!page->property("showResult").toBool());
            }
        }
        QCOMPARE(session<BaziCreate>()->longitude(), -180.0);
        // Turning true solar time off hides the birthplace rows.
        CLICK(findItem(input, "solarSwitch"));
        QTRY_VERIFY(!findItem(input, "longitudeField"));
        QVERIFY(session<BaziCreate>()->hasLongitude());

        // A lunar date shows the lunar row; Gregorian mode hides it again.
        CLICK(findItem(input, "dateButton"));
        QObject* picker = objectProperty(page, "dateTimePicker");
        QTRY_VERIFY(picker->property("opened").toBool());
        CLICK(findItem(findInPopup(picker, "modeSwitch"), "segment1"));
        CLICK(findInPopup(picker, "doneButton"));
        QTRY_VERIFY(!picker->property("visible").toBool());
        QTRY_VERIFY(findItem(input, "lunarRow") != nullptr);
        QCOMPARE(text(findItem(input, "lunarButton")), session<BaziCreate>()->lunarText());
        CLICK(findItem(input, "dateButton"));
        QTRY_VERIFY(picker->property("opened").toBool());
        QVERIFY(picker->property("model").value<QObject*>()->property("lunar").toBool());
        CLICK(findItem(findInPopup(picker, "modeSwitch"), "segment0"));
        CLICK(findInPopup(picker, "doneButton"));
        QTRY_VERIFY(!picker->property("visible").toBool());
        QTRY_VERIFY(!findItem(input, "lunarRow"));

        // The dice: a date within thirty years; then start and back keeps the fields.
        CLICK(findItem(input, "dice"));
        QTRY_VERIFY(session<BaziCreate>()->hasDate());
        CLICK(findItem(input, "startButton"));
        QVERIFY(waitForPanel(page));
        CLICK(findItem(panelOf(page), "backButton"));
        // The input fades back in over 300 ms (the loader is hidden until it starts).
        QTRY_VERIFY(findItem(page, "inputLoader") && findItem(page, "inputLoader")->opacity() == 1.0);
        QCOMPARE(text(findItem(inputOf(page), "nameField")), QStringLiteral("李四"));
        closePage();
    }

    void theEmptyStateStartsANewChartToo() {
        auto* empty = findItem(root(), "emptyState");
        QVERIFY(empty);
        CLICK(findItem(empty, "emptyTapArea"));  // its own button, not the blank around it
        QTRY_COMPARE(depth(), 2);
        QCOMPARE(session<BaziCreate>()->name(), QString());
        QVERIFY(!currentPage()->property("editing").toBool());
        closePage();
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN(BaziRoadTest)

#include "tst_bazi_road.moc"
