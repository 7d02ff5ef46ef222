// The Four Pillars reading beside the chart, without QML: the layout choice
// kept in the preferences (default "简洁"), the professional table and the
// relations as core gives them, the selection of a year of a cycle (which adds
// 大运 and 流年 and lists the year's months) and of a month (its days), and
// what a change of tab or of moment does to the selection.

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include "bazi_create.h"
#include "bazi_panel_model.h"
#include "bazi_reading_model.h"
#include "core/bazi/bazi_flow.h"
#include "core/bazi/bazi_relations.h"
#include "core/calendar/chinese_calendar.h"
#include "database_client.h"
#include "store/preferences.h"
#include "ui_test_support.h"

using tarnel::CivilDateTime;

namespace {

struct FixedClock {
    CivilDateTime at{2025, 6, 1, 10, 0, 0};
    std::function<CivilDateTime()> fn() {
        return [this] { return at; };
    }
};

/// 1990-05-17 10:20, a man: 庚午 辛巳 壬午 乙巳; luck from 1996 (tab 1 is "0岁",
/// 1990–1995; tab 2 the cycle 壬午 1996–2005; tab 4 the cycle 甲申 2016–2025).
struct Chart {
    FixedClock clock;
    BaziCreate state{clock.fn()};
    BaziPanelModel panel;
    BaziReadingModel reading;
    Chart() {
        state.setDate(CivilDateTime{1990, 5, 17, 10, 20, 0});
        panel.setSource(&state);
        reading.setPanel(&panel);
    }
};

QStringList cellsOf(const QVariantList& rows, int row, int column) {
    return rows.value(row).toMap()["cells"].toList().value(column).toStringList();
}

std::optional<std::string> storedLayout() {
    return tarnel::store::Preferences(appDataPaths().preferencesFile).getString(BaziReadingModel::kLayoutKey);
}

}  // namespace

class BaziReadingTest : public QObject {
    Q_OBJECT

private slots:
    void theLayoutIsSimpleUntilChosenAndThenRemembered() {
        QVERIFY(!storedLayout());
        {
            BaziReadingModel fresh;
            QVERIFY(!fresh.professional());
            QCOMPARE(fresh.layoutNames(), (QStringList{"简洁", "专业"}));
            QSignalSpy changed(&fresh, &BaziReadingModel::professionalChanged);
            fresh.setProfessional(true);
            QCOMPARE(changed.count(), 1);
            fresh.setProfessional(true);
            QCOMPARE(changed.count(), 1);
        }
        QCOMPARE(storedLayout().value_or(""), std::string("professional"));
        // A panel opened later starts in the chosen layout, and back.
        BaziReadingModel later;
        QVERIFY(later.professional());
        later.setProfessional(false);
        QCOMPARE(storedLayout().value_or(""), std::string("simple"));
        QVERIFY(!BaziReadingModel().professional());
    }

    void theTableAndRelationsAreCoresForTheChart() {
        Chart c;
        QCOMPARE(c.reading.columns(), (QStringList{"年柱", "月柱", "日柱", "时柱"}));
        QCOMPARE(c.reading.rows().size(), 9);
        QCOMPARE(c.reading.rows().value(0).toMap()["label"].toString(), QStringLiteral("主星"));
        QCOMPARE(cellsOf(c.reading.rows(), 0, 2), QStringList{"元男"});
        QCOMPARE(cellsOf(c.reading.rows(), 3, 1), (QStringList{"丙 正财", "庚 枭神", "戊 七杀"}));
        QCOMPARE(c.reading.relations(), (QStringList{"庚乙合化金（年—时）", "辛乙冲（月—时）", "午午自刑（年—日）"}));
        QCOMPARE(c.reading.luckStart(), QStringLiteral("6年7个月10天起运，1996-12-27 交运"));
        QCOMPARE(c.reading.pillarHeaders(), (QStringList{"年柱", "月柱", "日柱", "时柱"}));
        QCOMPARE(c.reading.yearHeaders().size(), 5);
        // Nothing selected on "大运": no years, no months.
        QVERIFY(c.reading.tabYears().isEmpty());
        QVERIFY(c.reading.yearAges().isEmpty());
        QCOMPARE(c.reading.selectedYear(), 0);
        QVERIFY(c.reading.months().isEmpty());
    }

