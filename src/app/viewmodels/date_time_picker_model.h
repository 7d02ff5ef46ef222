#pragma once
// The date-time picker's five wheels, in Gregorian or lunar mode, over a span
// of moments (by default 0001-01-01 00:00 to 2200-01-01 00:00). Shared by the
// chart pages: QML draws the wheels from the label lists and reports the rows
// the user turns to; everything else happens here.
//
// Gregorian wheels: «2024年», "3月", «5日», "08", "05". Lunar wheels: the lunar
// year «2024年», its real months from the calendar engine ("正月", «闰二月»,
// «冬月», «腊月»), the days of that month ("初一" … "廿九" or "三十"), hour and
// minute. The wheels are clipped at the ends of the span: on its last day only
// 00:00 can be chosen.
//
// The model always holds one chosen moment (to the minute); turning a wheel
// changes that moment (a day that no longer exists in the new month or year
// becomes the last one that does), and switching the mode keeps it.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/calendar/lunar_months.h"
#include "core/common/civil_time.h"

class DateTimePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// Lunar mode; switching keeps the chosen moment.
    Q_PROPERTY(bool lunar READ lunar WRITE setLunar NOTIFY lunarChanged)
    Q_PROPERTY(QStringList years READ years NOTIFY yearsChanged)
    Q_PROPERTY(QStringList months READ months NOTIFY monthsChanged)
    Q_PROPERTY(QStringList days READ days NOTIFY daysChanged)
    Q_PROPERTY(QStringList hours READ hours NOTIFY hoursChanged)
    Q_PROPERTY(QStringList minutes READ minutes NOTIFY minutesChanged)
    Q_PROPERTY(int yearIndex READ yearIndex WRITE setYearIndex NOTIFY momentChanged)
    Q_PROPERTY(int monthIndex READ monthIndex WRITE setMonthIndex NOTIFY momentChanged)
    Q_PROPERTY(int dayIndex READ dayIndex WRITE setDayIndex NOTIFY momentChanged)
    Q_PROPERTY(int hourIndex READ hourIndex WRITE setHourIndex NOTIFY momentChanged)
    Q_PROPERTY(int minuteIndex READ minuteIndex WRITE setMinuteIndex NOTIFY momentChanged)
    /// The chosen moment, Gregorian, seconds 0.
    Q_PROPERTY(int year READ year NOTIFY momentChanged)
    Q_PROPERTY(int month READ month NOTIFY momentChanged)
    Q_PROPERTY(int day READ day NOTIFY momentChanged)
    Q_PROPERTY(int hour READ hour NOTIFY momentChanged)
    Q_PROPERTY(int minute READ minute NOTIFY momentChanged)
    /// "yyyy-MM-dd HH:mm" of the chosen moment.
    Q_PROPERTY(QString momentText READ momentText NOTIFY momentChanged)

public:
    explicit DateTimePickerModel(QObject* parent = nullptr);

    /// A narrower span (tests, other pages); raises CalendarError when it lies
    /// outside the calendar's. The chosen moment is clamped into it.
    void setSpan(const tarnel::CivilDateTime& first, const tarnel::CivilDateTime& last);

    /// Opens at a moment (clamped into the span, seconds dropped) in a mode.
    Q_INVOKABLE void openAt(int year, int month, int day, int hour, int minute, bool lunar);
    void openAt(const tarnel::CivilDateTime& moment, bool lunar);

    [[nodiscard]] bool lunar() const { return lunar_; }
    void setLunar(bool lunar);

    [[nodiscard]] QStringList years() const { return years_; }
    [[nodiscard]] QStringList months() const { return months_; }
    [[nodiscard]] QStringList days() const { return days_; }
    [[nodiscard]] QStringList hours() const { return hours_; }
    [[nodiscard]] QStringList minutes() const { return minutes_; }

    [[nodiscard]] int yearIndex() const { return yearIndex_; }
    [[nodiscard]] int monthIndex() const { return monthIndex_; }
    [[nodiscard]] int dayIndex() const { return dayIndex_; }
    [[nodiscard]] int hourIndex() const { return hourIndex_; }
    [[nodiscard]] int minuteIndex() const { return minuteIndex_; }
    void setYearIndex(int index);
    void setMonthIndex(int index);
    void setDayIndex(int index);
    void setHourIndex(int index);
    void setMinuteIndex(int index);

    [[nodiscard]] const tarnel::CivilDateTime& moment() const { return moment_; }
    [[nodiscard]] int year() const { return moment_.year; }
    [[nodiscard]] int month() const { return moment_.month; }
    [[nodiscard]] int day() const { return moment_.day; }
    [[nodiscard]] int hour() const { return moment_.hour; }
    [[nodiscard]] int minute() const { return moment_.minute; }
    [[nodiscard]] QString momentText() const;

signals:
    void lunarChanged();
    void yearsChanged();
    void monthsChanged();
    void daysChanged();
    void hoursChanged();
    void minutesChanged();
    void momentChanged();

private:
    // The wheel positions of the chosen moment in the current mode.
    struct Position {
        int year = 0;  // Gregorian year or lunar year number
        int month = 0;  // index among the year's (clipped) months
        int day = 1;  // day number
        int hour = 0;
        int minute = 0;
    };
    [[nodiscard]] Position positionOf(const tarnel::CivilDateTime& moment) const;
    /// The moment of a position, every part clamped to what exists in the span.
    [[nodiscard]] tarnel::CivilDateTime momentOf(Position p) const;
    void choose(const tarnel::CivilDateTime& moment);
    void refresh(bool force);

    [[nodiscard]] int firstYear() const;
    [[nodiscard]] int lastYear() const;
    /// Month numbers (Gregorian) or lunar months of a year, clipped to the span.
    [[nodiscard]] int monthCount(int year) const;
    [[nodiscard]] int firstDay(int year, int monthIndex) const;
    [[nodiscard]] int lastDay(int year, int monthIndex) const;
    [[nodiscard]] tarnel::CivilDateTime dateOf(int year, int monthIndex, int day) const;

    std::unique_ptr<tarnel::calendar::LunarMonths> lunarMonths_;
    tarnel::CivilDateTime first_, last_;
    tarnel::CivilDateTime moment_;
    bool lunar_ = false;
    Position position_;
    QStringList years_, months_, days_, hours_, minutes_;
    int yearIndex_ = 0, monthIndex_ = 0, dayIndex_ = 0, hourIndex_ = 0, minuteIndex_ = 0;
};
