// The two pickers of the birth input, without QML: the date-time picker's
// Gregorian and lunar wheels (the real months of each lunar year, a leap month
// in its place, the ends of the span) and the region picker's three wheels.

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include "core/calendar/chinese_calendar.h"
#include "date_time_picker_model.h"
#include "region_picker_model.h"
#include "ui_test_support.h"

using tarnel::CivilDateTime;

namespace {

QString moment(const DateTimePickerModel& p) { return p.momentText(); }

// The text is put together from the selected row of each wheel and not from the stored moment, so
// it shows whether the wheels and their indices agree. An index out of range gives an empty piece.
QString chosen(const DateTimePickerModel& p) {
    return p.years().value(p.yearIndex()) + p.months().value(p.monthIndex()) + p.days().value(p.dayIndex()) + " " +
           p.hours().value(p.hourIndex()) + ":" + p.minutes().value(p.minuteIndex());
}

}  // namespace

class BaziPickersTest : public QObject {
    Q_OBJECT

private slots:
    void gregorianWheelsShowTheMoment() {
        DateTimePickerModel p;
        p.openAt(2024, 3, 5, 8, 5, false);
        QVERIFY(!p.lunar());
        QCOMPARE(chosen(p), QStringLiteral("2024年3月5日 08:05"));
        // The wheel runs from year 1 to year 2200, so a Gregorian year sits at its number minus
        // one.
        QCOMPARE(p.years().size(), 2200);
        QCOMPARE(p.years().front(), QStringLiteral("1年"));
        QCOMPARE(p.months().size(), 12);
        QCOMPARE(p.days().size(), 31);
        QCOMPARE(p.hours().size(), 24);
        QCOMPARE(p.minutes().size(), 60);
    }

    void turningAWheelKeepsTheOthersAndClampsTheDay() {
        DateTimePickerModel p;
        p.openAt(2024, 2, 29, 12, 30, false);
        // The index for 2023 is 2022. Since 2023 has no 29 February, the day must drop to 28 and
        // the day wheel must shrink with it.
        p.setYearIndex(2023 - 1);
        QCOMPARE(moment(p), QStringLiteral("2023-02-28 12:30"));
        QCOMPARE(p.days().size(), 28);
        p.setMonthIndex(0);
        // The day stays at 28 although January has 31. The shortened day is the new choice, and
        // the 29 from before is not remembered.
        QCOMPARE(moment(p), QStringLiteral("2023-01-28 12:30"));
        p.setDayIndex(30);
        QCOMPARE(moment(p), QStringLiteral("2023-01-31 12:30"));
        p.setHourIndex(23);
        p.setMinuteIndex(59);
        QCOMPARE(moment(p), QStringLiteral("2023-01-31 23:59"));
    }

    void switchingTheModeKeepsTheMoment() {
        DateTimePickerModel p;
        QSignalSpy years(&p, &DateTimePickerModel::yearsChanged);
        p.openAt(2024, 3, 1, 8, 0, false);
        p.setLunar(true);
        QCOMPARE(moment(p), QStringLiteral("2024-03-01 08:00"));
        // Lunar 2024 began on 10 February, and 1 March is twenty days later, so it is day 21 of
        // the first month.
        QCOMPARE(chosen(p), QStringLiteral("2024年正月廿一 08:00"));
        p.setLunar(false);
        QCOMPARE(moment(p), QStringLiteral("2024-03-01 08:00"));
        // Opening and both switches each rebuild the year wheel, which gives at least three
        // signals. More are allowed, so the test does not fix how often the model announces.
        QVERIFY(years.count() >= 3);
    }

