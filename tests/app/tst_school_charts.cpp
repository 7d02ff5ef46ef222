// A chart keeps the school choices it was saved with. Through the main
// window's QML items: choose 勾陈/朱雀 for a yang escape on "排盘流派", cast a
// Qimen chart (its board and its chip follow the choice), save it, switch the
// setting back; the reopened record still shows its own choices, a new chart
// the default ones, and saving the reopened record again keeps them. The
// creation states of the other two kinds are checked the same way below the
// window: what a new chart is saved with, what a reopened one is drawn under.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

#include "app_setup.h"
#include "bazi_create.h"
#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/qimen/qimen_board.h"
#include "liuyao_list.h"
#include "qimen_create.h"
#include "qimen_list.h"
#include "record_maps.h"
#include "school_settings.h"
#include "ui_test_support.h"
#include "viewmodels/bazi_panel_model.h"
#include "viewmodels/liuyao_create.h"
#include "viewmodels/liuyao_panel_model.h"

using tarnel::test::findItem;
using tarnel::test::objectProperty;
namespace school = tarnel::school;

#define CLICK(item) QVERIFY2(click(item), "cannot click " #item)

Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

/// A moment of a yang escape (before 夏至): the eight gods differ between the two schools.
const tarnel::CivilDateTime kMoment{2024, 3, 1, 10, 0, 0};

/// The god of each palace 1..9 on the board of kMoment under a School.
QStringList godsUnder(const school::School& choices) {
    const auto board = tarnel::qimen::buildQimenBoard(kMoment, tarnel::calendar::ChineseCalendar::instance(), choices);
    QStringList gods;
    for (int palace = 1; palace <= 9; ++palace) gods << QString::fromStdString(board.cell(palace).god.value_or(""));
    return gods;
}

}  // namespace

class SchoolChartsTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    /// The gods the panel's board shows, palace 1..9.
    QStringList panelGods(QQuickItem* panel) const {
        QStringList gods;
        for (int palace = 1; palace <= 9; ++palace) {
            auto* cell = findItem(panel, QStringLiteral("palace%1").arg(palace));
            auto* god = cell ? findItem(cell, "god") : nullptr;
            gods << (god ? god->property("text").toString() : QStringLiteral("<none>"));
        }
        return gods;
    }

    /// On "排盘流派": taps the given choice of a key, then goes back.
    void chooseOnSchoolPage(const QString& key, int index) {
        QQmlExpression push(engine_->rootContext(), window_,
                            "stackView.push(\"qrc:/Tarnel/qml/pages/SchoolPage.qml\")");
        push.evaluate();
        QVERIFY2(!push.hasError(), qPrintable(push.error().toString()));
        QQuickItem* page = nullptr;
        QTRY_VERIFY((page = findItem(root(), "schoolPage")) != nullptr);
        auto* row = findItem(page, "schoolKey_" + key);
        QVERIFY(row);
        // Scrolled into view first: the keys of every kind make a list taller
        // than the window.
        auto* scroller = findItem(page, "schoolScroller");
        QVERIFY(scroller);
        auto* content = scroller->property("contentItem").value<QQuickItem*>();
        QVERIFY(content);
        const qreal top = row->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height());
        scroller->setProperty("contentY", std::clamp(top - 16, 0.0, most));
        auto* segment = findItem(findItem(row, "choices"), "segment" + QString::number(index));
        CLICK(segment);
        QTRY_VERIFY(segment->property("selected").toBool());
        QQmlExpression pop(engine_->rootContext(), window_, "stackView.pop()");
        pop.evaluate();
        QVERIFY2(!pop.hasError(), qPrintable(pop.error().toString()));
        QTRY_COMPARE(depth(), 1);
    }

