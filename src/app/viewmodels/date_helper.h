#pragma once
// Calendar days for the pickers, so that QML does no date arithmetic.
//
// A day travels as a key, yyyymmdd in one int (2024-03-05 is 20240305; 0 is
// "no day"): keys compare like the days they name and keep years below 100
// exactly (a JavaScript Date would shift them, and historic zone offsets would
// move the day). Dates are proleptic Gregorian, as everywhere in the program.
//
// One helper serves one picker: its limits (both days included), the month on
// show — always one that holds a day within the limits — and the chosen days:
// one day (the date picker) or a range (the date-range picker, `range: true`).
// The stateless parts — keys, texts, month lengths, clamping — are also plain
// static functions for C++ callers, and serve any other picker (the lunar
// picker takes its years, typed year and solar keys from here).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "core/common/civil_time.h"

class DateHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The first and last day on offer, both included; 0001-01-01 and 2200-01-01
    /// unless set. As keys, or as "yyyy-MM-dd" texts.
    Q_PROPERTY(int firstKey READ firstKey WRITE setFirstKey NOTIFY limitsChanged)
    Q_PROPERTY(int lastKey READ lastKey WRITE setLastKey NOTIFY limitsChanged)
    Q_PROPERTY(QString firstDate READ firstDate WRITE setFirstDate NOTIFY limitsChanged)
    Q_PROPERTY(QString lastDate READ lastDate WRITE setLastDate NOTIFY limitsChanged)
    Q_PROPERTY(int firstYear READ firstYear NOTIFY limitsChanged)
    Q_PROPERTY(int lastYear READ lastYear NOTIFY limitsChanged)

    /// The month on show: year, month 1..12, and the month as Qt's MonthGrid
    /// counts it (0..11).
    Q_PROPERTY(int shownYear READ shownYear NOTIFY shownChanged)
    Q_PROPERTY(int shownMonth READ shownMonth NOTIFY shownChanged)
    Q_PROPERTY(int gridMonth READ gridMonth NOTIFY shownChanged)
    /// Whether the month (or the year) before / after the shown one holds a day on offer.
    Q_PROPERTY(bool canShowPreviousMonth READ canShowPreviousMonth NOTIFY shownChanged)
    Q_PROPERTY(bool canShowNextMonth READ canShowNextMonth NOTIFY shownChanged)
    Q_PROPERTY(bool canShowPreviousYear READ canShowPreviousYear NOTIFY shownChanged)
    Q_PROPERTY(bool canShowNextYear READ canShowNextYear NOTIFY shownChanged)

    /// True: pick() builds a range (first tap the start, second the end).
    /// False: pick() chooses one day.
    Q_PROPERTY(bool range READ range WRITE setRange NOTIFY rangeChanged)
    /// The chosen day (or the range's start) and the range's end; 0 for none.
    Q_PROPERTY(int fromKey READ fromKey NOTIFY selectionChanged)
    Q_PROPERTY(int toKey READ toKey NOTIFY selectionChanged)
    /// The chosen day's parts (0 when none).
    Q_PROPERTY(int selectedYear READ selectedYear NOTIFY selectionChanged)
    Q_PROPERTY(int selectedMonth READ selectedMonth NOTIFY selectionChanged)
    Q_PROPERTY(int selectedDay READ selectedDay NOTIFY selectionChanged)
    /// The chosen day as "2024年3月5日" (the date picker's title).
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged)
    /// The range as a button or header shows it: "选择日期范围" with no start,
    /// else "yyyy-MM-dd - yyyy-MM-dd" (the end empty until it is chosen).
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY selectionChanged)
    /// The range as confirmed, "yyyy-MM-dd": a start without an end is a one-day range.
    Q_PROPERTY(QString chosenFrom READ chosenFrom NOTIFY selectionChanged)
    Q_PROPERTY(QString chosenTo READ chosenTo NOTIFY selectionChanged)

