// The pickers' date helper without QML: day keys and their texts, the month
// on show kept within the limits, the typed year, one day or a range chosen.

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include "date_helper.h"
#include "ui_test_support.h"

// Checks DateHelper through plain calls, with no window loaded. The first tests use its static
// conversions, where a day is one integer key and 0 means no day. The later ones build a fresh
// DateHelper in each test function, so no test or data row depends on another. They set the limits
// first, then show, step, choose or pick, and read back the shown month and the chosen keys. A
// function ending in _data supplies the rows for the test of the same name, which Qt Test runs
// once per row.
class DateHelperTest : public QObject {
    Q_OBJECT

private slots:
    // The key packs the date as year * 10000 + month * 100 + day, so 5 March 2024 gives 20240000 +
    // 300 + 5 = 20240305, and keys compare in date order. Year 1 has no leading zeros in its key
    // (10101), while its text is still padded to four digits. Dates that do not exist, year 0
    // included, expect key 0 with empty texts.
    void keysAndTexts_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("ordinary") << 2024 << 3 << 5 << 20240305 << "2024-03-05"
                                  << "2024年3月5日";
        QTest::newRow("year one") << 1 << 1 << 1 << 10101 << "0001-01-01"
                                  << "1年1月1日";
        QTest::newRow("leap day") << 2000 << 2 << 29 << 20000229 << "2000-02-29"
                                  << "2000年2月29日";
        QTest::newRow("no leap day in 1900") << 1900 << 2 << 29 << 0 << ""
                                             << "";
        QTest::newRow("30 February") << 2023 << 2 << 30 << 0 << ""
                                     << "";
        QTest::newRow("month 13") << 2023 << 13 << 1 << 0 << ""
                                  << "";
        QTest::newRow("year 0") << 0 << 12 << 31 << 0 << ""
                                << "";
    }
    // Goes round in a circle: date to key, key to both texts, and the dashed text back to the key.
    // The invalid rows pass through the same four checks, which pins that key 0 gives empty texts
    // and that an empty text gives key 0 again.
    void keysAndTexts() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(DateHelper::keyOf(year, month, day), key);
        QCOMPARE(DateHelper::textOf(key), text);
        QCOMPARE(DateHelper::nameOf(key), name);
        QCOMPARE(DateHelper::keyOfText(text), key);
    }

    void malformedTextsHaveNoKey_data() {
        QTest::addColumn<QString>("text");
        // An empty text is an ordinary input here: it stands for a date not set, and gets the same
        // 0 as text that cannot be read.
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "昨天";
        QTest::newRow("impossible day") << "2023-02-30";
        QTest::newRow("short") << "2024-3";
    }
    void malformedTextsHaveNoKey() {
        QFETCH(QString, text);
        QCOMPARE(DateHelper::keyOfText(text), 0);
    }

    // The start decides the form. Without one the prompt is shown even if an end is given; with a
    // start alone the separator stays, trailing blank included, leaving room for the end.
    void theRangeTextIsFormedOnce_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << ""
                              << ""
                              << "选择日期范围";
        QTest::newRow("start only") << "2024-06-03"
                                    << ""
                                    << "2024-06-03 - ";
        QTest::newRow("both") << "2024-06-03"
                              << "2024-06-12"
                              << "2024-06-03 - 2024-06-12";
        QTest::newRow("an end without a start") << ""
                                                << "2024-06-12"
                                                << "选择日期范围";
    }
    void theRangeTextIsFormedOnce() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, text);
        QCOMPARE(DateHelper::rangeTextOf(from, to), text);
    }

    void typedYears_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("year");
        QTest::newRow("in range") << "1999" << 1999;
        QTest::newRow("year one") << "1" << 1;
        QTest::newRow("blanks around") << " 42 " << 42;
        // A number outside 1 to 2200 is pulled to the nearer limit, not refused: 9999 becomes 2200
        // and -5 becomes 1. Only text without a number gives 0, which is free to mean "no year"
        // because the first year is 1.
        QTest::newRow("beyond the last") << "9999" << 2200;
        QTest::newRow("below the first") << "-5" << 1;
        QTest::newRow("as the year box shows it") << "2019年" << 2019;
        QTest::newRow("its 年 with blanks") << " 2019 年 " << 2019;
        QTest::newRow("年 alone") << "年" << 0;
        QTest::newRow("no number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void typedYears() {
        QFETCH(QString, typed);
        QFETCH(int, year);
        QCOMPARE(DateHelper::typedYear(typed, 1, 2200), year);
        DateHelper dates;
        QCOMPARE(dates.parseYear(typed), year);
        // A known month to start from, so that a refused text can be seen to leave the view alone:
        // "abc" makes showTypedYear return false and the view stays at March 2024. yearFromText
        // then falls back to that shown year.
        dates.showMonth(2024, 3);
        QCOMPARE(dates.showTypedYear(typed), year != 0);
        QCOMPARE(dates.shownYear(), year != 0 ? year : 2024);
        QCOMPARE(dates.yearFromText(typed), year != 0 ? year : 2024);
        // The last year offers January only (up to 2200-01-01).
        QCOMPARE(dates.shownMonth(), year == 2200 ? 1 : 3);
    }

    void theShownMonthStaysWithinTheLimits_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("shownYear");
        QTest::addColumn<int>("shownMonth");
        QTest::newRow("inside") << ""
                                << "" << 1999 << 12 << 1999 << 12;
        QTest::newRow("month 0 is the December before") << ""
                                                        << "" << 2000 << 0 << 1999 << 12;
        QTest::newRow("month 13 is the January after") << ""
                                                       << "" << 1999 << 13 << 2000 << 1;
        // Months count on across years: month 0 of 2000 is December 1999, month -12 is December
        // 1998, and eleven more back, month -23, is January 1998.
        QTest::newRow("far back carries") << ""
                                          << "" << 2000 << -23 << 1998 << 1;
        QTest::newRow("before year one") << ""
                                         << "" << 0 << 12 << 1 << 1;
        QTest::newRow("after 2200-01-01") << ""
                                          << "" << 2200 << 5 << 2200 << 1;
        // The view is held to whole months that contain an allowed day. With 2024-05-01 to
        // 2024-08-15, February 2024 moves up to May and January 2025 moves back to August.
        QTest::newRow("before the creation limit") << "2024-05-01"
                                                   << "2024-08-15" << 2024 << 2 << 2024 << 5;
        QTest::newRow("after today") << "2024-05-01"
                                     << "2024-08-15" << 2025 << 1 << 2024 << 8;
    }
    void theShownMonthStaysWithinTheLimits() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, shownYear);
        QFETCH(int, shownMonth);
        DateHelper dates;
        // Rows with empty texts leave that side at the widest limit, 0001-01-01 or 2200-01-01.
        dates.setFirstDate(first);
        dates.setLastDate(last);
        dates.showMonth(year, month);
        QCOMPARE(dates.shownYear(), shownYear);
        QCOMPARE(dates.shownMonth(), shownMonth);
        // gridMonth counts from 0 where shownMonth counts from 1, so December is 11 against 12.
        QCOMPARE(dates.gridMonth(), shownMonth - 1);
    }

    void stepsStopAtTheLimits() {
        DateHelper dates;
        dates.setFirstDate("2024-05-01");
        dates.setLastDate("2024-06-10");
        QSignalSpy shown(&dates, &DateHelper::shownChanged);
        dates.showMonth(2024, 5);
        QVERIFY(!dates.canShowPreviousMonth());
        QVERIFY(dates.canShowNextMonth());
        QVERIFY(!dates.canShowPreviousYear());
        QVERIFY(!dates.canShowNextYear());
        QVERIFY(!dates.monthSelectable(4));
        QVERIFY(dates.monthSelectable(5) && dates.monthSelectable(6));
        QVERIFY(!dates.monthSelectable(7));
        // Counted after the first showMonth, so that only a signal from the step itself would
        // change the number.
        const int before = shown.count();
        dates.stepMonths(-1);
        QCOMPARE(shown.count(), before);  // nowhere to go: no change announced
        dates.stepMonths(1);
        QCOMPARE(dates.shownMonth(), 6);
        QVERIFY(!dates.canShowNextMonth());
        // June 2025 lies past the last day, so the view is held at June 2024 and neither year nor
        // month moves.
        dates.stepYears(1);
        QCOMPARE(dates.shownYear(), 2024);
        QCOMPARE(dates.shownMonth(), 6);
    }

    void oneDayIsChosenWithinTheLimits() {
        DateHelper dates;  // 0001-01-01 .. 2200-01-01
        dates.choose(DateHelper::keyOf(2024, 3, 5));
        QCOMPARE(dates.shownYear(), 2024);
        QCOMPARE(dates.shownMonth(), 3);
        QCOMPARE(dates.selectedName(), QStringLiteral("2024年3月5日"));
        QVERIFY(dates.pick(DateHelper::keyOf(1, 1, 1)));
        QCOMPARE(dates.selectedYear(), 1);
        QVERIFY(!dates.pick(DateHelper::keyOf(2200, 1, 2)));  // after the last day
        // Key 0 is no day and is refused like a day beyond the limits. Neither refusal touches the
        // earlier choice, which is still 10101.
        QVERIFY(!dates.pick(0));
        QCOMPARE(dates.fromKey(), 10101);
        QVERIFY(dates.pick(DateHelper::kLastKey));
        QCOMPARE(dates.selectedDay(), 1);
        QCOMPARE(dates.toKey(), 0);  // one day: never a range
        QVERIFY(dates.pick(20240102));
        QCOMPARE(dates.fromKey(), 20240102);
    }

    void aRangeIsTwoTaps() {
        DateHelper dates;
        dates.setRange(true);
        dates.setFirstDate("2024-05-01");
        dates.setLastDate("2024-08-15");
        dates.choose(0);
        QCOMPARE(dates.rangeText(), QStringLiteral("选择日期范围"));
        QVERIFY(!dates.pick(20240430));
        QVERIFY(dates.pick(20240603));
        QCOMPARE(dates.rangeText(), QStringLiteral("2024-06-03 - "));
        QCOMPARE(dates.chosenTo(), QStringLiteral("2024-06-03"));  // confirmed alone: a one-day range
        QVERIFY(dates.pick(20240612));
        QCOMPARE(dates.rangeText(), QStringLiteral("2024-06-03 - 2024-06-12"));
        // The start counts as an end of the range and not as inside it, so a day is reported by
        // isEnd or by inRange, not both.
        QVERIFY(dates.isEnd(20240603) && dates.isEnd(20240612));
        QVERIFY(dates.inRange(20240604) && !dates.inRange(20240603) && !dates.inRange(20240613));
        QVERIFY(dates.pick(20240620));  // after a whole range: a new start
        QCOMPARE(dates.fromKey(), 20240620);
        QCOMPARE(dates.toKey(), 0);
        QVERIFY(dates.pick(20240610));  // before the start: starts again there
        QCOMPARE(dates.fromKey(), 20240610);
        QVERIFY(dates.pick(20240610));  // the same day ends it
        QCOMPARE(dates.chosenFrom(), QStringLiteral("2024-06-10"));
        QCOMPARE(dates.chosenTo(), QStringLiteral("2024-06-10"));
        QVERIFY(!dates.pick(20240816));  // after the last day
    }

    void openingShowsTheStartOrToday() {
        DateHelper dates;
        dates.setRange(true);
        // With both days given, the view opens on the start's month, December 1999, although the
        // range ends in January 2000.
        dates.choose(DateHelper::keyOfText("1999-12-31"), DateHelper::keyOfText("2000-01-02"));
        QCOMPARE(dates.shownYear(), 1999);
        QCOMPARE(dates.shownMonth(), 12);
        QCOMPARE(dates.toKey(), 20000102);
        dates.choose(0, 20000102);  // an end without a start is no choice
        QCOMPARE(dates.toKey(), 0);
        const QDate today = QDate::currentDate();
        QCOMPARE(dates.shownYear(), today.year());
        QCOMPARE(dates.shownMonth(), today.month());
        // Today beyond the limits: the nearest month on offer.
        dates.setLastDate("2024-06-10");
        dates.choose(0);
        QCOMPARE(dates.shownYear(), 2024);
        QCOMPARE(dates.shownMonth(), 6);
    }

    void clockTexts() {
        DateHelper dates;
        QCOMPARE(dates.twoDigits(7), QStringLiteral("07"));
        QCOMPARE(dates.clockText(0, 7), QStringLiteral("00:07"));
        QCOMPARE(dates.clockText(23, 59), QStringLiteral("23:59"));
        QCOMPARE(dates.daysInMonth(2024, 2), 29);
        QCOMPARE(dates.daysInMonth(2100, 2), 28);
        // cellKey takes its month counted from 0, as gridMonth gives it, so month 0 with day 31 is
        // 31 January.
        QCOMPARE(dates.cellKey(2024, 0, 31), 20240131);
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(DateHelperTest)

#include "tst_date_helper.moc"