    void lunarWheelsPutTheLeapMonthInItsPlace() {
        // Lunar 2023 has 闰二月 between 二月 and 三月; 正月 has 29 days, 二月 30.
        DateTimePickerModel p;
        p.openAt(2023, 3, 1, 9, 0, true);
        QCOMPARE(chosen(p), QStringLiteral("2023年二月初十 09:00"));
        QCOMPARE(p.months(), (QStringList{"正月", "二月", "闰二月", "三月", "四月", "五月", "六月", "七月", "八月",
                                          "九月", "十月", "冬月", "腊月"}));
        QCOMPARE(p.days().size(), 30);
        QCOMPARE(p.days().back(), QStringLiteral("三十"));
        // Index 29 is day 30. The month began on 20 February, so this is 21 March, its last day.
        p.setDayIndex(29);
        QCOMPARE(moment(p), QStringLiteral("2023-03-21 09:00"));
        // Into the leap month, which has 29 days: day 30 becomes its 廿九.
        p.setMonthIndex(2);
        QCOMPARE(chosen(p), QStringLiteral("2023年闰二月廿九 09:00"));
        // The leap month begins on 22 March, and 28 days later is 19 April. Keeping day 30 would
        // have run into the next month.
        QCOMPARE(moment(p), QStringLiteral("2023-04-19 09:00"));
        QCOMPARE(p.days().size(), 29);
        // Another year has no 闰二月: the same-numbered month is kept.
        p.setYearIndex(p.yearIndex() + 1);
        QCOMPARE(p.months().size(), 12);
        QCOMPARE(p.months().value(p.monthIndex()), QStringLiteral("二月"));
        QCOMPARE(p.years().value(p.yearIndex()), QStringLiteral("2024年"));
        // Back to 2023 from 二月 lands on 二月 (not the leap one).
        p.setYearIndex(p.yearIndex() - 1);
        QCOMPARE(p.months().value(p.monthIndex()), QStringLiteral("二月"));
    }

    void lunarMonthLengthsComeFromTheCalendar() {
        // 2023's 正月 has 29 days, so 2023-02-19 is its last day 廿九.
        DateTimePickerModel p;
        p.openAt(2023, 2, 19, 0, 0, true);
        QCOMPARE(chosen(p), QStringLiteral("2023年正月廿九 00:00"));
        QCOMPARE(p.days().size(), 29);
        // The first day is 28 days before 19 February, so 22 January.
        p.setDayIndex(0);
        QCOMPARE(moment(p), QStringLiteral("2023-01-22 00:00"));
    }

    void theSpanStartsAtYearOne() {
        DateTimePickerModel p;
        p.openAt(1, 1, 1, 0, 0, true);
        const auto start = tarnel::calendar::ChineseCalendar::instance().lunarDate(CivilDateTime{1, 1, 1, 0, 0, 0});
        QCOMPARE(p.years().front(), QStringLiteral("0年"));  // 0001-01-01 lies in lunar year 0
        QCOMPARE(p.yearIndex(), 0);
        // The wheels leave out what lies before the span. The first month offered is the one that
        // holds 0001-01-01, and the day wheel starts at that day, not at 初一, so an index here is
        // not the day number minus one.
        QCOMPARE(p.monthIndex(), 0);
        QCOMPARE(p.days().front(), QString::fromStdString(tarnel::calendar::lunarDayName(start.day)));
        QCOMPARE(moment(p), QStringLiteral("0001-01-01 00:00"));
        // An earlier moment opens at the start; Gregorian mode the same.
        p.openAt(CivilDateTime{1, 1, 1, 0, 0, 0}, false);
        QCOMPARE(chosen(p), QStringLiteral("1年1月1日 00:00"));
        p.setMonthIndex(5);
        // The year is already the first one, so choosing it again must change nothing, and the
        // month picked before it stays.
        p.setYearIndex(0);
        QCOMPARE(moment(p), QStringLiteral("0001-06-01 00:00"));
    }

    void theSpanEndsAtMidnightOn2200January1() {
        DateTimePickerModel p;
        p.openAt(2199, 12, 31, 23, 59, false);
        QCOMPARE(p.years().back(), QStringLiteral("2200年"));
        // December, day 31 and 23:59 all lie past the end in 2200, so each wheel below the year is
        // cut to its single remaining row.
        p.setYearIndex(2199);  // 2200: only January, only its first day, only 00:00
        QCOMPARE(moment(p), QStringLiteral("2200-01-01 00:00"));
        QCOMPARE(p.months(), QStringList{"1月"});
        QCOMPARE(p.days(), QStringList{"1日"});
        QCOMPARE(p.hours(), QStringList{"00"});
        QCOMPARE(p.minutes(), QStringList{"00"});
        p.setLunar(true);
        QCOMPARE(moment(p), QStringLiteral("2200-01-01 00:00"));
        // New Year's Day 2200 still belongs to the lunar year 2199, so the lunar year wheel ends
        // one year earlier than the Gregorian one.
        QCOMPARE(p.years().back(), QStringLiteral("2199年"));
        QCOMPARE(p.yearIndex(), p.years().size() - 1);
        const auto end = tarnel::calendar::ChineseCalendar::instance().lunarDate(CivilDateTime{2200, 1, 1, 0, 0, 0});
        // The last month and the last day are cut off at the end of the span, so the moment sits
        // on the final row of both, even if the lunar month itself would go on.
        QCOMPARE(p.monthIndex(), p.months().size() - 1);
        QCOMPARE(p.days().back(), QString::fromStdString(tarnel::calendar::lunarDayName(end.day)));
        QCOMPARE(p.hours(), QStringList{"00"});
        // One day back, the whole day is open again.
        p.setDayIndex(p.dayIndex() - 1);
        // The hour stays at 00 when the wheels grow again. Only the choice widens, and the moment
        // moves by exactly one day.
        QCOMPARE(moment(p), QStringLiteral("2199-12-31 00:00"));
        QCOMPARE(p.hours().size(), 24);
        p.openAt(2300, 1, 1, 0, 0, true);  // beyond the span: clamped
        QCOMPARE(moment(p), QStringLiteral("2200-01-01 00:00"));
    }