    void aYearOfACycleAddsItsColumnsRelationsAndMonths() {
        Chart c;
        c.panel.setLuckTab(4);  // 甲申, 2016–2025
        QCOMPARE(c.reading.tabYears().size(), 10);
        QCOMPARE(c.reading.tabYears().front().toInt(), 2016);
        QCOMPARE(c.reading.yearAges().front(), QStringLiteral("26岁"));  // the tab reads "26岁"
        QCOMPARE(c.panel.luckTabs().value(4), QStringLiteral("26岁"));
        // A year outside the tab is ignored.
        c.reading.selectYear(2030);
        QCOMPARE(c.reading.selectedYear(), 0);
        QSignalSpy changed(&c.reading, &BaziReadingModel::readingChanged);
        c.reading.selectYear(2020);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(c.reading.selectedYear(), 2020);
        QCOMPARE(c.reading.columns(), (QStringList{"年柱", "月柱", "日柱", "时柱", "大运", "流年"}));
        QCOMPARE(cellsOf(c.reading.rows(), 1, 4), QStringList{"甲"});
        QCOMPARE(cellsOf(c.reading.rows(), 2, 5), QStringList{"子"});
        // The relations are core's for the chart with 甲申 and 庚子.
        const auto& chart = c.panel.content()->chart;
        QStringList expected;
        for (const auto& r : tarnel::bazi::chartRelations(chart, {}, std::string("甲申"), std::string("庚子"))) {
            expected << QString::fromStdString(r.text());
        }
        QCOMPARE(c.reading.relations(), expected);
        QVERIFY(c.reading.relations().contains(QStringLiteral("申子半合水局（大运—流年）")));
        // The twelve months of 2020, each from its jie.
        QCOMPARE(c.reading.monthsTitle(), QStringLiteral("2020年流月（立春至次年小寒）"));
        const auto months = tarnel::bazi::flowMonths(2020, "壬", tarnel::calendar::ChineseCalendar::instance());
        QCOMPARE(c.reading.months().size(), 12);
        for (int i = 0; i < 12; ++i) {
            const QStringList row = c.reading.months().value(i).toStringList();
            const auto& m = months[static_cast<std::size_t>(i)];
            QCOMPARE(row.value(1), QString::fromStdString(m.start.toMinuteString().substr(5)));
            QCOMPARE(row.value(2), QString::fromStdString("(" + m.god + ")" + m.pillar));
        }
        QCOMPARE(c.reading.months().value(0).toStringList().value(0), QStringLiteral("寅月 立春"));
        // A month lists its days; tapping it again hides them.
        c.reading.selectMonth(0);
        QCOMPARE(c.reading.selectedMonth(), 0);
        const auto days = tarnel::bazi::flowDays(months[0], "壬", tarnel::calendar::ChineseCalendar::instance());
        QCOMPARE(c.reading.days().size(), static_cast<qsizetype>(days.size()));
        QCOMPARE(c.reading.days().value(0).toStringList().value(0),
                 QString::fromStdString(days.front().date.toDateString().substr(5)));
        QVERIFY(c.reading.daysTitle().startsWith(QStringLiteral("戊寅月流日")));
        c.reading.selectMonth(0);
        QCOMPARE(c.reading.selectedMonth(), -1);
        QVERIFY(c.reading.days().isEmpty());
        c.reading.selectMonth(12);
        QCOMPARE(c.reading.selectedMonth(), -1);
        // Tapping the year again clears it and its columns.
        c.reading.selectYear(2020);
        QCOMPARE(c.reading.selectedYear(), 0);
        QCOMPARE(c.reading.columns().size(), 4);
        QVERIFY(c.reading.months().isEmpty());
    }

    void aYearBeforeLuckHasNoCycleColumn() {
        Chart c;
        c.panel.setLuckTab(1);  // "0岁": 1990–1995, before luck starts
        c.reading.selectYear(1992);
        QCOMPARE(c.reading.columns(), (QStringList{"年柱", "月柱", "日柱", "时柱", "流年"}));
        QCOMPARE(cellsOf(c.reading.rows(), 1, 4), QStringList{"壬"});  // 1992 壬申
    }

    void anotherTabOrMomentClearsTheSelection() {
        Chart c;
        c.panel.setLuckTab(4);
        c.reading.selectYear(2020);
        c.reading.selectMonth(3);
        c.panel.setLuckTab(3);
        QCOMPARE(c.reading.selectedYear(), 0);
        QCOMPARE(c.reading.selectedMonth(), -1);
        QCOMPARE(c.reading.columns().size(), 4);
        // Another hour of the same day keeps the tab and a year still in it.
        c.reading.selectYear(2010);
        c.state.setDate(CivilDateTime{1990, 5, 17, 14, 20, 0});
        QCOMPARE(c.reading.selectedYear(), 2010);
        // A moment whose luck starts elsewhere drops a year the tab no longer holds.
        c.state.setDate(CivilDateTime{1950, 1, 1, 8, 0, 0});
        QVERIFY(!c.reading.tabYears().contains(2010));
        QCOMPARE(c.reading.selectedYear(), 0);
    }

    void noChartNoReading() {
        FixedClock clock;
        BaziCreate state(clock.fn());
        state.setDate(CivilDateTime{2200, 12, 31, 23, 59, 0});
        state.setIsSolar(true);
        state.setLongitude(179.0);  // true solar time pushes the moment past the calendar
        BaziPanelModel panel;
        panel.setSource(&state);
        BaziReadingModel reading;
        reading.setPanel(&panel);
        QVERIFY(!panel.errorText().isEmpty());
        QVERIFY(reading.rows().isEmpty());
        QVERIFY(reading.relations().isEmpty());
        QVERIFY(reading.luckStart().isEmpty());
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(BaziReadingTest)

#include "tst_bazi_reading.moc"
