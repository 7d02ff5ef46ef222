// The moment on the three chart inputs: the zone and its daylight-saving line
// on the Qimen and six-line charts, a Qimen board drawn for true solar time
// and stored so, the boundary chip (under the settings' limits) opening the
// chart across the boundary, 时辰不详, 出生时间不确定 and 按四柱反查.

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "bazi_create.h"
#include "bazi_panel_model.h"
#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/time/clock_zone.h"
#include "liuyao_create.h"
#include "pillar_finder.h"
#include "providers/school_settings.h"
#include "qimen_create.h"
#include "qimen_panel_model.h"
#include "school_comparison.h"
#include "ui_test_support.h"

using tarnel::CivilDateTime;

namespace {

CivilDateTime fixedNow() { return CivilDateTime{2025, 6, 1, 10, 0, 0}; }

const tarnel::calendar::ChineseCalendar& calendar() { return tarnel::calendar::ChineseCalendar::instance(); }

CivilDateTime lichun2024() {
    for (const auto& t : calendar().termsOfYear(2024))
        if (t.name == "立春") return t.moment;
    return {};
}

/// The texts of a comparison's changed cells, "left→right".
QStringList changedCells(const tarnel::school::GridComparison& c) {
    QStringList out;
    for (const auto& section : c.sections)
        for (const auto& row : section.rows)
            for (std::size_t i = 0; i < row.changed.size(); ++i)
                if (row.changed[i])
                    out << QString::fromStdString(row.left.at(i) + "→" + row.right.at(i));
    return out;
}

}  // namespace

class TimeInputsTest : public QObject {
    Q_OBJECT

private slots:
    // The Qimen and six-line sessions read their clock time in the zone chosen
    // on the input, say how, and go back to fixed UTC+8 in one tap.
    void zoneOnQimenAndLiuyao() {
        QimenCreate qimen(fixedNow);
        LiuyaoCreate liuyao(fixedNow);
        for (ChartSession* s : {static_cast<ChartSession*>(&qimen), static_cast<ChartSession*>(&liuyao)}) {
            QCOMPARE(s->zone(), QStringLiteral("Asia/Shanghai"));
            QVERIFY(!s->setZone("Mars/Base"));
            QCOMPARE(s->zone(), QStringLiteral("Asia/Shanghai"));
        }
        qimen.setDate(CivilDateTime{1988, 8, 2, 23, 30, 0});
        liuyao.setSelectedDate(CivilDateTime{1988, 8, 2, 23, 30, 0});
        for (ChartSession* s : {static_cast<ChartSession*>(&qimen), static_cast<ChartSession*>(&liuyao)}) {
            QCOMPARE(s->zoneNote(), QStringLiteral("夏令时：按北京时间 22:30 排盘"));
            QSignalSpy input(s, &ChartSession::chartInputChanged);
            s->useFixedZone();
            QCOMPARE(input.count(), 1);
            QCOMPARE(s->zone(), QStringLiteral("Etc/GMT-8"));
            QCOMPARE(s->zoneNote(), QString());
            QVERIFY(s->setZone("Asia/Tokyo"));
            QCOMPARE(s->zoneNote(), QStringLiteral("按北京时间 22:30 排盘"));
        }
        // The board is drawn for the standard time of that zone.
        QimenPanelModel panel;
        panel.setSource(&qimen);
        const auto expected = tarnel::qimen::buildQimenBoard(CivilDateTime{1988, 8, 2, 22, 30, 0}, calendar());
        QCOMPARE(panel.property("pillarsText").toString(), QString::fromStdString(expected.pillarsText()));
    }