    // --- the region picker --------------------------------------------------

    void regionWheelsOpenAtACode() {
        RegionPickerModel r;
        // A province code names no city or area, so the two lower wheels take their first rows,
        // which here leads to area 110101.
        QVERIFY(r.openAt("110000"));
        QCOMPARE(r.provinces().size(), 34);
        QCOMPARE(r.provinceName(), QStringLiteral("北京市"));
        QCOMPARE(r.cityName(), QStringLiteral("北京市"));
        QCOMPARE(r.areaName(), QStringLiteral("东城区"));
        QCOMPARE(r.areaCode(), QStringLiteral("110101"));
        // A full area code sets all three wheels at once, each to the row that holds the code.
        QVERIFY(r.openAt("650102"));
        QCOMPARE(r.provinceName() + r.cityName() + r.areaName(), QStringLiteral("新疆维吾尔自治区乌鲁木齐市天山区"));
        QCOMPARE(r.areas().value(r.areaIndex()), QStringLiteral("天山区"));
        // An unknown code opens at the first province.
        QVERIFY(r.openAt("999999"));
        QCOMPARE(r.provinceIndex(), 0);
    }

    void turningAWheelResetsTheOnesBelow() {
        RegionPickerModel r;
        // The start is an area that is not the first in its list, so the zero checked for the area
        // below shows a real reset and not a value left unchanged.
        r.openAt("110105");
        QSignalSpy cities(&r, &RegionPickerModel::citiesChanged);
        const int guangdong = static_cast<int>(r.provinces().indexOf("广东省"));
        r.setProvinceIndex(guangdong);
        // The spy was made after opening, so this one signal comes from turning the province
        // wheel.
        QCOMPARE(cities.count(), 1);
        QCOMPARE(r.cityIndex(), 0);
        QCOMPARE(r.areaIndex(), 0);
        QCOMPARE(r.cityName(), QStringLiteral("广州市"));
        r.setCityIndex(static_cast<int>(r.cities().indexOf("东莞市")));
        // This city has a single area with the city's own name and the code 441900, so choosing
        // the city already settles the area.
        QCOMPARE(r.areas(), QStringList{"东莞市"});
        QCOMPARE(r.areaCode(), QStringLiteral("441900"));
        // The answer holds one map with code and name for each level. It is read after both wheels
        // have turned, so it must reflect the last position.
        const QVariantMap answer = r.answer();
        QCOMPARE(answer["city"].toMap()["name"].toString(), QStringLiteral("东莞市"));
        QCOMPARE(answer["area"].toMap()["code"].toString(), QStringLiteral("441900"));
        QCOMPARE(answer["province"].toMap()["code"].toString(), QStringLiteral("440000"));
    }

    void aCityWithoutAreasAnswersNoArea() {
        RegionPickerModel r;
        // A small tree replaces the region data: a root, one province and one city with no
        // children, which gives a city without areas.
        r.setTree(std::make_shared<const tarnel::region::RegionCodes>(
            tarnel::region::RegionCode{"100000", "国", {{"710000", "省", {{"710100", "市", {}}}}}}));
        QVERIFY(r.openAt("710000"));
        QVERIFY(!r.hasArea());
        QVERIFY(r.areas().isEmpty());
        // With no areas the index is -1 and not 0, since 0 would point at a row that does not
        // exist.
        QCOMPARE(r.areaIndex(), -1);
        // The key is left out altogether and not filled with empty text, so a reader of the answer
        // has to test for it before use.
        QVERIFY(!r.answer().contains("area"));
        QCOMPARE(r.answer()["city"].toMap()["name"].toString(), QStringLiteral("市"));
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(BaziPickersTest)

#include "tst_bazi_pickers.moc"
