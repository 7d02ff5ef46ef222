// The Four Pillars panel's zone line and boundary chip: a daylight-saving
// birth says how it is drawn and goes back to fixed UTC+8 in one tap, which
// the saved record keeps; a birth minutes from 立春 shows the chip.

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include "bazi_create.h"
#include "bazi_panel_model.h"
#include "core/time/clock_zone.h"
#include "ui_test_support.h"
#include "zone_choices.h"

using tarnel::CivilDateTime;

// Checks how a birth's clock time and zone reach the Four Pillars panel, and how the zone chooser
// lists and filters its zones. A BaziCreate holds the input, and a BaziPanelModel attached to it
// by setSource() follows later changes, so the tests alter the state and then read the panel.
// Expected pillars come either from the calendar, asked for the UTC+8 time, or from fixed text.
// The chooser's tests use ZoneChoices alone, without a panel.
class ZonePanelTest : public QObject {
    Q_OBJECT

private slots:
    void zoneLine_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("standard");  // the UTC+8 time the table must be of
        // 23:30 on the summer clock is 22:30 in UTC+8. The two lie on either side of 23:00, where
        // the double hour 子 begins, so a chart drawn from the unconverted time would show another
        // hour pillar.
        QTest::newRow("summer 1988: daylight saving") << "1988-08-02 23:30"
                                                      << "夏令时：按北京时间 22:30 排盘"
                                                      << "1988-08-02 22:30";
        // The same clock time outside daylight saving: no note, and the time stays as entered.
        QTest::newRow("winter 1988: plain") << "1988-12-02 23:30"
                                            << ""
                                            << "1988-12-02 23:30";
        QTest::newRow("skipped hour")
            << "1988-04-17 02:30"
            << "时钟上没有 1988-04-17 02:30：夏令时开始时被跳过（时钟由 02:00 拨快到 03:00），"
               "按拨钟前的北京时间 02:30 排盘"
            << "1988-04-17 02:30";
    }
    void zoneLine() {
        QFETCH(QString, date);
        QFETCH(QString, note);
        QFETCH(QString, standard);
        // The callback returns one fixed moment, so whatever the state takes from it does not
        // depend on the day the test runs.
        BaziCreate state([] { return CivilDateTime{2025, 6, 1, 10, 0, 0}; });
        state.setDate(*CivilDateTime::parse(date.toStdString()));
        BaziPanelModel panel;
        panel.setSource(&state);
        QCOMPARE(panel.zoneNote(), note);
        // Row 1 holds the stems and row 2 the branches; column 2 is the day and column 3 the hour.
        // value() gives an empty result for a missing row or column, so a short table fails the
        // comparison instead of crashing.
        const QStringList stems = panel.tableRows().value(1).toStringList();
        const QStringList branches = panel.tableRows().value(2).toStringList();
        const auto chart =
            tarnel::calendar::ChineseCalendar::instance().chart(*CivilDateTime::parse(standard.toStdString()));
        QCOMPARE(stems.value(2) + branches.value(2), QString::fromStdString(chart.day.pillar));
        QCOMPARE(stems.value(3) + branches.value(3), QString::fromStdString(chart.hour.pillar));
    }

    void oneTapBackToFixedUtc8() {
        BaziCreate state([] { return CivilDateTime{2025, 6, 1, 10, 0, 0}; });
        state.setDate(CivilDateTime{1988, 8, 2, 23, 30, 0});
        BaziPanelModel panel;
        panel.setSource(&state);
        QCOMPARE(panel.zoneNote(), QStringLiteral("夏令时：按北京时间 22:30 排盘"));
        // The spy starts after setSource(), so it counts just what the zone change causes: one
        // rebuild, not several.
        QSignalSpy rebuilt(&panel, &BaziPanelModel::chartChanged);
        state.useFixedZone();
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(panel.zoneNote(), QString());
        const QStringList stems = panel.tableRows().value(1).toStringList();
        const QStringList branches = panel.tableRows().value(2).toStringList();
        // Read as plain UTC+8, 23:30 falls in the hour 子, which already belongs to the next day: 2
        // August 1988 is 己丑, and the pillar shown is 庚寅.
        QCOMPARE(stems.value(2) + branches.value(2), QStringLiteral("庚寅"));
        QCOMPARE(stems.value(3) + branches.value(3), QStringLiteral("丙子"));
        // The record is saved with that zone and the pillars text of that reading.
        const auto saved = state.recordForSave();
        QCOMPARE(saved.zone().value_or(""), std::string(tarnel::zone::kFixedUtc8));
        QCOMPARE(saved.siZhu().value_or(""), std::string("戊辰 己未 庚寅 丙子"));
    }

    void boundaryChip() {
        BaziCreate state([] { return CivilDateTime{2025, 6, 1, 10, 0, 0}; });
        BaziPanelModel panel;
        panel.setSource(&state);
        const auto& calendar = tarnel::calendar::ChineseCalendar::instance();
        CivilDateTime lichun;
        // The moment is taken from the calendar itself, so the chip is checked to the second
        // without a time typed in here.
        for (const auto& t : calendar.termsOfYear(2024)) {
            if (t.name == "立春") lichun = t.moment;
        }
        // 3 × 60 + 12 = 192 seconds before the term, which the chip must show as 3分12秒.
        const CivilDateTime before = lichun.addSeconds(-(3 * 60 + 12));
        state.setDate(CivilDateTime{before.year, before.month, before.day, before.hour, before.minute, before.second});
        QCOMPARE(panel.boundaryChip(), QString::fromStdString("距立春 3分12秒 · " + lichun.toString()));
        // 1 March is days away from the nearest term, so the chip disappears.
        state.setDate(CivilDateTime{2024, 3, 1, 12, 0, 0});
        QCOMPARE(panel.boundaryChip(), QString());
    }

    // The chooser: every zone of the database, the common ones first under
    // their Chinese names, narrowed by Chinese or IANA text.
    void zoneChooser_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("first");
        // A lower bound, since the number of zones varies with the zone database; 0 means that the
        // list must be empty.
        QTest::addColumn<int>("atLeast");
        QTest::newRow("everything, 北京时间 first") << ""
                                                    << "Asia/Shanghai" << 300;
        QTest::newRow("by Chinese name") << "东京"
                                         << "Asia/Tokyo" << 1;
        QTest::newRow("by IANA part, any case") << "vancouver"
                                                << "America/Vancouver" << 1;
        QTest::newRow("blank for underscore") << "new york"
                                              << "America/New_York" << 1;
        QTest::newRow("a zone without a Chinese name") << "Adelaide"
                                                       << "Australia/Adelaide" << 1;
        QTest::newRow("nothing") << "火星"
                                 << "" << 0;
    }
    void zoneChooser() {
        QFETCH(QString, filter);
        QFETCH(QString, first);
        QFETCH(int, atLeast);
        ZoneChoices zones;
        QSignalSpy changed(&zones, &ZoneChoices::choicesChanged);
        zones.setFilter(filter);
        // A new list starts with an empty filter, so setting an empty one changes nothing and
        // sends no signal.
        QCOMPARE(changed.count(), filter.isEmpty() ? 0 : 1);
        QVERIFY(zones.names().size() >= atLeast);
        // Names and labels are parallel lists: an index into one must be valid in the other.
        QCOMPARE(zones.names().size(), zones.labels().size());
        QCOMPARE(zones.names().value(0), first);
        if (atLeast == 0) QVERIFY(zones.names().isEmpty());
        // The empty name stands for no match and must give -1, not the first row.
        QCOMPARE(zones.indexOf(first), first.isEmpty() ? -1 : 0);
    }

    void theInputSetsTheZone() {
        QCOMPARE(ZoneChoices::labelOf("Asia/Shanghai"), QStringLiteral("北京时间（Asia/Shanghai）"));
        QCOMPARE(ZoneChoices::labelOf("Australia/Adelaide"), QStringLiteral("Australia/Adelaide"));
        BaziCreate state([] { return CivilDateTime{2025, 6, 1, 10, 0, 0}; });
        QCOMPARE(state.zone(), QStringLiteral("Asia/Shanghai"));
        state.setDate(CivilDateTime{2024, 7, 1, 12, 0, 0});
        BaziPanelModel panel;
        panel.setSource(&state);
        QVERIFY(state.setZone("Asia/Tokyo"));
        QCOMPARE(state.zone(), QStringLiteral("Asia/Tokyo"));
        // Tokyo is UTC+9 all year, so 12:00 there is 11:00 in UTC+8, and the note does not mention
        // daylight saving.
        QCOMPARE(panel.zoneNote(), QStringLiteral("按北京时间 11:00 排盘"));
        // An unknown zone is refused and the one chosen before stays in force.
        QVERIFY(!state.setZone("Mars/Base"));
        QCOMPARE(state.zone(), QStringLiteral("Asia/Tokyo"));
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(ZonePanelTest)

#include "tst_zone_panel.moc"
