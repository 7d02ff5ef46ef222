#include "core/common/civil_time.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace tarnel {

namespace {

// Howard Hinnant's days-from-civil algorithm (public domain): exact for the
// whole proleptic Gregorian calendar, no tables, no floating point.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2 ? 1 : 0));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool readInt(std::string_view text, std::size_t pos, std::size_t len, int& out) {
    if (pos + len > text.size()) return false;
    for (std::size_t i = pos; i < pos + len; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    auto res = std::from_chars(text.data() + pos, text.data() + pos + len, out);
    return res.ec == std::errc{};
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool CivilDateTime::isValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && millisecond >= 0 &&
           millisecond <= 999;
}

std::int64_t CivilDateTime::daysSinceEpoch() const {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

std::int64_t CivilDateTime::secondsSinceEpoch() const {
    return daysSinceEpoch() * 86400 + hour * 3600 + minute * 60 + second;
}

int CivilDateTime::weekday() const {
    // 1970-01-01 was a Thursday (4).
    return static_cast<int>(((daysSinceEpoch() % 7) + 7 + 4) % 7);
}

CivilDateTime CivilDateTime::fromDaysSinceEpoch(std::int64_t days, int hour, int minute, int second) {
    CivilDateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

CivilDateTime CivilDateTime::fromSecondsSinceEpoch(std::int64_t seconds) {
    const std::int64_t days = floorDiv(seconds, 86400);
    const auto rest = static_cast<int>(seconds - days * 86400);
    return fromDaysSinceEpoch(days, rest / 3600, rest / 60 % 60, rest % 60);
}

CivilDateTime CivilDateTime::addSeconds(std::int64_t seconds) const {
    CivilDateTime t = fromSecondsSinceEpoch(secondsSinceEpoch() + seconds);
    t.millisecond = millisecond;
    return t;
}

CivilDateTime CivilDateTime::addDays(std::int64_t days) const {
    CivilDateTime t = fromDaysSinceEpoch(daysSinceEpoch() + days, hour, minute, second);
    t.millisecond = millisecond;
    return t;
}

namespace {
void twoDigits(char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
}
}  // namespace

std::string CivilDateTime::toIso() const {
    // Every valid moment (and anything with fields of at most two digits):
    // written digit by digit, which a list of thousands of rows or a stream
    // of calendar lines notices; the rest as printf writes it.
    const auto twoOk = [](int v) { return v >= 0 && v <= 99; };
    if (year >= 0 && year <= 9999 && twoOk(month) && twoOk(day) && twoOk(hour) && twoOk(minute) && twoOk(second)) {
        std::string s(19, '-');
        char* p = s.data();
        twoDigits(p, year / 100);
        twoDigits(p + 2, year % 100);
        twoDigits(p + 5, month);
        twoDigits(p + 8, day);
        p[10] = 'T';
        twoDigits(p + 11, hour);
        p[13] = ':';
        twoDigits(p + 14, minute);
        p[16] = ':';
        twoDigits(p + 17, second);
        return s;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::string CivilDateTime::toString() const {
    std::string s = toIso();
    s[10] = ' ';
    return s;
}

std::string CivilDateTime::toMinuteString() const { return toString().substr(0, 16); }

std::string CivilDateTime::toDateString() const { return toIso().substr(0, 10); }

std::string CivilDateTime::toTimeString() const { return toIso().substr(11, 5); }

std::optional<CivilDateTime> CivilDateTime::parse(std::string_view text) {
    // Trim surrounding blanks.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    CivilDateTime t;
    t.hour = t.minute = t.second = 0;
    if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
    if (!readInt(text, 0, 4, t.year) || text[4] != '-' || !readInt(text, 5, 2, t.month) || text[7] != '-' ||
        !readInt(text, 8, 2, t.day))
        return std::nullopt;
    if (text.size() >= 16) {
        if ((text[10] != ' ' && text[10] != 'T') || !readInt(text, 11, 2, t.hour) || text[13] != ':' ||
            !readInt(text, 14, 2, t.minute))
            return std::nullopt;
    }
    if (text.size() == 19) {
        if (text[16] != ':' || !readInt(text, 17, 2, t.second)) return std::nullopt;
    }
    if (!t.isValid()) return std::nullopt;
    return t;
}

CivilDateTime localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return CivilDateTime{local.tm_year + 1900, local.tm_mon + 1,          local.tm_mday, local.tm_hour,
                         local.tm_min,         std::min(local.tm_sec, 59)};  // a leap second reads as :59
}

}  // namespace tarnel
