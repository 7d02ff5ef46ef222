// Chinese names of calendar values, the sixty sounds, the zodiac animal and
// the true-solar-time shift.

#include <array>
#include <cmath>
#include <string>

#include "core/calendar/calendar_tables.h"
#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"

namespace tarnel::calendar {

namespace {
constexpr std::array<const char*, 10> kDigits = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr std::array<const char*, 12> kMonthNames = {"正", "二", "三", "四", "五", "六",
                                                     "七", "八", "九", "十", "冬", "腊"};
constexpr std::array<const char*, 31> kDayNames = {"",     "初一", "初二", "初三", "初四", "初五", "初六", "初七",
                                                   "初八", "初九", "初十", "十一", "十二", "十三", "十四", "十五",
                                                   "十六", "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三",
                                                   "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
constexpr std::array<const char*, 7> kWeekdays = {"日", "一", "二", "三", "四", "五", "六"};
constexpr std::array<const char*, 12> kAnimals = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                                  "马", "羊", "猴", "鸡", "狗", "猪"};
// The sixty sounds (纳音), one name for each pair of consecutive pillars:
// 甲子/乙丑 海中金, 丙寅/丁卯 炉中火, … 壬戌/癸亥 大海水.
constexpr std::array<const char*, 30> kNayin = {
    "海中金", "炉中火", "大林木", "路旁土", "剑锋金", "山头火", "涧下水", "城头土", "白蜡金", "杨柳木",
    "泉中水", "屋上土", "霹雳火", "松柏木", "长流水", "沙中金", "山下火", "平地木", "壁上土", "金箔金",
    "覆灯火", "天河水", "大驿土", "钗钏金", "桑柘木", "大溪水", "沙中土", "天上火", "石榴木", "大海水"};
}  // namespace

std::string lunarYearName(int year) {
    if (year < 0) return "";
    std::string digits = std::to_string(year);
    std::string out;
    for (char c : digits) out += kDigits[static_cast<std::size_t>(c - '0')];
    return out;
}

std::string lunarMonthName(int month, bool leap) {
    if (month < 1 || month > 12) return "";
    return std::string(leap ? "闰" : "") + kMonthNames[static_cast<std::size_t>(month - 1)];
}

std::string lunarDayName(int day) {
    if (day < 0 || day > 30) return "";
    return kDayNames[static_cast<std::size_t>(day)];
}

std::string weekdayName(int weekday) {
    if (weekday < 0 || weekday > 6) return "";
    return kWeekdays[static_cast<std::size_t>(weekday)];
}

std::string lunarAnimal(int lunarYear) { return kAnimals[static_cast<std::size_t>(((lunarYear - 4) % 12 + 12) % 12)]; }

std::string zodiacAnimal(const CivilDateTime& moment, const ChineseCalendar& calendar) {
    return lunarAnimal(calendar.lunarDate(moment).year);
}

std::string lunarDateText(const LunarDate& lunar) {
    return lunarYearName(lunar.year) + "年" + lunarMonthName(lunar.month, lunar.leap) + "月" + lunarDayName(lunar.day);
}

std::string nayinOf(const std::string& pillar) {
    const int k = ganzhi::pillarIndex(pillar);
    return k < 0 ? std::string() : detail::nayinOfIndex(k);
}

std::string detail::nayinOfIndex(int k) { return kNayin[static_cast<std::size_t>(k / 2)]; }

CivilDateTime getSolarTime(const CivilDateTime& moment, double longitude) {
    // 4 minutes of clock per degree east of the clock's meridian (120° E),
    // truncated toward zero to whole minutes; no equation of time.
    // A longitude outside −180…180 names no place on Earth (the input screen,
    // the command line and the import refuse it); it leaves the clock time as
    // it is rather than moving it by days (110000° would be 305 days) or
    // overflowing the whole-minute count (1e300°).
    if (!(longitude >= -180.0 && longitude <= 180.0)) return moment;
    const double offset = (longitude - 120.0) * 4.0;
    return moment.addSeconds(static_cast<std::int64_t>(std::trunc(offset)) * 60);
}

}  // namespace tarnel::calendar
