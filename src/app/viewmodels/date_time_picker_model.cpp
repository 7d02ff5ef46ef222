#include "date_time_picker_model.h"

#include <algorithm>

#include "core/calendar/chinese_calendar.h"

using tarnel::CivilDateTime;
using tarnel::calendar::LunarMonths;

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

CivilDateTime dateOnly(const CivilDateTime& t) { return CivilDateTime{t.year, t.month, t.day, 0, 0, 0}; }

}  // namespace

DateTimePickerModel::DateTimePickerModel(QObject* parent) : QObject(parent) {
    setSpan(LunarMonths::earliestMoment(), LunarMonths::latestMoment());
}

void DateTimePickerModel::setSpan(const CivilDateTime& first, const CivilDateTime& last) {
    lunarMonths_ = std::make_unique<LunarMonths>(tarnel::calendar::ChineseCalendar::instance(), first, last);
    first_ = lunarMonths_->first();
    last_ = lunarMonths_->last();
    moment_ = std::clamp(moment_, first_, last_);
    position_ = positionOf(moment_);
    refresh(true);
}

void DateTimePickerModel::openAt(int year, int month, int day, int hour, int minute, bool lunar) {
    CivilDateTime moment{year, month, day, hour, minute, 0};
    // A moment that does not exist (from a caller's arithmetic) opens at the
    // last real day of that month instead of failing.
    if (!moment.isValid()) {
        moment.month = std::clamp(month, 1, 12);
        moment.day = std::clamp(day, 1, std::max(1, tarnel::daysInMonth(moment.year, moment.month)));
        moment.hour = std::clamp(hour, 0, 23);
        moment.minute = std::clamp(minute, 0, 59);
        if (!moment.isValid()) moment = first_;
    }
    openAt(moment, lunar);
}

void DateTimePickerModel::openAt(const CivilDateTime& moment, bool lunar) {
    CivilDateTime m = moment;
    m.second = 0;
    m.millisecond = 0;
    const bool modeChanged = lunar != lunar_;
    lunar_ = lunar;
    moment_ = std::clamp(m, first_, last_);
    position_ = positionOf(moment_);
    refresh(true);
    if (modeChanged) emit lunarChanged();
}

void DateTimePickerModel::setLunar(bool lunar) {
    if (lunar == lunar_) return;
    lunar_ = lunar;
    position_ = positionOf(moment_);
    refresh(true);
    emit lunarChanged();
}

QString DateTimePickerModel::momentText() const { return QString::fromStdString(moment_.toMinuteString()); }

// --- the wheels of the current mode ---------------------------------------

int DateTimePickerModel::firstYear() const { return lunar_ ? lunarMonths_->firstYear() : first_.year; }

int DateTimePickerModel::lastYear() const { return lunar_ ? lunarMonths_->lastYear() : last_.year; }

namespace {
int firstMonthOf(int year, const CivilDateTime& first) { return year == first.year ? first.month : 1; }
int lastMonthOf(int year, const CivilDateTime& last) { return year == last.year ? last.month : 12; }
}  // namespace

int DateTimePickerModel::monthCount(int year) const {
    if (lunar_) return static_cast<int>(lunarMonths_->months(year).size());
    return lastMonthOf(year, last_) - firstMonthOf(year, first_) + 1;
}

int DateTimePickerModel::firstDay(int year, int monthIndex) const {
    if (lunar_) return lunarMonths_->firstDayOf(lunarMonths_->months(year)[static_cast<std::size_t>(monthIndex)]);
    const int month = firstMonthOf(year, first_) + monthIndex;
    return year == first_.year && month == first_.month ? first_.day : 1;
}

int DateTimePickerModel::lastDay(int year, int monthIndex) const {
    if (lunar_) return lunarMonths_->lastDayOf(lunarMonths_->months(year)[static_cast<std::size_t>(monthIndex)]);
    const int month = firstMonthOf(year, first_) + monthIndex;
    return year == last_.year && month == last_.month ? last_.day : tarnel::daysInMonth(year, month);
}

CivilDateTime DateTimePickerModel::dateOf(int year, int monthIndex, int day) const {
    if (lunar_) {
        const auto& m = lunarMonths_->months(year)[static_cast<std::size_t>(monthIndex)];
        return CivilDateTime::fromDaysSinceEpoch(m.firstDay + day - 1);
    }
    return CivilDateTime{year, firstMonthOf(year, first_) + monthIndex, day, 0, 0, 0};
}

DateTimePickerModel::Position DateTimePickerModel::positionOf(const CivilDateTime& moment) const {
    Position p;
    p.hour = moment.hour;
    p.minute = moment.minute;
    if (lunar_) {
        const auto lunar = lunarMonths_->lunarOf(moment);
        p.year = lunar.year;
        p.month = std::max(0, lunarMonths_->indexOf(lunar.year, lunar.month, lunar.leap));
        p.day = lunar.day;
    } else {
        p.year = moment.year;
        p.month = moment.month - firstMonthOf(moment.year, first_);
        p.day = moment.day;
    }
    return p;
}

