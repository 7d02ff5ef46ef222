#include "date_helper.h"

#include <QDate>
#include <algorithm>

int DateHelper::keyOf(int year, int month, int day) {
    const tarnel::CivilDateTime moment{year, month, day, 0, 0, 0};
    if (!moment.isValid()) return 0;
    return (year * 100 + month) * 100 + day;
}

int DateHelper::keyOfText(const QString& text) {
    if (text.isEmpty()) return 0;
    const auto moment = tarnel::CivilDateTime::parse(text.toStdString());
    return moment ? keyOf(*moment) : 0;
}

QString DateHelper::textOf(int key) {
    if (key <= 0) return {};
    return QStringLiteral("%1-%2-%3")
        .arg(yearOf(key), 4, 10, QLatin1Char('0'))
        .arg(monthOf(key), 2, 10, QLatin1Char('0'))
        .arg(dayOf(key), 2, 10, QLatin1Char('0'));
}

QString DateHelper::nameOf(int key) {
    if (key <= 0) return {};
    return QStringLiteral("%1年%2月%3日").arg(yearOf(key)).arg(monthOf(key)).arg(dayOf(key));
}

QString DateHelper::rangeTextOf(const QString& from, const QString& to) {
    if (from.isEmpty()) return QStringLiteral("选择日期范围");
    return from + QStringLiteral(" - ") + to;
}

int DateHelper::typedYear(const QString& text, int firstYear, int lastYear) {
    // The year box shows "2019年": it reads back what it shows.
    QString digits = text.trimmed();
    if (digits.endsWith(u'年')) digits = digits.chopped(1).trimmed();
    bool ok = false;
    const int year = digits.toInt(&ok);
    if (!ok) return 0;
    return std::clamp(year, firstYear, lastYear);
}

int DateHelper::todayKey() {
    const QDate today = QDate::currentDate();
    return keyOf(today.year(), today.month(), today.day());
}

DateHelper::DateHelper(QObject* parent) : QObject(parent) {}

void DateHelper::setFirstKey(int key) {
    if (key == 0) key = kFirstKey;
    if (key == firstKey_) return;
    firstKey_ = key;
    emit limitsChanged();
    showMonth(shownYear_, shownMonth_);
}

void DateHelper::setLastKey(int key) {
    if (key == 0) key = kLastKey;
    if (key == lastKey_) return;
    lastKey_ = key;
    emit limitsChanged();
    showMonth(shownYear_, shownMonth_);
}

void DateHelper::setRange(bool range) {
    if (range == range_) return;
    range_ = range;
    emit rangeChanged();
}

bool DateHelper::selectable(int key) const { return key != 0 && key >= firstKey_ && key <= lastKey_; }

bool DateHelper::monthSelectable(int month) const {
    const int code = monthCode(shownYear_, month);
    return month >= 1 && month <= 12 && code >= firstKey_ / 100 && code <= lastKey_ / 100;
}

void DateHelper::setShown(int year, int month) {
    if (year == shownYear_ && month == shownMonth_) return;
    shownYear_ = year;
    shownMonth_ = month;
    emit shownChanged();
}

void DateHelper::showMonth(int year, int month) {
    // Months counted from year 0, so that any month number carries into the years.
    long long index = static_cast<long long>(year) * 12 + (month - 1);
    const long long first = static_cast<long long>(yearOf(firstKey_)) * 12 + (monthOf(firstKey_) - 1);
    const long long last = static_cast<long long>(yearOf(lastKey_)) * 12 + (monthOf(lastKey_) - 1);
    index = std::clamp(index, first, std::max(first, last));
    setShown(static_cast<int>(index / 12), static_cast<int>(index % 12) + 1);
}

bool DateHelper::showTypedYear(const QString& text) {
    const int year = typedYear(text, firstYear(), lastYear());
    if (year == 0) return false;
    showMonth(year, shownMonth_);
    return true;
}

void DateHelper::setSelection(int from, int to) {
    if (from == fromKey_ && to == toKey_) return;
    fromKey_ = from;
    toKey_ = to;
    emit selectionChanged();
}

void DateHelper::choose(int fromKey, int toKey) {
    setSelection(fromKey, fromKey != 0 ? toKey : 0);
    const int shown = fromKey != 0 ? fromKey : std::clamp(todayKey(), firstKey_, std::max(firstKey_, lastKey_));
    showMonth(yearOf(shown), monthOf(shown));
}

bool DateHelper::pick(int key) {
    if (!selectable(key)) return false;
    if (!range_ || fromKey_ == 0 || toKey_ != 0 || key < fromKey_)
        setSelection(key, 0);
    else
        setSelection(fromKey_, key);
    return true;
}
