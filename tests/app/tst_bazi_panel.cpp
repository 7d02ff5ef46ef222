// The Four Pillars chart panel's view model without QML: the birthday line,
// the table rows, the stars and the luck card, rebuilt when the birth moment
// changes (not when the summary is typed), the double tap back to the first
// moment, and a moment the calendar cannot draw.

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include "bazi_create.h"
#include "bazi_panel_model.h"
#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "ui_test_support.h"

using tarnel::CivilDateTime;

namespace {

// Supplies a settable "now" for the tests. The function from fn() captures this and reads at on
// each call, so the FixedClock must outlive the BaziCreate that receives it; the tests declare the
// clock first for that reason.
struct FixedClock {
    CivilDateTime at{2025, 6, 1, 10, 0, 0};
    std::function<CivilDateTime()> fn() {
        return [this] { return at; };
    }
};

// QList::value gives an invalid QVariant past the end, so a missing row reads as an empty list and
// fails the comparison instead of aborting the run.
QStringList row(const BaziPanelModel& panel, int i) { return panel.tableRows().value(i).toStringList(); }

}  // namespace

// Each test fills a BaziCreate, hands its address to a BaziPanelModel with setSource, and reads
// the texts the model built from it. Later setter calls on the same state check that the model
// follows by itself. The state is declared before the panel, so it is destroyed after it.
class BaziPanelTest : public QObject {
    Q_OBJECT

private slots:
    void birthdayLine_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("solar");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("line");
        // The expected line keeps a trailing space after the animal when no corrected moment
        // follows.
        QTest::newRow("solar time off ends after the animal")
            << "2024-03-01 08:00" << false << 0.0 << "生日：2024-03-01 08:00 龙 ";
        // Only the distance from 120° E counts: (116.4 - 120) × 4 minutes = -14.4 minutes, so
        // 08:00 becomes 07:45:36, shown as 07:46.
        QTest::newRow("solar time on adds the corrected moment")
            << "2024-03-01 08:00" << true << 116.4 << "生日：2024-03-01 08:00 龙 2024-03-01 07:46";
        // The lunar year 2024 began on 10 February, so on the 5th the animal is still the rabbit
        // of 2023.
        QTest::newRow("after 立春, before the lunar new year")
            << "2024-02-05 08:00" << false << 0.0 << "生日：2024-02-05 08:00 兔 ";
    }
    void birthdayLine() {
        QFETCH(QString, date);
        QFETCH(bool, solar);
        QFETCH(double, longitude);
        QFETCH(QString, line);
        FixedClock clock;
        BaziCreate state(clock.fn());
        const auto t = *CivilDateTime::parse(date.toStdString());
        state.setDate(t);
        state.setIsSolar(solar);
        // The 0.0 in the rows without solar time is a filler that never reaches the state.
        if (solar) state.setLongitude(longitude);
        BaziPanelModel panel;
        panel.setSource(&state);
        QCOMPARE(panel.birthday(), line);
        QCOMPARE(panel.errorText(), QString());
    }

    void theYearPillarChangesAtLiChunNotAtTheNewYear() {
        BaziCreate state(BaziCreate::Clock{});
        state.setDate(CivilDateTime{2024, 2, 5, 8, 0, 0});
        BaziPanelModel panel;
        panel.setSource(&state);
        // Row 1 holds the stems and row 2 the branches; column 0 is the year. The pillar is
        // already 甲辰 while the animal below is still 兔, because the two turn over on different
        // days.
        QCOMPARE(row(panel, 1).value(0) + row(panel, 2).value(0), QStringLiteral("甲辰"));
        QVERIFY(panel.birthday().contains(QStringLiteral(" 兔 ")));
    }

    void rowsAreTheChartsTextsInColumnOrder() {
        FixedClock clock;
        BaziCreate state(clock.fn());
        state.setDate(CivilDateTime{1990, 6, 15, 12, 30, 0});
        state.setGender(0);
        BaziPanelModel panel;
        panel.setSource(&state);
        // The reference chart takes the same moment, gender, clock and current year as the panel,
        // so a mismatch points to the view model's copying or ordering of cells, not to the
        // calendar.
        const auto expected = tarnel::bazi::buildBaziChart(
            tarnel::bazi::BirthInput{CivilDateTime{1990, 6, 15, 12, 30, 0}, 0, false, std::nullopt}, clock.at, 2025,
            tarnel::calendar::ChineseCalendar::instance());
        const auto rows = expected.table.rows();
        QCOMPARE(panel.tableRows().size(), 8);
        for (int i = 0; i < 8; ++i) {
            for (int c = 0; c < 4; ++c) {
                QCOMPARE(row(panel, i).value(c).toStdString(),
                         rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)]);
            }
        }
        // Column 2 is the day pillar; its top cell shows the gender, and 0 gives 女.
        QCOMPARE(row(panel, 0).value(2), QStringLiteral("女"));
        QCOMPARE(
            row(panel, 1).join("") + row(panel, 2).join(""),
            QString::fromStdString(expected.chart.year.stem + expected.chart.month.stem + expected.chart.day.stem +
                                   expected.chart.hour.stem + expected.chart.year.branch + expected.chart.month.branch +
                                   expected.chart.day.branch + expected.chart.hour.branch));
        // The day column, the one with the gender on top, is the only one not red.
        QCOMPARE(panel.stemGodRed(), (QVariantList{true, true, false, true}));
        QCOMPARE(panel.starRows().size(), 5);
        QCOMPARE(panel.starRows().value(4).toStringList().size(), 2);
        QVERIFY(panel.starRows().value(0).toStringList().value(0).startsWith(QStringLiteral("贵人-")));
    }

    void theLuckCardMarksTheCurrentYear() {
        FixedClock clock;  // the current year is 2025
        BaziCreate state(clock.fn());
        state.setDate(CivilDateTime{1990, 6, 15, 12, 30, 0});
        BaziPanelModel panel;
        panel.setSource(&state);
        QCOMPARE(panel.luckTabs().front(), QStringLiteral("大运"));
        // One tab for 大运 and one for each of the ten cycles make 11; years before luck starts add
        // a twelfth.
        QVERIFY(panel.luckTabs().size() == 11 || panel.luckTabs().size() == 12);
        const QVariantList cycles = panel.luckRows();
        QCOMPARE(cycles.size(), 10);
        int red = 0;
        for (const auto& r : cycles) red += r.toMap()["red"].toBool() ? 1 : 0;
        QCOMPARE(red, 1);
        // The tab of the cycle holding 2025: exactly its 2025 row is red.
        const auto& card = panel.content()->luckCard;
        int tab = -1;
        for (std::size_t i = 0; i < card.years.size(); ++i) {
            for (const auto& y : card.years[i]) {
                // Tab 0 is the 大运 list, so the year list at index i belongs to tab i + 1.
                if (y.texts[0] == "2025年") tab = static_cast<int>(i) + 1;
            }
        }
        QVERIFY(tab > 0);
        panel.setLuckTab(tab);
        QStringList redYears;
        for (const auto& r : panel.luckRows()) {
            if (r.toMap()["red"].toBool()) redYears << r.toMap()["texts"].toStringList().value(0);
        }
        QCOMPARE(redYears, QStringList{"2025年"});
        // The chosen tab survives a rebuild for another hour of the same day.
        state.setDate(CivilDateTime{1990, 6, 15, 14, 30, 0});
        QCOMPARE(panel.luckTab(), tab);
    }

    void theChartFollowsTheDateButNotTheSummary() {
        BaziCreate state(BaziCreate::Clock{});
        state.setDate(CivilDateTime{2000, 1, 1, 0, 0, 0});
        BaziPanelModel panel;
        panel.setSource(&state);
        // The spy is attached after setSource so that the first build is not counted.
        QSignalSpy rebuilt(&panel, &BaziPanelModel::chartChanged);
        state.setSummary("断语");
        state.setTags({"x"});
        state.setName("名");
        QCOMPARE(rebuilt.count(), 0);
        const QString before = panel.birthday();
        state.pickMoment(2010, 5, 5, 5, 5, true);
        // All parts of the moment change in one call and must cause one rebuild, not one per
        // field.
        QCOMPARE(rebuilt.count(), 1);
        QVERIFY(panel.birthday() != before);
        QVERIFY(panel.birthday().startsWith(QStringLiteral("生日：2010-05-05 05:05")));
    }

    void aDoubleTapRestoresTheFirstMoment() {
        BaziCreate state(BaziCreate::Clock{});
        state.setDate(CivilDateTime{2000, 1, 1, 8, 0, 0});
        BaziPanelModel panel;
        panel.setSource(&state);
        QCOMPARE(panel.initDateText(), QStringLiteral("2000-01-01 08:00"));
        state.pickMoment(2011, 11, 11, 11, 11, false);
        // Restoring writes the first moment back into the shared state, and the panel then redraws
        // from it.
        panel.restoreInitDate();
        QCOMPARE(state.dateText(), QStringLiteral("2000-01-01 08:00"));
        QVERIFY(panel.birthday().startsWith(QStringLiteral("生日：2000-01-01 08:00")));
    }

    void aMomentOutsideTheCalendarSaysSo() {
        // True solar time at 180° W moves 0001-01-01 08:00 back into year 0.
        BaziCreate state(BaziCreate::Clock{});
        state.setDate(CivilDateTime{1, 1, 1, 8, 0, 0});
        state.setIsSolar(true);
        // (-180 - 120) × 4 minutes is -20 hours, which puts the moment at noon on the last day of
        // year 0.
        state.setLongitude(-180);
        BaziPanelModel panel;
        panel.setSource(&state);
        QVERIFY(panel.errorText().startsWith(QStringLiteral("无法排盘：")));
        QVERIFY(panel.tableRows().isEmpty());
        QVERIFY(panel.luckRows().isEmpty());
        // At 120° the correction is zero, so the same date can be drawn again and the error must
        // clear.
        state.setLongitude(120);
        QCOMPARE(panel.errorText(), QString());
        QCOMPARE(panel.tableRows().size(), 8);
    }

    void trueSolarTimeWithoutLongitudeIsDrawnAsEnteredWithANote() {
        BaziCreate state(BaziCreate::Clock{});
        state.setDate(CivilDateTime{2024, 3, 1, 8, 0, 0});
        state.setIsSolar(true);
        BaziPanelModel panel;
        panel.setSource(&state);
        QVERIFY(!panel.note().isEmpty());
        // The region brings its longitude with it, so the correction can be made and the note goes
        // away.
        state.setRegion("东城区", 116.416334);
        QCOMPARE(panel.note(), QString());
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(BaziPanelTest)

#include "tst_bazi_panel.moc"