CivilDateTime DateTimePickerModel::momentOf(Position p) const {
    p.year = std::clamp(p.year, firstYear(), lastYear());
    p.month = std::clamp(p.month, 0, monthCount(p.year) - 1);
    p.day = std::clamp(p.day, firstDay(p.year, p.month), lastDay(p.year, p.month));
    CivilDateTime t = dateOf(p.year, p.month, p.day);
    const bool firstDate = dateOnly(t) == dateOnly(first_);
    const bool lastDate = dateOnly(t) == dateOnly(last_);
    t.hour = std::clamp(p.hour, firstDate ? first_.hour : 0, lastDate ? last_.hour : 23);
    const bool firstHour = firstDate && t.hour == first_.hour;
    const bool lastHour = lastDate && t.hour == last_.hour;
    t.minute = std::clamp(p.minute, firstHour ? first_.minute : 0, lastHour ? last_.minute : 59);
    return t;
}

void DateTimePickerModel::choose(const CivilDateTime& moment) {
    moment_ = moment;
    position_ = positionOf(moment_);
    refresh(false);
}

// Turning one wheel keeps the others where they are: the same month (by its
// number and leap flag in lunar mode) in another year, the same day number in
// another month, clamped to what exists.
void DateTimePickerModel::setYearIndex(int index) {
    if (index == yearIndex_) return;
    Position p = position_;
    const int year = std::clamp(firstYear() + index, firstYear(), lastYear());
    if (lunar_) {
        const auto& months = lunarMonths_->months(p.year);
        const auto& wanted =
            months[static_cast<std::size_t>(std::clamp(p.month, 0, static_cast<int>(months.size()) - 1))];
        int i = lunarMonths_->indexOf(year, wanted.month, wanted.leap);
        if (i < 0) i = lunarMonths_->indexOf(year, wanted.month, false);
        if (i < 0) {
            // Outside the clipped months of the span's first or last year.
            const auto& target = lunarMonths_->months(year);
            i = year == lunarMonths_->firstYear() ? 0 : static_cast<int>(target.size()) - 1;
        }
        p.month = i;
    } else {
        const int month = firstMonthOf(p.year, first_) + p.month;
        p.month = month - firstMonthOf(year, first_);
    }
    p.year = year;
    choose(momentOf(p));
}

void DateTimePickerModel::setMonthIndex(int index) {
    if (index == monthIndex_) return;
    Position p = position_;
    p.month = index;
    choose(momentOf(p));
}

void DateTimePickerModel::setDayIndex(int index) {
    if (index == dayIndex_) return;
    Position p = position_;
    p.day = firstDay(p.year, std::clamp(p.month, 0, monthCount(p.year) - 1)) + index;
    choose(momentOf(p));
}

void DateTimePickerModel::setHourIndex(int index) {
    if (index == hourIndex_) return;
    Position p = position_;
    p.hour = (hours_.isEmpty() ? 0 : hours_.front().toInt()) + index;
    choose(momentOf(p));
}

void DateTimePickerModel::setMinuteIndex(int index) {
    if (index == minuteIndex_) return;
    Position p = position_;
    p.minute = (minutes_.isEmpty() ? 0 : minutes_.front().toInt()) + index;
    choose(momentOf(p));
}

void DateTimePickerModel::refresh(bool force) {
    const Position p = position_;

    if (force) {
        QStringList years;
        years.reserve(lastYear() - firstYear() + 1);
        for (int y = firstYear(); y <= lastYear(); ++y) years.append(QString::number(y) + QStringLiteral("年"));
        years_ = std::move(years);
        emit yearsChanged();
    }

    QStringList months;
    if (lunar_) {
        for (const auto& m : lunarMonths_->months(p.year)) months.append(QString::fromStdString(m.name()) + "月");
    } else {
        for (int m = firstMonthOf(p.year, first_); m <= lastMonthOf(p.year, last_); ++m) {
            months.append(QString::number(m) + QStringLiteral("月"));
        }
    }
    const int dayFrom = firstDay(p.year, p.month);
    const int dayTo = lastDay(p.year, p.month);
    QStringList days;
    for (int d = dayFrom; d <= dayTo; ++d) {
        days.append(lunar_ ? QString::fromStdString(tarnel::calendar::lunarDayName(d))
                           : QString::number(d) + QStringLiteral("日"));
    }
    const CivilDateTime date = dateOnly(moment_);
    const bool firstDate = date == dateOnly(first_);
    const bool lastDate = date == dateOnly(last_);
    const int hourFrom = firstDate ? first_.hour : 0;
    const int hourTo = lastDate ? last_.hour : 23;
    QStringList hours;
    for (int h = hourFrom; h <= hourTo; ++h) hours.append(twoDigits(h));
    const int minuteFrom = firstDate && moment_.hour == first_.hour ? first_.minute : 0;
    const int minuteTo = lastDate && moment_.hour == last_.hour ? last_.minute : 59;
    QStringList minutes;
    for (int m = minuteFrom; m <= minuteTo; ++m) minutes.append(twoDigits(m));

    yearIndex_ = p.year - firstYear();
    monthIndex_ = p.month;
    dayIndex_ = p.day - dayFrom;
    hourIndex_ = moment_.hour - hourFrom;
    minuteIndex_ = moment_.minute - minuteFrom;

    if (force || months != months_) {
        months_ = std::move(months);
        emit monthsChanged();
    }
    if (force || days != days_) {
        days_ = std::move(days);
        emit daysChanged();
    }
    if (force || hours != hours_) {
        hours_ = std::move(hours);
        emit hoursChanged();
    }
    if (force || minutes != minutes_) {
        minutes_ = std::move(minutes);
        emit minutesChanged();
    }
    emit momentChanged();
}