    // A Qimen board for true solar time: local mean time at the longitude,
    // kept with the record; the field refuses what is not a longitude.
    void qimenTrueSolarTime_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("note");
        // 32.4° west of 120° E: 129.6 minutes, whole minutes as the house counts them.
        QTest::newRow("Urumqi") << "87.6" << "" << "真太阳时 2024-06-10 09:51";
        QTest::newRow("on the meridian") << "120" << "" << "真太阳时 2024-06-10 12:00";
        QTest::newRow("cleared") << "" << "" << "未设置经度，按输入的时间排盘";
        QTest::newRow("not a number") << "东经" << "经度必须为数字" << "未设置经度，按输入的时间排盘";
        QTest::newRow("beyond 180") << "181" << "经度必须在-180~180之间" << "未设置经度，按输入的时间排盘";
    }
    void qimenTrueSolarTime() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QString, note);
        QimenCreate qimen(fixedNow);
        qimen.setDate(CivilDateTime{2024, 6, 10, 12, 0, 0});
        QCOMPARE(qimen.solarNote(), QString());
        qimen.setIsSolar(true);
        QCOMPARE(qimen.editLongitude(typed), error);
        QCOMPARE(qimen.solarNote(), note);
        const CivilDateTime standard{2024, 6, 10, 12, 0, 0};
        const double longitude = typed.toDouble();
        const CivilDateTime board =
            error.isEmpty() && !typed.isEmpty() ? tarnel::calendar::getSolarTime(standard, longitude) : standard;
        QCOMPARE(qimen.boardMoment(), board);
        // Saved with the record: the switch and the longitude.
        QCOMPARE(qimen.value().isSolar(), true);
        QCOMPARE(qimen.value().longitude().has_value(), error.isEmpty() && !typed.isEmpty());
        // Off again: drawn by the clock, the longitude kept for the next time.
        qimen.setIsSolar(false);
        QCOMPARE(qimen.boardMoment(), standard);
        QCOMPARE(qimen.solarNote(), QString());
    }

    // The chip under the settings' limits, and the chart across its boundary.
    void chipOpensTheOtherSide() {
        const CivilDateTime lichun = lichun2024();
        const CivilDateTime before = lichun.addSeconds(-(3 * 60 + 12));
        BaziCreate bazi(fixedNow);
        bazi.setDate(before);
        QCOMPARE(bazi.boundaryChip(), QString::fromStdString("距立春 3分12秒 · " + lichun.toString()));
        QCOMPARE(bazi.acrossTitle(), QString::fromStdString("立春后 " + lichun.toString()));
        SchoolComparison view;
        view.setKind("bazi");
        view.setSource(&bazi);
        view.setAcross(true);
        QCOMPARE(view.rightTitle(), QString::fromStdString("对比：立春后 " + lichun.toString()));
        // Across 立春 the year and the month pillars change (癸卯→甲辰, 乙丑→丙寅).
        const QStringList cells = changedCells(view.comparison());
        QVERIFY2(cells.contains(QStringLiteral("癸→甲")) && cells.contains(QStringLiteral("卯→辰")),
                 qPrintable(cells.join(' ')));
        QVERIFY2(cells.contains(QStringLiteral("乙→丙")) && cells.contains(QStringLiteral("丑→寅")),
                 qPrintable(cells.join(' ')));

        // Limits narrower than the distance: no chip, and the view says so.
        QSignalSpy chip(&bazi, &ChartSession::boundaryChanged);
        bazi.setLimitsSource([] { return ChartSession::BoundaryLimits{3, 1}; });
        QCOMPARE(chip.count(), 1);
        QCOMPARE(bazi.boundaryChip(), QString());
        QCOMPARE(view.errorText(), QStringLiteral("此盘附近没有会改变盘面的边界"));
        // A wider limit for the 时辰: a Qimen chart 8 minutes before 13:00.
        QimenCreate qimen(fixedNow);
        qimen.setDate(CivilDateTime{2024, 3, 1, 12, 52, 0});
        QCOMPARE(qimen.boundaryChip(), QString::fromStdString("距时辰 8分0秒 · 2024-03-01 13:00:00"));
        qimen.setLimitsSource([] { return ChartSession::BoundaryLimits{30, 5}; });
        QCOMPARE(qimen.boundaryChip(), QString());
        // By true solar time the boundary is found on the Sun's scale and
        // shown on the clock: 13:06 at 116° E is 12:50 there, ten minutes
        // before 未, which the clock reaches at 13:16.
        QimenCreate solar(fixedNow);
        solar.setDate(CivilDateTime{2024, 3, 1, 13, 6, 0});
        solar.setIsSolar(true);
        QCOMPARE(solar.editLongitude(QStringLiteral("116")), QString());
        QCOMPARE(solar.boundaryChip(), QStringLiteral("距时辰 10分0秒 · 2024-03-01 13:16:00"));
        QCOMPARE(solar.acrossTitle(), QStringLiteral("时辰后 2024-03-01 13:16:00"));
        // No chip for a birth whose hour is not known.
        bazi.setLimitsSource({});
        QVERIFY(!bazi.boundaryChip().isEmpty());
        bazi.setHourUnknown(true);
        QCOMPARE(bazi.boundaryChip(), QString());
    }

    // In a daylight-saving summer the boundary and its other side are shown on
    // the zone's clock, an hour ahead of the standard time they are found in.
    void chipOnTheZoneClock() {
        LiuyaoCreate liuyao(fixedNow);
        // 22:55 on the clock is 21:55 standard: 55 minutes into 亥, 65 before 子.
        liuyao.setSelectedDate(CivilDateTime{1990, 8, 2, 22, 55, 0});
        QCOMPARE(liuyao.boundaryChip(), QString());
        // 22:05 is 21:05 standard: 5 minutes after 戌→亥, which the clock showed as 22:00.
        liuyao.setSelectedDate(CivilDateTime{1990, 8, 2, 22, 5, 0});
        QCOMPARE(liuyao.boundaryChip(), QStringLiteral("距时辰 5分0秒 · 1990-08-02 22:00:00"));
        QCOMPARE(liuyao.acrossTitle(), QStringLiteral("时辰前 1990-08-02 21:59:59"));
        // Read as fixed UTC+8 the same clock time is 22:05 standard: no chip.
        liuyao.useFixedZone();
        QCOMPARE(liuyao.boundaryChip(), QString());
    }

    // 时辰不详: three pillars, the luck from noon, kept with the record.
    void hourUnknown() {
        BaziCreate bazi(fixedNow);
        bazi.setDate(CivilDateTime{1990, 11, 3, 7, 30, 0});
        BaziPanelModel panel;
        panel.setSource(&bazi);
        QSignalSpy rebuilt(&panel, &BaziPanelModel::chartChanged);
        bazi.setHourUnknown(true);
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(bazi.dateText(), QStringLiteral("1990-11-03 时辰不详"));
        QCOMPARE(panel.note(), QStringLiteral("时辰不详，起运按正午估算"));
        QCOMPARE(panel.tableRows().value(0).toStringList().value(3), QStringLiteral("时辰不详"));
        const auto saved = bazi.recordForSave();
        QVERIFY(saved.hourUnknown());
        QCOMPARE(saved.siZhu().value_or(""), std::string("庚午 丙戌 壬申"));
        bazi.setHourUnknown(false);
        QCOMPARE(panel.note(), QString());
        QCOMPARE(bazi.recordForSave().siZhu().value_or(""), std::string("庚午 丙戌 壬申 甲辰"));
    }

    // 出生时间不确定: the distinct charts in ± N minutes, with where they change.
    void uncertainBirthTime_data() {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("spans");  // "from|to|pillars|changed"
        QTest::newRow("inside one hour: one chart")
            << "1990-11-03 12:00" << 30
            << QStringList{"1990-11-03 11:30:00|1990-11-03 12:30:00|庚午 丙戌 壬申 丙午|"};
        QTest::newRow("across 13:00: the hour pillar")
            << "1990-11-03 12:50" << 20
            << QStringList{"1990-11-03 12:30:00|1990-11-03 12:59:59|庚午 丙戌 壬申 丙午|",
                           "1990-11-03 13:00:00|1990-11-03 13:10:00|庚午 丙戌 壬申 丁未|时柱 丙午→丁未"};
        QTest::newRow("across 23:00: day and hour")
            << "1990-11-03 22:50" << 15
            << QStringList{"1990-11-03 22:35:00|1990-11-03 22:59:59|庚午 丙戌 壬申 辛亥|",
                           "1990-11-03 23:00:00|1990-11-03 23:05:00|庚午 丙戌 癸酉 壬子|日柱 壬申→癸酉，时柱 辛亥→壬子"};
    }
    void uncertainBirthTime() {
        QFETCH(QString, birth);
        QFETCH(int, minutes);
        QFETCH(QStringList, spans);
        BaziCreate bazi(fixedNow);
        bazi.setDate(*CivilDateTime::parse(birth.toStdString()));
        QVERIFY(bazi.uncertainCharts().isEmpty());
        QVERIFY(bazi.setUncertainty(minutes));
        QStringList got;
        for (const QVariant& v : bazi.uncertainCharts()) {
            const QVariantMap m = v.toMap();
            got << QStringList{m["from"].toString(), m["to"].toString(), m["pillars"].toString(),
                               m["changed"].toString()}
                       .join('|');
        }
        QCOMPARE(got, spans);
        QCOMPARE(bazi.uncertainTitle(), QStringLiteral("出生时间 ±%1 分钟内共 %2 种盘").arg(minutes).arg(spans.size()));
        QCOMPARE(bazi.recordForSave().uncertainty(), std::optional<int>(minutes));
        QVERIFY(!bazi.setUncertainty(721));
        QVERIFY(!bazi.setUncertainty(-1));
        QCOMPARE(bazi.uncertainty(), minutes);
        QVERIFY(bazi.setUncertainty(0));
        QVERIFY(bazi.uncertainCharts().isEmpty());
        QVERIFY(!bazi.recordForSave().uncertainty().has_value());
    }

    // 按四柱反查: the matches of a chart's pillars hold its moment, and a
    // tapped match gives a chart of the same pillars.
    void findPillarsFeedsBack_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("withHour");
        QTest::newRow("four pillars") << "1990-11-03 07:30" << true;
        QTest::newRow("late 子 hour") << "2000-01-01 23:30" << true;
        QTest::newRow("three pillars: days") << "1984-02-05 10:00" << false;
    }
    void findPillarsFeedsBack() {
        QFETCH(QString, moment);
        QFETCH(bool, withHour);
        const CivilDateTime at = *CivilDateTime::parse(moment.toStdString());
        const auto chart = calendar().chart(at);
        BaziCreate bazi(fixedNow);
        bazi.setZone("Etc/GMT-8");
        PillarFinder finder;
        finder.setSession(&bazi);
        QVERIFY(finder.search(QString::fromStdString(chart.year.pillar), QString::fromStdString(chart.month.pillar),
                              QString::fromStdString(chart.day.pillar),
                              withHour ? QString::fromStdString(chart.hour.pillar) : QString(), 1801, 2100));
        QVERIFY(!finder.failed());
        QVERIFY(!finder.matches().isEmpty());
        QCOMPARE(finder.status(), QStringLiteral("共找到 %1 段").arg(finder.matches().size()));
        bool holds = false;
        for (const QVariant& v : finder.matches()) {
            const QVariantMap m = v.toMap();
            const auto from = CivilDateTime::parse(m["from"].toString().toStdString());
            const auto to = CivilDateTime::parse(m["to"].toString().toStdString());
            QVERIFY(from && to);
            holds = holds || (*from <= at && at < *to);
            QCOMPARE(m["hourKnown"].toBool(), withHour);
            // Fed back, each match gives these pillars.
            QVERIFY(bazi.pickFound(m["from"].toString(), m["hourKnown"].toBool()));
            const std::string expected = chart.year.pillar + " " + chart.month.pillar + " " + chart.day.pillar +
                                         (withHour ? " " + chart.hour.pillar : std::string());
            QCOMPARE(bazi.recordForSave().siZhu().value_or(""), expected);
            QCOMPARE(bazi.hourUnknown(), !withHour);
        }
        QVERIFY(holds);
    }

    void findPillarsRefusesBadQueries_data() {
        QTest::addColumn<QStringList>("pillars");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("day missing") << QStringList{"甲子", "丙寅", "", ""} << 1801 << 2100 << "请填写年柱、月柱和日柱";
        QTest::newRow("years reversed") << QStringList{"甲子", "丙寅", "戊辰", ""} << 2000 << 1900
                                        << "起始年份不能晚于结束年份";
        QTest::newRow("not of the sixty") << QStringList{"甲丑", "丙寅", "戊辰", ""} << 1801 << 2100 << "甲丑";
    }
    void findPillarsRefusesBadQueries() {
        QFETCH(QStringList, pillars);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, message);
        PillarFinder finder;
        QVERIFY(!finder.search(pillars[0], pillars[1], pillars[2], pillars[3], from, to));
        QVERIFY(finder.failed());
        QVERIFY2(finder.status().contains(message), qPrintable(finder.status()));
        QVERIFY(finder.matches().isEmpty());
    }

    // The limits are settings: kept in the preferences file, refused outside 1..120.
    void limitsAreSettings() {
        QTemporaryDir dir;
        const std::filesystem::path file = dir.filePath("preferences.json").toStdString();
        SchoolSettings settings(file);
        QCOMPARE(settings.boundaryMinutes(), 30);
        QCOMPARE(settings.shortBoundaryMinutes(), 10);
        QSignalSpy message(&settings, &SchoolSettings::messageRequested);
        QVERIFY(!settings.setBoundaryLimits(0, 10));
        QVERIFY(!settings.setBoundaryLimits(30, 121));
        QCOMPARE(message.count(), 2);
        QCOMPARE(message.at(0).at(0).toString(), QStringLiteral("边界提醒的范围应在 1 到 120 分钟之间"));
        QCOMPARE(settings.boundaryMinutes(), 30);
        QSignalSpy changed(&settings, &SchoolSettings::boundaryLimitsChanged);
        QVERIFY(settings.setBoundaryLimits(60, 20));
        QCOMPARE(changed.count(), 1);
        SchoolSettings again(file);
        QCOMPARE(again.boundaryMinutes(), 60);
        QCOMPARE(again.shortBoundaryMinutes(), 20);
        // The school choices in the same file are untouched by the limits.
        QVERIFY(again.isDefault());
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(TimeInputsTest)
#include "tst_time_inputs.moc"