private slots:
    void initTestCase() {
        QVERIFY(loadWindow(1000, 1400));
        objectProperty(window_, "navigation")->setProperty("currentIndex", 2);
        QTRY_VERIFY(findItem(root(), "page2"));
        QVERIFY(SchoolSettings::instance()->isDefault());
    }

    void aQimenChartKeepsItsOwnChoices() {
        const QStringList defaultGods = godsUnder({});
        school::School gouchen;
        gouchen.gods = school::QimenGods::gouchen;
        const QStringList gouchenGods = godsUnder(gouchen);
        QVERIFY2(defaultGods != gouchenGods, "the moment must be one where the schools differ");

        chooseOnSchoolPage("qimen.gods", 1);
        QCOMPARE(SchoolSettings::instance()->school().gods, school::QimenGods::gouchen);

        // A new chart is drawn under the new choice and says so.
        CLICK(findItem(root(), "addButton"));
        QTRY_COMPARE(depth(), 2);
        QQuickItem* page = currentPage();
        session<QimenCreate>()->setDate(kMoment);
        CLICK(findItem(page->property("input").value<QQuickItem*>(), "startButton"));
        QVERIFY(waitForPanel(page));
        QQuickItem* panel = panelOf(page);
        QCOMPARE(panelGods(panel), gouchenGods);
        auto* chip = findItem(panel, "schoolChip");
        QVERIFY(chip);
        QCOMPARE(chip->property("text").toString(), QStringLiteral("自定义流派"));
        // A tap lists what differs.
        CLICK(chip);
        QObject* popup = nullptr;
        QTRY_VERIFY((popup = chip->findChild<QObject*>("schoolDifferences")) && popup->property("opened").toBool());
        QCOMPARE(findItem(panel, "schoolBar")->property("differences").toStringList(),
                 QStringList{QStringLiteral("阳遁八神：勾陈朱雀")});
        QMetaObject::invokeMethod(popup, "close");
        QTRY_VERIFY(!popup->property("visible").toBool());

        session<QimenCreate>()->setQuestion("school");
        CLICK(findItem(panel, "saveButton"));
        QTRY_COMPARE(depth(), 1);
        auto* list = QimenList::instance();
        QTRY_COMPARE(list->count(), 1);
        const qint64 id = list->idAt(0);
        QCOMPARE(school::fromJsonText(list->record(id)->school()).gods, school::QimenGods::gouchen);

        // The setting back to the default: the stored chart keeps its own.
        chooseOnSchoolPage("qimen.gods", 0);
        QVERIFY(SchoolSettings::instance()->isDefault());
        QQuickItem* item = nullptr;
        QTRY_VERIFY((item = firstListItem()) != nullptr);
        CLICK(item);
        QTRY_COMPARE(depth(), 2);
        page = currentPage();
        QVERIFY(waitForPanel(page));
        panel = panelOf(page);
        QTRY_COMPARE(panelGods(panel), gouchenGods);
        QCOMPARE(findItem(panel, "schoolChip")->property("text").toString(), QStringLiteral("自定义流派"));
        // "对比" sets it beside itself under the other gods: those palaces differ.
        auto* bar = findItem(panel, "schoolBar");
        CLICK(findItem(bar, "compareButton"));
        QObject* view = nullptr;
        QTRY_VERIFY((view = bar->findChild<QObject*>("schoolComparisonView")) && view->property("opened").toBool());
        QObject* comparison = objectProperty(view, "comparison");
        const int godsKey = comparison->property("keyNames").toStringList().indexOf(QStringLiteral("阳遁八神"));
        QVERIFY(godsKey >= 0);
        comparison->setProperty("keyIndex", godsKey);
        int differing = 0;
        for (int palace = 0; palace < 9; ++palace) differing += defaultGods[palace] != gouchenGods[palace] ? 1 : 0;
        QTRY_COMPARE(comparison->property("changedCount").toInt(), differing);
        QMetaObject::invokeMethod(view, "close");
        QTRY_VERIFY(!view->property("visible").toBool());
        // Saving it again (a summary typed) keeps its choices.
        session<QimenCreate>()->setSummary("kept");
        CLICK(findItem(panel, "saveButton"));
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(list->record(id)->summary().value_or(""), std::string("kept"));
        QCOMPARE(school::fromJsonText(list->record(id)->school()).gods, school::QimenGods::gouchen);

        // A new chart of the same moment follows the settings again.
        CLICK(findItem(root(), "addButton"));
        QTRY_COMPARE(depth(), 2);
        page = currentPage();
        session<QimenCreate>()->setDate(kMoment);
        CLICK(findItem(page->property("input").value<QQuickItem*>(), "startButton"));
        QVERIFY(waitForPanel(page));
        panel = panelOf(page);
        QCOMPARE(panelGods(panel), defaultGods);
        QCOMPARE(findItem(panel, "schoolChip")->property("text").toString(), QStringLiteral("默认流派"));
        QMetaObject::invokeMethod(page, "close");
        QTRY_COMPARE(depth(), 1);
    }

    // A new chart that is on screen while the settings change follows them; a
    // reopened one does not.
    void anUnsavedChartFollowsTheSettings() {
        // A session as a page makes it: over the app's list and settings.
        QimenCreate page;
        QimenCreate* create = &page;
        QSignalSpy changed(create, &QimenCreate::schoolChanged);
        QVERIFY(SchoolSettings::instance()->setChoice("qimen.ju", "zhirun"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(create->school().ju, school::QimenJu::zhirun);
        // Only the kind's own keys count.
        QVERIFY(SchoolSettings::instance()->setChoice("bazi.shishen", "derived"));
        QCOMPARE(create->school().shishen, school::ShiShenRule::table);

        auto* list = QimenList::instance();
        QVERIFY(create->open(list->idAt(0)));
        QCOMPARE(create->school().gods, school::QimenGods::gouchen);
        QCOMPARE(create->school().ju, school::QimenJu::chaibu);
        changed.clear();
        QVERIFY(SchoolSettings::instance()->resetAll());
        QCOMPARE(changed.count(), 0);
    }

    // The Four Pillars state: a new chart is saved with its choices and with the
    // pillars of its own day boundary; a reopened one is drawn under its own.
    void aFourPillarsChartIsSavedWithItsChoices() {
        BaziCreate create(BaziCreate::Clock{});
        school::School late;
        late.zishi = school::DayBoundary::at0000;
        late.shishen = school::ShiShenRule::derived;
        create.setSchoolSource([&late] { return late; });
        // (A winter birth: a summer one of 1986–1991 reads 北京时间's daylight
        // saving, an hour earlier, before any pillar.)
        const tarnel::CivilDateTime birth{1990, 11, 17, 23, 30, 0};
        create.setDate(birth);
        const auto& calendar = tarnel::calendar::ChineseCalendar::instance();
        const auto saved = create.recordForSave();
        QCOMPARE(school::fromJsonText(saved.school()), late);
        QCOMPARE(saved.siZhu().value_or(""), tarnel::bazi::siZhuOf(birth, calendar, school::DayBoundary::at0000));
        QVERIFY(tarnel::bazi::siZhuOf(birth, calendar, school::DayBoundary::at0000) !=
                tarnel::bazi::siZhuOf(birth, calendar));

        BaziPanelModel panel;
        panel.setSource(&create);
        QVERIFY(panel.schoolCustom());
        QCOMPARE(panel.schoolDifferences().size(), 2);

        // Reopened under other settings: still its own.
        create.setSchoolSource({});
        QVERIFY(!panel.schoolCustom());
        create.load(saved.withId(7));
        QCOMPARE(create.school(), late);
        QVERIFY(panel.schoolCustom());
        // The day column of the table: the day stem of the pillars under 00:00
        // ("年 月 日 时", three bytes a character).
        QCOMPARE(
            QString::fromStdString(panel.content()->table.stems[2]),
            QString::fromStdString(tarnel::bazi::siZhuOf(birth, calendar, school::DayBoundary::at0000).substr(14, 3)));
        QCOMPARE(create.recordForSave().school(), saved.school());
    }

    // The six-line state: the same, and a stored text this version cannot read
    // is drawn under the house conventions and kept as it is.
    void aDivinationIsSavedWithItsChoices() {
        // Sessions as a page makes them: they store through the app's list.
        auto* list = LiuyaoList::instance();
        LiuyaoCreate create;
        school::School missing;
        missing.fushen = school::FuShenRule::missing;
        create.setSchoolSource([&missing] { return missing; });
        create.setQuestion("q");
        QVERIFY(create.save());
        QTRY_COMPARE(list->count(), 1);
        tarnel::store::Liuyao saved = *list->record(list->idAt(0));
        QCOMPARE(school::fromJsonText(saved.school()).fushen, school::FuShenRule::missing);

        LiuyaoCreate reopened;
        LiuyaoPanelModel panel;
        panel.setSource(&reopened);
        QVERIFY(reopened.open(saved.id()));
        QCOMPARE(reopened.school().fushen, school::FuShenRule::missing);
        QVERIFY(panel.schoolCustom());

        const auto later = saved.withSchool(R"({"liuyao.later":"x"})");
        reopened.load(later);
        QCOMPARE(reopened.school(), school::School{});
        QVERIFY(!panel.schoolCustom());
        QVERIFY(reopened.save());
        saved = *list->record(later.id());
        QCOMPARE(saved.school(), later.school());
    }

    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

TARNEL_UI_TEST_MAIN(SchoolChartsTest)

#include "tst_school_charts.moc"