public:
    static constexpr int kMinimumYear = 1;
    static constexpr int kMaximumYear = 2200;
    static constexpr int kFirstKey = 10101;  ///< 0001-01-01
    static constexpr int kLastKey = 22000101;  ///< 2200-01-01

    // ---- stateless -------------------------------------------------------
    /// The key of a day; 0 for a day that does not exist (2023-02-30, month 13, year 0).
    static int keyOf(int year, int month, int day);
    static int keyOf(const tarnel::CivilDateTime& moment) { return keyOf(moment.year, moment.month, moment.day); }
    /// The key of "yyyy-MM-dd"; 0 for an empty or malformed text.
    static int keyOfText(const QString& text);
    /// "yyyy-MM-dd" of a key; "" for 0.
    static QString textOf(int key);
    /// "2024年3月5日"; "" for 0.
    static QString nameOf(int key);
    static int yearOf(int key) { return key / 10000; }
    static int monthOf(int key) { return key / 100 % 100; }
    static int dayOf(int key) { return key % 100; }
    /// The range text shared by the filter drawer's buttons and the range
    /// picker's header: "选择日期范围" without a start, else "from - to".
    static QString rangeTextOf(const QString& from, const QString& to);
    /// A typed year kept within first..last; nothing (0) for a text that is no number.
    static int typedYear(const QString& text, int firstYear, int lastYear);
    /// Today's local date as a key.
    static int todayKey();

    // ---- the picker ------------------------------------------------------
    explicit DateHelper(QObject* parent = nullptr);

    [[nodiscard]] int firstKey() const { return firstKey_; }
    [[nodiscard]] int lastKey() const { return lastKey_; }
    void setFirstKey(int key);
    void setLastKey(int key);
    [[nodiscard]] QString firstDate() const { return textOf(firstKey_); }
    [[nodiscard]] QString lastDate() const { return textOf(lastKey_); }
    void setFirstDate(const QString& text) { setFirstKey(keyOfText(text)); }
    void setLastDate(const QString& text) { setLastKey(keyOfText(text)); }
    [[nodiscard]] int firstYear() const { return yearOf(firstKey_); }
    [[nodiscard]] int lastYear() const { return yearOf(lastKey_); }

    [[nodiscard]] int shownYear() const { return shownYear_; }
    [[nodiscard]] int shownMonth() const { return shownMonth_; }
    [[nodiscard]] int gridMonth() const { return shownMonth_ - 1; }
    [[nodiscard]] bool canShowPreviousMonth() const { return monthCode(shownYear_, shownMonth_) > firstKey_ / 100; }
    [[nodiscard]] bool canShowNextMonth() const { return monthCode(shownYear_, shownMonth_) < lastKey_ / 100; }
    [[nodiscard]] bool canShowPreviousYear() const { return shownYear_ > firstYear(); }
    [[nodiscard]] bool canShowNextYear() const { return shownYear_ < lastYear(); }

    [[nodiscard]] bool range() const { return range_; }
    void setRange(bool range);
    [[nodiscard]] int fromKey() const { return fromKey_; }
    [[nodiscard]] int toKey() const { return toKey_; }
    [[nodiscard]] int selectedYear() const { return yearOf(fromKey_); }
    [[nodiscard]] int selectedMonth() const { return monthOf(fromKey_); }
    [[nodiscard]] int selectedDay() const { return dayOf(fromKey_); }
    [[nodiscard]] QString selectedName() const { return nameOf(fromKey_); }
    [[nodiscard]] QString rangeText() const { return rangeTextOf(textOf(fromKey_), textOf(toKey_)); }
    [[nodiscard]] QString chosenFrom() const { return textOf(fromKey_); }
    [[nodiscard]] QString chosenTo() const { return textOf(toKey_ != 0 ? toKey_ : fromKey_); }

    /// The same as the static functions, for QML.
    Q_INVOKABLE int key(int year, int month, int day) const { return keyOf(year, month, day); }
    /// The key of a MonthGrid cell (its month counted 0..11).
    Q_INVOKABLE int cellKey(int year, int gridMonth, int day) const { return keyOf(year, gridMonth + 1, day); }
    Q_INVOKABLE int parse(const QString& text) const { return keyOfText(text); }
    Q_INVOKABLE QString text(int key) const { return textOf(key); }
    Q_INVOKABLE QString name(int key) const { return nameOf(key); }
    Q_INVOKABLE int daysInMonth(int year, int month) const { return tarnel::daysInMonth(year, month); }
    Q_INVOKABLE int today() const { return todayKey(); }
    /// "07": a wheel's row, an hour or a minute in two digits.
    Q_INVOKABLE QString twoDigits(int value) const { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
    /// "13:05"
    Q_INVOKABLE QString clockText(int hour, int minute) const { return twoDigits(hour) + u':' + twoDigits(minute); }
    /// A typed year within the limits; 0 for a text that is no number.
    Q_INVOKABLE int parseYear(const QString& text) const { return typedYear(text, firstYear(), lastYear()); }
    /// The year box's reading of its text: the typed year, or the shown one
    /// when the text holds none (so a slip never jumps to year 1).
    Q_INVOKABLE int yearFromText(const QString& text) const {
        const int year = parseYear(text);
        return year != 0 ? year : shownYear_;
    }

    /// A real day within the limits.
    Q_INVOKABLE bool selectable(int key) const;
    /// Whether month 1..12 of the shown year holds a day on offer (the month box).
    Q_INVOKABLE bool monthSelectable(int month) const;
    /// The ends of the range, and the days strictly between them.
    Q_INVOKABLE bool isEnd(int key) const { return key != 0 && (key == fromKey_ || key == toKey_); }
    Q_INVOKABLE bool inRange(int key) const { return toKey_ != 0 && key > fromKey_ && key < toKey_; }

    /// Shows a month. Months beyond 1..12 carry into the years (month 0 is
    /// December of the year before); the result is kept within the months
    /// that hold a day on offer.
    Q_INVOKABLE void showMonth(int year, int month);
    Q_INVOKABLE void stepMonths(int months) { showMonth(shownYear_, shownMonth_ + months); }
    Q_INVOKABLE void stepYears(int years) { showMonth(shownYear_ + years, shownMonth_); }
    /// The year field: shows that year's shown month. A text that is no number
    /// changes nothing (false); a year beyond the limits shows the nearest one.
    Q_INVOKABLE bool showTypedYear(const QString& text);

    /// The picker opens: these days chosen (0 for none), and the month of the
    /// start on show — or of today kept within the limits when there is none.
    Q_INVOKABLE void choose(int fromKey, int toKey = 0);
    /// A tap on a day. Days outside the limits are refused (false). One day:
    /// it becomes the chosen one. A range: a tap with no start, or after a
    /// complete range, or before the start, starts afresh there; otherwise it
    /// ends the range.
    Q_INVOKABLE bool pick(int key);

signals:
    void limitsChanged();
    void shownChanged();
    void rangeChanged();
    void selectionChanged();

private:
    static int monthCode(int year, int month) { return year * 100 + month; }
    void setShown(int year, int month);
    void setSelection(int from, int to);

    int firstKey_ = kFirstKey;
    int lastKey_ = kLastKey;
    int shownYear_ = 2024;
    int shownMonth_ = 1;
    bool range_ = false;
    int fromKey_ = 0;
    int toKey_ = 0;
};
